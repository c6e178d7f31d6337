// The page: one state (the chosen grid point, a point between the grid
// points, and the rule base in force) that the controls, a click on a map or
// on the surface and the rule base's fields change and every view reads. What a user reads
// (the answer, the explanation, the keys and the charts) follows each change
// at once, in its frame; the tables, which take longest, in the frame after.

import { readAddress, writeAddress } from './address.js';
import { explainBetween, loadRelation, problemsOf, readRules, relationOf } from './data.js';
import { colourSlots, differences, makeRuleEditors, newRule, showRuleFields, typedSet } from './editing.js';
import {
  answerLine, chartDescriptions, controlSurfaceCsv, crispBrakeText, explain, explanationLines,
  greyKeys, gridCsv, largest, noCrispBrakeAt, ruleBaseSentence,
} from './query.js';
import { betweenLines } from './between.js';
import { makeCharts } from './charts.js';
import { gridTable, ruleBaseTable, setsTable } from './tables.js';

// The chart width on paper: A4 and Letter, inside 15 mm margins, at 96 px to the inch.
const PRINT_WIDTH = 672;

// `rules`: the rule base in force, nine numbers a rule; `at`: a (speed,
// distance) asked between the grid points.
const state = { s: 20, d: 700, b: 4, turning: false, wholeBrakeRange: false, rules: null, at: null };
const element = (id) => document.getElementById(id);
let relation;
// The rule-base module, and the program's own rules, to compare and go back to.
let module;
let programRules;
const charts = makeCharts({
  onChoose: ({ s, d }) => choose({ s, d }),
  onSetMoved: dragSet,
  // The chosen speed or distance dragged in a rule's chart: the point there, between the grid points.
  onChosenLine: (variable, value) => chooseBetween(variable === 'speed' ? 's' : 'd', String(Number(value.toPrecision(4)))),
});

// The next task after the next frame: what was written before has been painted.
const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));
// The sets whose fields hold what cannot be used yet ({ rule, variable,
// problem }): their fields keep what was typed until it can be.
let pendingSets = [];

function fillChoices(select, values) {
  select.replaceChildren(...values.map((v) => new Option(String(v), String(v))));
}

// A figure named by its caption and described by a line that follows the point.
function nameFigure(figure, name) {
  const caption = figure.querySelector('figcaption');
  caption.id = `${name}-name`;
  const description = document.createElement('p');
  description.className = 'sr-only';
  description.id = `${name}-description`;
  figure.append(description);
  figure.setAttribute('aria-labelledby', caption.id);
  figure.setAttribute('aria-describedby', description.id);
  figure.querySelector('.chart').id = name;
}

// The rule viewer's figures: one per rule, then the aggregate. The charts
// of those they replace are let go by the charts' next show().
function makeWhyFigures() {
  const figures = relation.rules.map((_, r) => {
    const figure = document.createElement('figure');
    figure.dataset.chart = `why-rule-${r + 1}`;
    figure.innerHTML = '<figcaption></figcaption><div class="chart"></div>';
    return figure;
  });
  const aggregate = document.createElement('figure');
  aggregate.className = 'aggregate';
  aggregate.dataset.chart = 'why-aggregate';
  aggregate.innerHTML = '<figcaption></figcaption><div class="chart"></div>';
  element('why-charts').replaceChildren(...figures, aggregate);
}

