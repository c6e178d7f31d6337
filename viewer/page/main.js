// The page: one state (the chosen grid point, a point between the grid
// points, and the rule base in force) that the controls, a click on a map or
// on the surface and the rule base's fields change and every view reads. What a user reads
// (the answer, the explanation, the keys and the tables) is written at once,
// before the chart library has started and in the same frame as each change;
// the charts follow in the next frame, drawn from the latest state only.

import { readAddress, writeAddress } from './address.js';
import { explainBetween, loadRelation, problemsOf, readRules, relationOf } from './data.js';
import { colourSlots, differences, makeRuleEditors, newRule, showRuleFields, typedSet } from './editing.js';
import {
  answerLine, chartDescriptions, controlSurfaceCsv, crispBrakeText, explain, explanationLines,
  greyKeys, gridCsv, largest, noCrispBrakeAt, ruleBaseSentence,
} from './query.js';
import { betweenLines } from './between.js';
import { gridTable, setsTable } from './tables.js';

// The chart width on paper: A4 and Letter, inside 15 mm margins, at 96 px to the inch.
const PRINT_WIDTH = 672;

// `rules`: the rule base in force, nine numbers a rule; `at`: a (speed,
// distance) asked between the grid points.
const state = { s: 20, d: 700, b: 4, turning: false, rules: null, at: null };
const element = (id) => document.getElementById(id);
let relation;
// The rule-base module, and the program's own rules, to compare and go back to.
let module;
let programRules;
// The chart module, once the second script has started it.
let charts = null;
// The sets whose fields hold what cannot be used yet ({ rule, variable,
// problem }): their fields keep what was typed until it can be.
let pendingSets = [];

// The next task after the next frame: what was written before has been painted.
const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));
const painted = () => new Promise(afterPaint);
// Once the whole document is parsed: the charts' script stands after this
// one, and a page that arrives in pieces (from a web server) may run this
// one well before the browser has read that one.
const parsed = () => (document.readyState !== 'loading' ? Promise.resolve()
  : new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true })));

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
// of those they replace are released and no longer watched.
function makeWhyFigures() {
  for (const chart of element('why-charts').querySelectorAll('.chart')) {
    sight.unobserve(chart);
    inView.delete(chart.id);
    charts?.release(chart);
  }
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
  surface = null;
  drawnAs.clear();
  if (charts) watchViews();
  const shown = relation;
  afterPaint(() => {
    if (relation !== shown) return;
    element('sets-table').innerHTML = setsTable(relation);
    element('surface-table').innerHTML = gridTable(relation, (s, d) => crispBrakeText(relation, s, d) ?? '',
                                                   'The crisp brake; empty where there is none');
  });
}

