// Wiring: the page's inputs (the controls, the charts' pointers and keys,
// the rule editor's fields, the address) make actions (state.js); each
// action gives the next state, the module derives its relation (data.js),
// and one render brings every view to it (render.js). Nothing here writes a view.

import { readAddress } from './address.js';
import { loadModel } from './data.js';
import { columnFilesZip, fisFileName } from './downloads.js';
import { colourSlots } from './editing.js';
import { controlSurfaceCsv, gridCsv, noCrispBrakeAt } from './query.js';
import { initialState, makeActions } from './state.js';
import { makeFieldHost } from './field_state.js';
import { makeFieldView } from './field_view.js';
import { systemOf } from './system.js';
import { makeCharts } from './charts.js';
import { makeRender } from './render.js';

// The chart width on paper: A4 and Letter, inside 15 mm margins, at 96 px to the inch.
const PRINT_WIDTH = 672;
// The largest FIS file read, whatever room the module has.
const MAX_FILE_BYTES = 1 << 20;
// The relations kept for the rule bases met last (undo and redo go back to them).
const KEPT_RELATIONS = 8;
const element = (id) => document.getElementById(id);

// Where a pair has no crisp brake, the words that say why, for the charts
// of the crisp brake to show as the explanation does; each rule in its colour.
function derived(relation, program, host) {
  const { speed, distance } = relation.axes;
  relation.crisp.noCrisp = [];
  for (const s of speed) {
    for (const d of distance) relation.crisp.noCrisp[relation.pairIndex(s, d)] = noCrispBrakeAt(relation, s, d);
  }
  const slots = program ? colourSlots(program, relation) : relation.rules.map((_, r) => r);
  relation.rules.forEach((rule, r) => { rule.colourSlot = slots[r]; });
  // The module holds this relation's rule base: its change against the program's.
  relation.comparison = host.rules.comparison();
  return relation;
}