// Everything a user reads about the chosen point.
function showText() {
  const { s, d, b } = state;
  element('speed').value = String(s);
  element('distance').value = String(d);
  element('brake').value = String(b);
  element('map-brake').value = String(b);
  element('map-brake-value').value = String(b);
  element('answer').value = answerLine(relation, s, d, b);
  const why = explain(relation, s, d, b);
  element('why-text').textContent = explanationLines(why).join('\n');
  why.rules.forEach((rule, r) => {
    element(`why-rule-${r + 1}-name`).innerHTML =
      `<b>${rule.name}</b>: ${rule.sets.speed.name} AND ${rule.sets.distance.name} \u2192 ` +
      `${rule.sets.brake.name}; fires ${rule.firing}`;
  });
  element('why-aggregate-name').innerHTML =
    `<b>aggregate</b> (${largest(relation.rules.length)}): Total_Mui = ${why.total} at brake ${b}` +
    (why.crispText === null ? `; ${why.noCrisp}` : `; crisp brake ${why.crispText}`);
  for (const shown of document.querySelectorAll('.brake-shown')) shown.textContent = String(b);
  const keys = greyKeys(relation, s, d, b);
  element('map-total-key').textContent = keys.total;
  element('map-rule1-key').textContent = keys.rule1;
  for (const [name, text] of Object.entries(chartDescriptions(relation, why))) {
    element(`${name}-description`).textContent = text;
  }
  element('maps-table').innerHTML = gridTable(relation, (ts, td) => relation.totalMui.text[relation.index(ts, td, b)],
                                              `Total_Mui at brake ${b}`);
  showBetween();
  charts.show(relation, state, why);
  history.replaceState(null, '', writeAddress({
    point: [s, d, b], at: state.at && [state.at.s, state.at.d], rules: edited() ? state.rules : null,
  }));
  return why;
}

// Whether the rule base in force differs from the program's.
const edited = () => differences(programRules, state.rules).length > 0;

// The point between the grid points, explained with the rule base in force.
function showBetween() {
  const at = state.at ?? { s: state.s, d: state.d };
  // A field that already says the value keeps its text: "21." typed on the
  // way to 21.5 must not become "21" under the cursor.
  const show = (id, value) => {
    if (Number(element(id).value) !== value || element(id).value === '') element(id).value = String(value);
  };
  show('at-speed', at.s);
  show('at-distance', at.d);
  show('at-speed-slider', at.s);
  show('at-distance-slider', at.d);
  const why = explainBetween(module, relation.rules.length, at.s, at.d);
  element('between-text').textContent = betweenLines(relation, why).join('\n');
}

// Everything that follows the rule base in force: its words, its fields, the
// rule viewer's figures, the tables and every chart. The words come at once;
// the tables, which take longest to write, in the frame after.
function showRuleBase() {
  element('rule-base').textContent = ruleBaseSentence(relation);
  const changes = differences(programRules, state.rules);
  element('edited').hidden = changes.length === 0;
  element('answer-edited').hidden = changes.length === 0;
  element('edited-what').textContent = changes.join('; ');
  element('answer-edited').textContent = changes.length === 0 ? '' : `edited rule base: ${changes.join('; ')}`;
  // The fields are made again only for another rule count, so that the one
  // being typed in keeps its focus; otherwise they show the rule base in force.
  const editors = element('rule-editors');
  if (editors.querySelectorAll('fieldset').length !== state.rules.length) {
    makeRuleEditors(editors, state.rules, { onChange: editSet, onDrop: dropRule });
  }
  showRuleFields(editors, state.rules, pendingSets, relation.axes);
  element('add-rule').disabled = state.rules.length >= module.exports.maxRules();
  if (element('why-charts').querySelectorAll('figure').length !== relation.rules.length + 1) {
    makeWhyFigures();
    for (const figure of element('why-charts').querySelectorAll('figure[data-chart]')) {
      nameFigure(figure, figure.dataset.chart);
    }
  }
  const shown = relation;
  afterPaint(() => {
    if (relation !== shown) return;
    element('sets-table').innerHTML = setsTable(relation);
    element('rule-base-table').innerHTML = ruleBaseTable(relation);
    element('surface-table').innerHTML = gridTable(relation, (s, d) => crispBrakeText(relation, s, d) ?? '',
                                                   'The crisp brake; empty where there is none');
  });
}

