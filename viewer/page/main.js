// Wiring: the page's inputs (the controls, the charts' pointers and keys,
// the rule editor's fields, the address) make actions (state.js); each
// action gives the next state, the module derives its relation (data.js),
// and one render brings every view to it (render.js). Nothing here writes a view.

import { readAddress } from './address.js';
import { loadRelation, readRules, relationOf } from './data.js';
import { makeModelInForce } from './difference.js';
import { columnFilesZip } from './downloads.js';
import { colourSlots, typedSet } from './editing.js';
import { controlSurfaceCsv, gridCsv, noCrispBrakeAt } from './query.js';
import { initialState, makeActions } from './state.js';
import { makeCharts } from './charts.js';
import { makeRender } from './render.js';

// The chart width on paper: A4 and Letter, inside 15 mm margins, at 96 px to the inch.
const PRINT_WIDTH = 672;
const element = (id) => document.getElementById(id);

// Where a pair has no crisp brake, the words that say why, for the charts
// of the crisp brake to show as the explanation does; each rule in its colour.
function derived(relation, programRules, rules, inForce) {
  const { speed, distance } = relation.axes;
  relation.crisp.noCrisp = [];
  for (const s of speed) {
    for (const d of distance) relation.crisp.noCrisp[relation.pairIndex(s, d)] = noCrispBrakeAt(relation, s, d);
  }
  const slots = colourSlots(programRules, rules);
  relation.rules.forEach((rule, r) => { rule.colourSlot = slots[r]; });
  relation.comparison = inForce.comparison(rules);
  return relation;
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

async function start() {
  const { module, relation: programRelation } = await loadRelation(element('rule-base-module').textContent);
  const programRules = readRules(module, programRelation.rules.length);
  const actions = makeActions(module, programRules, programRelation.axes);
  let state = initialState(programRelation, programRules);
  const inForce = makeModelInForce(module.exports);
  // The relation of the rule base in force, derived once for each.
  let relation = derived(programRelation, programRules, programRules, inForce);
  let relationRules = state.rules;
  const relationFor = (rules) => {
    if (rules !== relationRules) {
      relation = derived(relationOf(module, rules), programRules, rules, inForce);
      relationRules = rules;
    }
    return relation;
  };

  let render = null;
  // An action on the state; then every view follows.
  const act = (name, ...args) => {
    state = actions[name](state, ...args);
    render(state, relationFor(state.rules));
  };

  const charts = makeCharts({
    onChoose: ({ s, d }) => act('chooseGridPoint', { s, d }),
    onSetMoved: (role, { rule, points }) => act('moveSet', role, rule, points),
    // The chosen speed or distance dragged or moved by a key in a rule's chart.
    onChosenLine: (role, value) => act('askBetween', role === 'speed' ? 's' : 'd', Number(value.toPrecision(4))),
  });
  render = makeRender({
    charts, programRules, maxRules: module.exports.maxRules(),
    editorInputs: {
      onChange: (rule, variable) => act('typeSet', rule, variable, typedSet(element('rule-editors'), rule, variable)),
      onDrop: (rule) => act('dropRule', rule),
    },
  });
  state = actions.openView(state, readAddress(location.hash, module.exports.maxRules()));
  render(state, relationFor(state.rules));

  for (const [id, key] of [['at-speed', 's'], ['at-distance', 'd'], ['at-speed-slider', 's'], ['at-distance-slider', 'd']]) {
    element(id).addEventListener('input', (event) => act('askBetween', key, event.target.value, id));
  }
  for (const [id, key] of [['speed', 's'], ['distance', 'd'], ['brake', 'b']]) {
    element(id).addEventListener('change', (event) => act('chooseGridPoint', { [key]: Number(event.target.value) }));
  }
  element('map-brake').addEventListener('input', (event) => act('chooseGridPoint', { b: Number(event.target.value) }));
  element('add-rule').addEventListener('click', () => act('addRule'));
  element('reset-rule-base').addEventListener('click', () => act('backToProgram'));
  // On a touch screen a swipe over the surface scrolls the page, unless the user asks to turn it.
  element('turn-surface').addEventListener('click', () => act('turnByTouch', !state.turning));
  element('whole-brake-range').addEventListener('click', () => act('showWholeBrakeRange', !state.wholeBrakeRange));
  element('copy-link').addEventListener('click', () => {
    const link = element('link-field').value;
    const copied = navigator.clipboard?.writeText(link) ?? Promise.reject(new Error('no clipboard'));
    copied.then(() => act('linkCopied', true), () => act('linkCopied', false));
  });
  element('download-grid').addEventListener('click', () => download('grid.csv', gridCsv(relation)));
  element('download-surface').addEventListener('click', () => download('control-surface.csv', controlSurfaceCsv(relation)));
  element('download-fis').addEventListener('click', () => download('fuzzybrake.fis', module.fisText(), 'text/plain'));
  element('download-columns').addEventListener('click', () => {
    // None where the module's model could not take the rule base in force.
    const files = inForce.columnFiles(state.rules);
    if (files) download('fuzzybrake-columns.zip', columnFilesZip(files), 'application/zip');
  });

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
  // For whoever waits for the page (its tests, its benchmark): every chart is drawn.
  document.body.dataset.drawn = String(Math.round(performance.now()));
}

start();