// Whether a key press is for the browser's own undo of a field's text.
const typingIn = (target) => target instanceof HTMLTextAreaElement || target?.isContentEditable ||
  (target instanceof HTMLInputElement && !['button', 'checkbox', 'radio', 'range', 'file'].includes(target.type));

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
  const host = await loadModel(element('rule-base-module').textContent);
  // The relation of each rule base's text, derived once while it is kept;
  // the module holds the text asked for last.
  const kept = new Map();
  let program = null;
  const relationFor = (text) => {
    let relation = kept.get(text);
    if (!relation) {
      relation = derived(host.relation(text), program, host);
      if (kept.size >= KEPT_RELATIONS) kept.delete([...kept.keys()].find((key) => key !== host.programText));
    } else {
      kept.delete(text);
      host.hold(text);
    }
    kept.set(text, relation);
    return relation;
  };
  program = relationFor(host.programText);
  // The module's rule bases of the field, which the program-shaped model does not take.
  const fieldHost = makeFieldHost(systemOf(host.exports));
  const actions = makeActions(host, relationFor, fieldHost);
  let state = initialState(program, host.programText);

  let render = null;
  // The chart whose corner or band a pointer holds ({ chart, top }: where
  // it stood on screen when taken), or null: what the page writes above it
  // as it follows the drag (the banner of an edited rule base, the words of
  // what differs) must not move it from under the finger, so the page
  // scrolls it back to where it was taken. Back to that place, not by each
  // move's shift: a browser scrolls by whole pixels, and fractions would add
  // up. The browser's own scroll anchoring is off meanwhile, so that the two
  // do not both take up one shift.
  let held = null;
  const hold = (chart) => {
    held = chart && { chart, top: chart.getBoundingClientRect().top };
    document.documentElement.style.overflowAnchor = chart ? 'none' : '';
  };
  document.addEventListener('pointerdown', (event) => {
    hold(event.target.closest?.('.handle, .chosen-band') ? event.target.closest('.chart') : null);
  }, true);
  for (const end of ['pointerup', 'pointercancel']) document.addEventListener(end, () => hold(null), true);
  // An action on the state; then every view follows.
  const act = (name, ...args) => {
    state = actions[name](state, ...args);
    render(state, relationFor(state.ruleBase));
    const moved = held ? held.chart.getBoundingClientRect().top - held.top : 0;
    if (Math.abs(moved) >= 0.5) window.scrollTo(window.scrollX, window.scrollY + moved);
  };

  const charts = makeCharts({
    onChoose: ({ s, d }) => act('chooseGridPoint', { s, d }),
    onSetMoved: (role, { set, points, gesture }) => act('moveSet', role, set, points, gesture),
    // The chosen speed or distance dragged or moved by a key in a rule's chart.
    onChosenLine: (role, value) => act('askBetween', role === 'speed' ? 's' : 'd', Number(value.toPrecision(4))),
    // For whoever waits for the page (its tests, its benchmark): every chart is drawn.
    onFirstDrawn: () => { document.body.dataset.drawn = String(Math.round(performance.now())); },
  });
  render = makeRender({
    charts, program, maxRules: host.exports.modelMaxRules(),
    renderField: fieldHost && makeFieldView({ fieldHost, numberText: host.rules.numberText, act }),
    editorInputs: {
      typeSet: (v, s, corners, typed) => act('typeSet', v, s, corners, typed),
      renameSet: (v, s, name) => act('renameSet', v, s, name),
      addSet: (v) => act('addSet', v),
      dropSet: (v, s) => act('dropSet', v, s),
      changeRule: (r, change, typed) => act('changeRule', r, change, typed),
      dropRule: (r) => act('dropRule', r),
      maxNameLength: host.exports.modelMaxNameLength(),
    },
  });
  state = actions.openView(state, readAddress(location.hash, host.exports.modelMaxRules(), host.exports.modelMaxAddressLength()));
  render(state, relationFor(state.ruleBase));
  reveal();

  for (const [id, key] of [['at-speed', 's'], ['at-distance', 'd'], ['at-speed-slider', 's'], ['at-distance-slider', 'd']]) {
    element(id).addEventListener('input', (event) => act('askBetween', key, event.target.value, id));
  }
  for (const [id, key] of [['speed', 's'], ['distance', 'd'], ['brake', 'b']]) {
    element(id).addEventListener('change', (event) => act('chooseGridPoint', { [key]: Number(event.target.value) }));
  }
  for (const select of document.querySelectorAll('select[data-method]')) {
    select.addEventListener('change', () => act('setMethod', select.dataset.method, select.value));
  }
  element('map-brake').addEventListener('input', (event) => act('chooseGridPoint', { b: Number(event.target.value) }));
  element('add-rule').addEventListener('click', () => act('addRule'));
  element('reset-rule-base').addEventListener('click', () => act('backToProgram'));
  element('undo').addEventListener('click', () => act('undo'));
  element('redo').addEventListener('click', () => act('redo'));
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || typingIn(event.target)) return;
    const key = event.key.toLowerCase();
    const action = key === 'z' ? (event.shiftKey ? 'redo' : 'undo') : key === 'y' && !event.shiftKey ? 'redo' : null;
    if (!action) return;
    event.preventDefault();
    act(action);
  });

  // A FIS file, chosen or dropped: refused unread where it is too large for the module.
  const limit = Math.min(host.inputCapacity - 1, MAX_FILE_BYTES);
  const openFile = (file) => {
    if (!file) return;
    if (file.size > limit) {
      act('fileRefused', `${file.name} could not be opened: it has ${file.size} bytes, and a FIS file here at most ${limit}`);
      return;
    }
    file.arrayBuffer().then((bytes) => act('openFis', file.name, new Uint8Array(bytes)),
                            () => act('fileRefused', `${file.name} could not be read`));
  };
  element('open-fis').addEventListener('change', (event) => {
    openFile(event.target.files[0]);
    event.target.value = '';
  });
  const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });

  // On a touch screen a swipe over the surface scrolls the page, unless the user asks to turn it.
  element('turn-surface').addEventListener('click', () => act('turnByTouch', !state.turning));
  element('whole-brake-range').addEventListener('click', () => act('showWholeBrakeRange', !state.wholeBrakeRange));
  element('copy-link').addEventListener('click', () => {
    const link = element('link-field').value;
    const copied = navigator.clipboard?.writeText(link) ?? Promise.reject(new Error('no clipboard'));
    copied.then(() => act('linkCopied', true), () => act('linkCopied', false));
  });
  const inForce = () => relationFor(state.ruleBase);
  element('field-save').addEventListener('click', () => {
    if (state.field) download(state.field.name, actions.fieldText(state), 'text/plain');
  });
  element('download-grid').addEventListener('click', () => download('grid.csv', gridCsv(inForce())));
  element('download-surface').addEventListener('click', () => download('control-surface.csv', controlSurfaceCsv(inForce())));
  element('download-fis').addEventListener('click', () => {
    download(fisFileName(inForce(), state.file), host.rules.fisText(), 'text/plain');
  });
  element('download-columns').addEventListener('click', () => {
    inForce();
    download('fuzzybrake-columns.zip', columnFilesZip(host.rules.columnFiles(), host.rules.fisText()), 'application/zip');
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
}

// The page shows only its title until its words are written and its charts'
// boxes are at their sizes, so that nothing moves as they come; and the
// words it has, should its script fail before.
const reveal = () => { document.body.dataset.shown = ''; };
start().finally(reveal);