// Where a pair has no crisp brake, the words that say why, for the charts
// of the crisp brake to show as the explanation does.
function withNoCrispWords(evaluated) {
  const { speed, distance } = evaluated.axes;
  evaluated.crisp.noCrisp = [];
  for (const s of speed) {
    for (const d of distance) evaluated.crisp.noCrisp[evaluated.pairIndex(s, d)] = noCrispBrakeAt(evaluated, s, d);
  }
  return evaluated;
}

// `rules`, which problemsOf() found usable, in force, each rule in its colour.
function putInForce(rules) {
  state.rules = rules;
  relation = withNoCrispWords(relationOf(module, rules));
  const slots = colourSlots(programRules, rules);
  relation.rules.forEach((rule, r) => { rule.colourSlot = slots[r]; });
}

// Puts `rules` in force where the module finds every set usable, and says
// whether it did. Fields made anew for another rule count hold nothing typed.
function tryRules(rules) {
  if (problemsOf(module, rules, state.rules).length > 0) return false;
  if (rules.length !== state.rules.length) pendingSets = [];
  putInForce(rules);
  showRuleBase();
  showText();
  return true;
}

// A set's fields changed: its three points are judged together, as typed.
// A set that cannot be used keeps what was typed, with the reason beside it,
// and the set in force stays; one that can is put in force.
function editSet(rule, variable) {
  const rules = state.rules.map((points) => points.slice());
  rules[rule].splice(variable * 3, 3, ...typedSet(element('rule-editors'), rule, variable));
  const problems = problemsOf(module, rules, state.rules);
  pendingSets = pendingSets.filter((set) => set.rule !== rule || set.variable !== variable).concat(problems);
  if (!tryRules(rules)) showRuleFields(element('rule-editors'), state.rules, pendingSets, relation.axes);
}

function dropRule(rule) {
  tryRules(state.rules.filter((_, r) => r !== rule));
}

function choose(change) {
  Object.assign(state, change);
  showText();
}

function download(name, text, type = 'text/csv') {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function fillControls() {
  const { speed, distance, brake } = relation.axes;
  fillChoices(element('speed'), speed);
  fillChoices(element('distance'), distance);
  fillChoices(element('brake'), brake);
  Object.assign(element('map-brake'), { min: brake[0], max: brake[brake.length - 1], step: brake[1] - brake[0] });
  // Between the grid points: any value within the ranges, the sliders in a hundredth of each range.
  for (const [name, values] of [['speed', speed], ['distance', distance]]) {
    const [low, high] = [values[0], values[values.length - 1]];
    for (const id of [`at-${name}`, `at-${name}-slider`]) Object.assign(element(id), { min: low, max: high });
    element(`at-${name}-slider`).step = String((high - low) / 400);
  }
}

// The view the address asks for, where it can be read and used; otherwise
// one line says why, and the program's rule base shows.
function openAddress() {
  const view = readAddress(location.hash, module.exports.maxRules());
  const refuse = (why) => {
    element('address-note').hidden = false;
    element('address-note').textContent = `The address could not be read (${why}); the program's rule base is shown.`;
  };
  if (view.error) return refuse(view.error);
  if (view.rules) {
    const problems = problemsOf(module, view.rules, state.rules);
    if (problems.length > 0) return refuse('its rule base has a set that cannot be used');
    putInForce(view.rules);
  }
  const onGrid = (values, v) => values.includes(v);
  if (view.point) {
    const [s, d, b] = view.point;
    const { speed, distance, brake } = relation.axes;
    if (onGrid(speed, s) && onGrid(distance, d) && onGrid(brake, b)) Object.assign(state, { s, d, b });
  }
  if (view.at) {
    const [s, d] = view.at;
    const { speed, distance } = relation.axes;
    const within = (values, v) => v >= values[0] && v <= values[values.length - 1];
    if (within(speed, s) && within(distance, d)) state.at = { s, d };
  }
  return null;
}

// A (speed, distance) between the grid points, within the ranges.
function chooseBetween(key, text) {
  const values = relation.axes[key === 's' ? 'speed' : 'distance'];
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value) || value < values[0] || value > values[values.length - 1]) return;
  state.at = { ...(state.at ?? { s: state.s, d: state.d }), [key]: value };
  showBetween();
  history.replaceState(null, '', writeAddress({
    point: [state.s, state.d, state.b], at: [state.at.s, state.at.d], rules: edited() ? state.rules : null,
  }));
}