// `rules`, which problemsOf() found usable, in force, each rule in its colour.
function putInForce(rules) {
  state.rules = rules;
  relation = relationOf(module, rules);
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
  chartsLater();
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

// The crisp brake over the grid, in heatmap rows, and its text.
let surface = null;
function surfaceRows() {
  if (surface) return surface;
  const rows = (valueAt) => relation.axes.distance.map((d) => relation.axes.speed.map((s) => valueAt(s, d)));
  // The heights as written: a brake of 5 less the last bit is 5, and a
  // surface flat but for rounding is drawn flat.
  const written = rows((s, d) => crispBrakeText(relation, s, d));
  surface = {
    crisp: written.map((row) => row.map((text) => (text === null ? null : Number(text)))),
    text: rows((s, d) => crispBrakeText(relation, s, d) ?? noCrispBrakeAt(relation, s, d)),
  };
  return surface;
}

// The charts, each with what it shows of the state: one is drawn again only
// where that has changed (or the page has been re-laid), in the order a
// reader meets them.
function chartViews() {
  const { crisp, text } = surfaceRows();
  const views = relation.rules.map((_, r) => ({
    id: `why-rule-${r + 1}`, shows: ({ s, d, b }) => [s, d, b],
    draw: (target, why) => charts.drawWhyRule(target, relation, why, r),
  }));
  views.push(
    { id: 'why-aggregate', shows: ({ s, d, b }) => [s, d, b],
      draw: (target, why) => charts.drawWhyAggregate(target, relation, why) },
    { id: 'map-total', shows: ({ s, d, b }) => [s, d, b],
      draw: (target, why) => charts.drawGradeMap(target, relation, relation.totalMui, why.b, why, 'total-mui') },
    { id: 'map-rule1', shows: ({ s, d, b }) => [s, d, b],
      draw: (target, why) => charts.drawGradeMap(target, relation, relation.rules[0].columns.muRule, why.b, why,
                                                 'rule-1-output') },
    { id: 'surface-map', shows: ({ s, d }) => [s, d],
      draw: (target, why) => charts.drawSurfaceMap(target, relation, crisp, text, why) },
    { id: 'set-speed', shows: ({ s }) => [s],
      draw: (target, why) => charts.drawSets(target, relation, 'speed', 'muSpeed', why.s) },
    { id: 'set-distance', shows: ({ d }) => [d],
      draw: (target, why) => charts.drawSets(target, relation, 'distance', 'muDistance', why.d) },
    { id: 'set-brake', shows: ({ b }) => [b],
      draw: (target, why) => charts.drawSets(target, relation, 'brake', 'muBrake', why.b) });
  if (webgl) {
    views.push({ id: 'surface-3d', shows: ({ s, d }) => [s, d],
                 draw: (target, why) => charts.drawSurface3d(target, relation, crisp, why).then(keepStill) });
  }
  return views;
}

// What each chart last drew, with the width it was laid out for.
const drawnAs = new Map();
let views = [];

// The charts on screen or about to be: after a change only these are drawn
// in the next frame, the others once the browser is idle or as they come
// into view. A chart below the fold, the 3-D surface in software WebGL above
// all, would otherwise hold up the ones a user is looking at.
const inView = new Set();
const sight = new IntersectionObserver((entries) => {
  for (const entry of entries) inView[entry.isIntersecting ? 'add' : 'delete'](entry.target.id);
  // The opening draws every chart in its own order.
  if (openingDone && entries.some((entry) => entry.isIntersecting)) chartsLater();
});
let openingDone = false;
function watchViews() {
  views = chartViews();
  for (const view of views) sight.observe(element(view.id));
}
let idleDraw = null;
const idle = window.requestIdleCallback ?? ((then) => setTimeout(then, 200));
const stopIdle = window.cancelIdleCallback ?? clearTimeout;

// The charts that show something else now than they did, from the latest
// state: all of them, or with `inViewFirst` those in view, the rest later.
function drawPointCharts(only = views, { inViewFirst = false } = {}) {
  const { s, d, b } = state;
  const why = explain(relation, s, d, b);
  // Every width is read before any chart is drawn: a read after a draw would
  // make the browser lay the page out again, once for each chart.
  const due = only.map((view) => [view, JSON.stringify([view.shows(state), printing || element(view.id).clientWidth])])
    .filter(([view, as]) => drawnAs.get(view.id) !== as);
  const later = inViewFirst && !printing ? due.filter(([view]) => !inView.has(view.id)) : [];
  const drawn = due.filter((entry) => !later.includes(entry)).map(([view, as]) => {
    drawnAs.set(view.id, as);
    return view.draw(element(view.id), why);
  });
  if (idleDraw !== null) stopIdle(idleDraw);
  idleDraw = null;
  return Promise.all(drawn).then(() => {
    // Rule charts made for a new rule count hear their chosen lines once drawn.
    relation.rules.forEach((_, r) => watchChosenLines(element(`why-rule-${r + 1}`)));
    // For whoever times a change (the benchmark): the charts in view are drawn.
    if (inViewFirst) document.body.dataset.drawnInView = String(Number(document.body.dataset.drawnInView ?? 0) + 1);
    if (later.length > 0) {
      idleDraw = idle(() => {
        idleDraw = null;
        drawPointCharts();
      }, { timeout: 1000 });
    } else if (only === views) {
      // For whoever waits for the charts of a point (the page's tests).
      document.body.dataset.drawnPoint = `${s},${d},${b}`;
      // And for whoever times a change of the rule base (the benchmark).
      document.body.dataset.drawnViews = String(Number(document.body.dataset.drawnViews ?? 0) + 1);
    }
  });
}

// The charts in the frame after a change, once, however many changes came in that frame.
let chartsDue = false;
function chartsLater() {
  if (chartsDue || !charts) return;
  chartsDue = true;
  afterPaint(() => {
    chartsDue = false;
    drawPointCharts(views, { inViewFirst: true });
  });
}

function choose(change) {
  Object.assign(state, change);
  showText();
  chartsLater();
}

// The 3-D surface as a still image, ready for a printer, made when the
// browser is idle after a draw.
function keepStill() {
  idle(() => {
    const still = charts.surfaceStill(element('surface-3d'));
    if (still) document.querySelector('#surface-3d-figure .print-still').src = still;
  });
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

// The grid value nearest to a point that a chart reports.
const nearest = (values, v) => values.reduce((best, x) => (Math.abs(x - v) < Math.abs(best - v) ? x : best));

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
  // On a touch screen the surface lets a swipe scroll the page, unless the
  // user asks to turn it: its own touch handlers never hear of the swipe.
  const turn = element('turn-surface');
  turn.addEventListener('click', () => {
    state.turning = !state.turning;
    turn.setAttribute('aria-pressed', String(state.turning));
  });
  for (const type of ['touchstart', 'touchmove']) {
    element('surface-3d').addEventListener(type, (event) => {
      if (!state.turning) event.stopPropagation();
    }, { capture: true, passive: true });
  }
}

// Where a rule's chart has its chosen speed or distance dragged, the point
// there is asked between the grid points, brought into the range.
function watchChosenLines(chart) {
  if (!chart?.on || chart.dataset.watched) return;
  chart.dataset.watched = 'yes';
  chart.on('plotly_relayout', (event) => {
    const moved = charts.chosenLineMoved(chart, event);
    if (!moved) return;
    const values = relation.axes[moved.variable];
    const value = Math.min(Math.max(moved.value, values[0]), values[values.length - 1]);
    chooseBetween(moved.variable === 'speed' ? 's' : 'd', String(Number(value.toPrecision(4))));
  });
}

// A set's corners dragged in its chart, brought to a tenth of the variable's
// grid step; a set that cannot be used is refused as a typed one is, and
// the chart shows the rule base in force again.
function dragSet(variable, { rule, points }) {
  const values = relation.axes[variable];
  const step = (values[1] - values[0]) / 10;
  const v = ['speed', 'distance', 'brake'].indexOf(variable);
  const rules = state.rules.map((set) => set.slice());
  rules[rule].splice(v * 3, 3, ...points.map((x) => Math.round(x / step) * step).map((x) => Number(x.toPrecision(6))));
  pendingSets = pendingSets.filter((set) => set.rule !== rule || set.variable !== v);
  if (!tryRules(rules)) {
    drawnAs.delete(`set-${variable}`);
    chartsLater();
  }
}

function connectCharts() {
  for (const variable of ['speed', 'distance', 'brake']) {
    element(`set-${variable}`).on?.('plotly_relayout', (event) => {
      const moved = charts.setMoved(event);
      if (moved) dragSet(variable, moved);
    });
  }
  const chooseAt = (point) => choose({ s: nearest(relation.axes.speed, point.x),
                                       d: nearest(relation.axes.distance, point.y) });
  for (const id of ['map-total', 'map-rule1', 'surface-map', 'surface-3d']) {
    element(id).on?.('plotly_click', (event) => chooseAt(event.points[0]));
  }
  // plotly.js reports a click on the 3-D surface only within 5 px of a grid
  // point, a few of its pixels; a click that does not turn the surface
  // selects the point whose label shows under the pointer, as on the maps.
  // A tap labels its point only after its click: the label that comes next
  // is the one the tap asked for.
  const surface3d = element('surface-3d');
  let labelled = null;
  let pressedAt = null;
  let tapWaits = false;
  let tapWaitEnds = null;
  surface3d.on?.('plotly_hover', (event) => {
    labelled = { point: event.points[0], since: performance.now() };
    if (tapWaits) chooseAt(labelled.point);
    tapWaits = false;
  });
  surface3d.on?.('plotly_unhover', () => { labelled = null; });
  surface3d.addEventListener('pointerdown', (event) => {
    pressedAt = { x: event.clientX, y: event.clientY, at: performance.now() };
  });
  surface3d.addEventListener('click', (event) => {
    if (!pressedAt || Math.hypot(event.clientX - pressedAt.x, event.clientY - pressedAt.y) >= 4) return;
    if (labelled && labelled.since < pressedAt.at && event.pointerType !== 'touch') {
      chooseAt(labelled.point);
    } else {
      tapWaits = true;
      clearTimeout(tapWaitEnds);
      tapWaitEnds = setTimeout(() => { tapWaits = false; }, 500);
    }
  });
  // A re-laid page may stack or unstack the rule viewer's panels.
  let resized = null;
  window.addEventListener('resize', () => {
    clearTimeout(resized);
    resized = setTimeout(chartsLater, 150);
  });
  // On paper: every chart at the paper's width, the tables open; back after.
  let opened = [];
  window.addEventListener('beforeprint', () => {
    opened = [...document.querySelectorAll('details:not([open])')];
    for (const details of opened) details.open = true;
    printing = true;
    charts.setPrintWidth(PRINT_WIDTH);
    drawPointCharts();
  });
  window.addEventListener('afterprint', () => {
    for (const details of opened) details.open = false;
    printing = false;
    charts.setPrintWidth(null);
    drawPointCharts();
  });
}

let webgl = false;
let printing = false;
function prepareSurface() {
  webgl = charts.hasWebGL();
  if (webgl) return;
  const note = document.createElement('p');
  note.className = 'no-webgl';
  note.textContent = 'The 3-D surface needs WebGL, which this browser does not offer here; ' +
                     'the map beside it shows the same crisp brake.';
  element('surface-3d').replaceChildren(note);
  element('turn-surface').hidden = true;
}

async function start() {
  ({ module, relation } = await loadRelation(element('rule-base-module').textContent));
  programRules = readRules(module, relation.rules.length);
  state.rules = programRules.map((rule) => rule.slice());
  fillControls();
  openAddress();
  for (const figure of document.querySelectorAll('figure[data-chart]')) nameFigure(figure, figure.dataset.chart);
  showRuleBase();
  showText();
  connectControls();
  // The text is painted before the chart library starts.
  await painted();
  await parsed();
  charts = window.fuzzybrakeCharts();
  prepareSurface();
  watchViews();
  // At the opening, a frame between groups: the first charts show while the rest are drawn.
  for (const group of [views.slice(0, relation.rules.length + 1), views.slice(relation.rules.length + 1, -1)]) {
    await drawPointCharts(group);
    await painted();
  }
  await drawPointCharts();
  openingDone = true;
  connectCharts();
  // For whoever waits for the page (its tests, its benchmark): every chart is drawn.
  document.body.dataset.drawn = String(Math.round(performance.now()));
}

start();