function connectControls() {
  for (const [id, key] of [['at-speed', 's'], ['at-distance', 'd'], ['at-speed-slider', 's'],
                           ['at-distance-slider', 'd']]) {
    element(id).addEventListener('input', (event) => chooseBetween(key, event.target.value));
  }
  element('add-rule').addEventListener('click', () => tryRules([...state.rules, newRule(relation.axes)]));
  element('reset-rule-base').addEventListener('click', () => {
    state.at = null;
    pendingSets = [];
    tryRules(programRules.map((rule) => rule.slice()));
  });
  element('download-fis').addEventListener('click', () => download('fuzzybrake.fis', module.fisText(), 'text/plain'));
  for (const [id, key] of [['speed', 's'], ['distance', 'd'], ['brake', 'b']]) {
    element(id).addEventListener('change', (event) => choose({ [key]: Number(event.target.value) }));
  }
  element('map-brake').addEventListener('input', (event) => choose({ b: Number(event.target.value) }));
  element('download-grid').addEventListener('click', () => download('grid.csv', gridCsv(relation)));
  element('download-surface').addEventListener('click',
                                               () => download('control-surface.csv', controlSurfaceCsv(relation)));
  // On a touch screen a swipe over the surface scrolls the page, unless the user asks to turn it.
  const turn = element('turn-surface');
  turn.addEventListener('click', () => {
    choose({ turning: !state.turning });
    turn.setAttribute('aria-pressed', String(state.turning));
  });
  const scale = element('whole-brake-range');
  scale.addEventListener('click', () => {
    choose({ wholeBrakeRange: !state.wholeBrakeRange });
    scale.setAttribute('aria-pressed', String(state.wholeBrakeRange));
  });
}

// A set's corners dragged in its chart, brought to a tenth of the variable's
// grid step; a set that cannot be used is refused as a typed one is.
function dragSet(variable, { rule, points }) {
  const values = relation.axes[variable];
  const step = (values[1] - values[0]) / 10;
  const v = ['speed', 'distance', 'brake'].indexOf(variable);
  const rules = state.rules.map((set) => set.slice());
  rules[rule].splice(v * 3, 3, ...points.map((x) => Math.round(x / step) * step).map((x) => Number(x.toPrecision(6))));
  pendingSets = pendingSets.filter((set) => set.rule !== rule || set.variable !== v);
  tryRules(rules);
}

function connectPrint() {
  // On paper: every chart at the paper's width, the tables open; back after.
  let opened = [];
  window.addEventListener('beforeprint', () => {
    opened = [...document.querySelectorAll('details:not([open])')];
    for (const details of opened) details.open = true;
    charts.setPrintWidth(PRINT_WIDTH);
  });
  window.addEventListener('afterprint', () => {
    for (const details of opened) details.open = false;
    charts.setPrintWidth(null);
  });
}

async function start() {
  ({ module, relation } = await loadRelation(element('rule-base-module').textContent));
  withNoCrispWords(relation);
  programRules = readRules(module, relation.rules.length);
  state.rules = programRules.map((rule) => rule.slice());
  fillControls();
  openAddress();
  for (const figure of document.querySelectorAll('figure[data-chart]')) nameFigure(figure, figure.dataset.chart);
  showRuleBase();
  showText();
  connectControls();
  connectPrint();
  // For whoever waits for the page (its tests, its benchmark): every chart is drawn.
  document.body.dataset.drawn = String(Math.round(performance.now()));
}

start();
