// View: render(state, relation) brings every view of the page to the state
// (state.js) and its relation (data.js): the words, the charts, the banner,
// the rule editor, the focus after the editor was made anew, and the
// address. It never reads the page to decide what to show: what it wrote
// last it remembers, and it writes only what differs. Only it writes the
// address, once a frame at most, after the frame is painted.

import { writeAddress } from './address.js';
import { betweenLines } from './between.js';
import { changeCell, changeText, differenceWords } from './difference.js';
import { fisFileName } from './downloads.js';
import { differences, editorShape, makeRuleEditors, ofItsOwn, ownWords, showRuleFields } from './editing.js';
import {
  METHOD_WORDS, answerLine, chartDescriptions, crispBrakeText, crispWords, explain, explainBetweenPoint, explanationLines, greyKeys,
  largest, ruleBaseSentence,
} from './query.js';
import { escapeText, gridTable, ruleBaseTable, setsTable } from './tables.js';
import { makeWritten } from './written.js';

const element = (id) => document.getElementById(id);
// Above this many rules the rule viewer scrolls in a box of its own.
const MANY_RULES = 4;
// The next task after the next frame: what was written before has been painted.
const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));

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
function makeWhyFigures(count) {
  const figure = (name, className = '') => {
    const made = document.createElement('figure');
    made.dataset.chart = name;
    if (className) made.className = className;
    made.innerHTML = '<figcaption></figcaption><div class="chart"></div>';
    nameFigure(made, name);
    return made;
  };
  const figures = Array.from({ length: count }, (_, r) => figure(`why-rule-${r + 1}`));
  element('why-charts').replaceChildren(...figures, figure('why-aggregate', 'aggregate'));
  element('why-charts').classList.toggle('many', count > MANY_RULES);
}

function fillChoices(select, values) {
  select.replaceChildren(...values.map((v) => new Option(String(v), String(v))));
}

// The controls' ranges: the grid's.
function fillControls(axes) {
  const { speed, distance, brake } = axes;
  fillChoices(element('speed'), speed);
  fillChoices(element('distance'), distance);
  fillChoices(element('brake'), brake);
  Object.assign(element('map-brake'), { min: brake[0], max: brake[brake.length - 1], step: brake[1] - brake[0] });
  // Between the grid points: any value within the ranges, the sliders in a four-hundredth of each range.
  for (const [name, values] of [['speed', speed], ['distance', distance]]) {
    const [low, high] = [values[0], values[values.length - 1]];
    for (const id of [`at-${name}`, `at-${name}-slider`]) Object.assign(element(id), { min: low, max: high });
    element(`at-${name}-slider`).step = String((high - low) / 400);
  }
}

// `charts`: the charts (charts.js); `program`: the relation of the program's
// rule base; `maxRules`: the most rules the module holds; `editorInputs`: the
// rule editor's inputs (editing.js), for the fields made anew.
// `renderField(state)`: the field view (field_view.js), shown in place of
// the program's sections while a rule base of the field is in force, or null.
export function makeRender({ charts, program, maxRules, editorInputs, renderField = null }) {
  const programTitle = document.title;
  const programHeading = element('page-title').textContent;
  const { last, changed, put } = makeWritten();
  const nameElements = [...document.querySelectorAll('[data-name]')];
  let addressPending = null;
  // The banner and the titles of the program-shaped rule base in force, which the field view's stand in for.
  let banner = { edited: false, itsOwn: false, kind: '', what: '', title: programTitle, heading: programHeading };

  function writeAddressAfterPaint(address) {
    if (!changed('address', address)) return;
    const scheduled = addressPending !== null;
    addressPending = address;
    document.body.dataset.address = 'pending';
    if (scheduled) return;
    afterPaint(() => {
      history.replaceState(null, '', addressPending);
      addressPending = null;
      // For whoever reads the address (the page's tests): it is written.
      document.body.dataset.address = 'written';
    });
  }

  // Everything that follows the rule base in force.
  function renderRuleBase(state, relation) {
    const { names, axes } = relation;
    if (changed('grid', ['speed', 'distance', 'brake'].map((role) => axes[role].join()).join(';'))) {
      fillControls(axes);
      // The options are new: each control is set anew.
      for (const id of ['speed', 'distance', 'brake', 'map-brake']) last.delete(`${id}.value`);
    }
    if (changed('names', names)) {
      for (const shown of nameElements) shown.textContent = names[shown.dataset.name];
      for (const role of ['speed', 'distance']) {
        element(`at-${role}-slider`).setAttribute('aria-label', `${names[role]} between the grid points, slider`);
      }
    }
    // The file it came from names the banner's rule base and its FIS file.
    if (changed('relation', relation) | changed('file', state.file)) {
      put('rule-base', ruleBaseSentence(relation));
      // A rule base of its own is named as one, once; what differs from the
      // program's (each set, each rule) waits a click away beside the answer.
      const itsOwn = ofItsOwn(program, relation);
      const changes = differences(program, relation);
      const edited = itsOwn || changes.length > 0;
      banner = { edited, itsOwn, kind: itsOwn ? 'a rule base of its own' : 'edited rule base',
                 what: itsOwn ? ownWords(relation, state.file, state.ruleBase) : changes.join('; ') };
      element('answer-edited').hidden = itsOwn || !edited;
      put('answer-edited', itsOwn || !edited ? '' : `edited rule base: ${changes.join('; ')}`);
      element('comparison').hidden = !itsOwn;
      if (changed('comparison', itsOwn ? changes.join('\n') : '')) {
        element('comparison-list').replaceChildren(...(itsOwn ? changes : []).map((phrase) =>
          Object.assign(document.createElement('li'), { textContent: phrase })));
      }
      put('add-rule', relation.rules.length >= maxRules, 'disabled');
      put('difference-words', differenceWords(relation.comparison, edited, names));
      const own = relation.text === program.text ? null : `${relation.name}: ${names.brake} from ${names.speed} and ${names.distance}`;
      banner.title = own ?? programTitle;
      banner.heading = own ?? programHeading;
      // The program answers its own rule base only.
      put('query-title', `The query, as ${own === null ? 'the program' : 'the rule base in force'} answers it, and why`);
      for (const [kind, choice] of Object.entries(relation.methods)) put(`method-${kind}`, choice, 'value');
      put('crisp-method', relation.methods.defuzzification === 'centroid'
        ? `the centroid of Total_Mui over the ${names.brake} samples, \u03a3 b\u00b7\u03bc(b) / \u03a3 \u03bc(b)`
        : `${crispWords(relation)} of Total_Mui over the ${names.brake} samples`);
      put('download-fis', `Download the rule base as ${fisFileName(relation, state.file)}`);
      // The tables, which take longest to write, in the frame after.
      afterPaint(() => {
        if (last.get('relation') !== relation) return;
        element('sets-table').innerHTML = setsTable(relation);
        element('rule-base-table').innerHTML = ruleBaseTable(relation);
        const { comparison } = relation;
        element('difference-table').innerHTML = comparison === null ? ''
          : gridTable(relation, (s, d) => changeCell(comparison, relation.pairIndex(s, d)),
                      `The crisp ${escapeText(names.brake)}, this rule base's / the program's, where they differ; empty where not`);
        element('surface-table').innerHTML = gridTable(relation, (s, d) => crispBrakeText(relation, s, d) ?? '',
                                                       `The crisp ${escapeText(names.brake)}; empty where there is none`);
      });
    }
    const editors = element('rule-editors');
    // The fields are made again only where a set or a rule came or went, so
    // that the one being typed in keeps its focus.
    if (changed('editor shape', editorShape(relation))) {
      makeRuleEditors(editors, relation, editorInputs);
      last.delete('fields');
    }
    if (changed('rule count', relation.rules.length)) makeWhyFigures(relation.rules.length);
    if (changed('fields', `${relation.text}|${JSON.stringify(state.pending)}`)) {
      showRuleFields(editors, relation, state.pending);
      for (const kind of Object.keys(METHOD_WORDS)) {
        const found = state.pending.find((p) => p.key === `method-${kind}`);
        put(`method-${kind}-problem`, found ? found.message : '');
      }
    }
    // The banner names the rule base in force: the program-shaped one's, or the field view's file.
    const { field } = state;
    put('edited', !(banner.edited || field), 'hidden');
    // Its own rule base's words are few, and wrap on a narrow screen rather than lose the file's name.
    if (changed('edited own', banner.itsOwn || Boolean(field))) element('edited').classList.toggle('own', banner.itsOwn || Boolean(field));
    put('edited-kind', field ? 'a rule base of its own' : banner.kind);
    put('edited-what', field ? `${field.name}, in a view of its own` : banner.what);
    put('page-title', field ? `${field.name}: a rule base of the field` : banner.heading);
    // The field view names the document after its rule base.
    if (changed('document title', field ? null : banner.title) && !field) document.title = banner.title;
    const history = field ?? state;
    put('undo', history.past.length === 0, 'disabled');
    put('redo', history.future.length === 0, 'disabled');
    if (changed('file note', state.fileNote?.serial ?? null)) {
      element('file-note').textContent = state.fileNote?.text ?? '';
      // For whoever waits for a file to be taken or refused (the page's tests).
      if (state.fileNote) document.body.dataset.fileNote = String(state.fileNote.serial);
    }
  }

  // The point between the grid points, or the grid point, in its fields and in words.
  function renderBetween(state, relation, between) {
    const at = state.at ?? { s: state.s, d: state.d };
    for (const [id, key] of [['at-speed', 's'], ['at-distance', 'd'], ['at-speed-slider', 's'],
                             ['at-distance-slider', 'd']]) {
      // The field typed in keeps its text: "21." typed on the way to 21.5
      // must not become "21" under the cursor.
      put(id, state.at?.typed?.field === id ? state.at.typed.text : String(at[key]), 'value');
    }
    put('between-text', betweenLines(relation, between).join('\n'));
  }

  // The rule viewer's point: the grid point, or the point between them asked.
  function viewedWhy(state, relation, why, between) {
    if (!state.at) return why;
    const { speed, distance } = relation.axes;
    if (speed.includes(state.at.s) && distance.includes(state.at.d)) {
      return explain(relation, state.at.s, state.at.d, state.b);
    }
    return explainBetweenPoint(relation, between, state.b);
  }

  function renderWords(state, relation, why, viewed) {
    const { s, d, b } = state;
    const { names } = relation;
    put('speed', String(s), 'value');
    put('distance', String(d), 'value');
    put('brake', String(b), 'value');
    put('map-brake', String(b), 'value');
    put('map-brake-value', String(b), 'value');
    put('answer', answerLine(relation, s, d, b), 'value');
    put('answer-whose', `${relation.text === program.text ? 'the program\'s own answer'
      : 'the answer of the rule base in force, as the program writes it,'} at ${names.speed} ${s}, ` +
                        `${names.distance} ${d}, ${names.brake} ${b}`);
    put('why-text', explanationLines(relation, why).join('\n'));
    put('viewer-point', viewed === why ? ''
      : `The rule viewer shows ${names.speed} ${viewed.s}, ${names.distance} ${viewed.d}` +
        (relation.axes.speed.includes(viewed.s) && relation.axes.distance.includes(viewed.d)
          ? ', a grid point.' : ', between the grid points: the rule base alone, which the program does not answer.'));
    viewed.rules.forEach((rule, r) => {
      put(`why-rule-${r + 1}-name`,
          `<b>${rule.name}</b>: ${escapeText(`${names.speed} ${rule.sets.speed.name} ${rule.connective.toUpperCase()} ` +
          `${names.distance} ${rule.sets.distance.name} \u2192 ${names.brake} ${rule.sets.brake.name}`)}; ` +
          `fires ${rule.firing}`, 'innerHTML');
    });
    put('why-aggregate-name',
        `<b>aggregate</b> (${largest(relation)}): Total_Mui = ${viewed.total} at ${escapeText(names.brake)} ${b}` +
        escapeText(viewed.crispText === null ? `; ${viewed.noCrisp}` : `; crisp ${names.brake} ${viewed.crispText}`),
        'innerHTML');
    if (changed('brake shown', b)) {
      for (const shown of document.querySelectorAll('.brake-shown')) shown.textContent = String(b);
    }
    const keys = greyKeys(relation, s, d, b);
    put('map-total-key', keys.total);
    put('map-rule1-key', keys.rule1);
    put('map-difference-description', `The change in the crisp ${names.brake} over ${names.speed} and ` +
        `${names.distance}; at the chosen point, ${names.speed} ${s}, ${names.distance} ${d}, ` +
        (relation.comparison === null ? 'no comparison on another grid.'
          : `${changeText(relation.comparison, relation.pairIndex(s, d), names)}.`));
    for (const [name, text] of Object.entries(chartDescriptions(relation, why, viewed))) {
      put(`${name}-description`, text);
    }
    if (changed('maps table', `${b}`) | changed('maps table relation', relation)) {
      element('maps-table').innerHTML = gridTable(relation, (ts, td) => relation.totalMui.text[relation.index(ts, td, b)],
                                                  `Total_Mui at ${names.brake} ${b}`);
    }
  }

  function renderOptions(state) {
    for (const [id, pressed] of [['whole-brake-range', state.wholeBrakeRange], ['turn-surface', state.turning]]) {
      if (changed(`${id} pressed`, pressed)) element(id).setAttribute('aria-pressed', String(pressed));
    }
    const note = element('address-note');
    if (changed('address note', state.addressNote)) {
      note.hidden = state.addressNote === null;
      note.textContent = state.addressNote === null ? ''
        : `The address could not be read (${state.addressNote}); the program's rule base is shown.`;
    }
    if (state.link && changed('link', state.link.serial)) {
      element('link-status').textContent = state.link.copied ? 'The link to this view is copied.'
        : 'The link could not be copied: it is in the field beside, selected, to copy by hand.';
      element('link-field').hidden = state.link.copied;
      if (!state.link.copied) element('link-field').select();
    }
  }

  // After the rule editor was made anew, the focus to the control nearest
  // the one that went.
  function renderFocus(state) {
    if (!state.focus || !changed('focus', state.focus.serial)) return;
    const { to, rule } = state.focus;
    const editors = element('rule-editors');
    const targets = {
      drop: () => editors.querySelectorAll('.drop-rule')[rule],
      add: () => element('add-rule'),
      rule: () => editors.querySelectorAll('.rule-editor select')[rule * 4],
      set: () => [...editors.querySelectorAll(`fieldset[data-variable="${rule}"] input[type=text]`)].at(-1),
      'add-set': () => editors.querySelector(`fieldset[data-variable="${rule}"] .add-set`),
    };
    const target = (targets[to] ?? (() => editors.querySelector('input')))();
    target?.focus();
  }

  return function render(state, relation) {
    if (changed('figures named', true)) {
      for (const figure of document.querySelectorAll('figure[data-chart]')) nameFigure(figure, figure.dataset.chart);
      put('link-where', location.protocol !== 'file:' ? ''
        : 'This page is opened from a file: a link to it opens only where that file is, on this computer.');
    }
    renderRuleBase(state, relation);
    renderField?.(state);
    // The program's views wait, hidden, while the field view is shown; back
    // from it, the charts take their boxes' widths anew.
    const fieldShown = Boolean(state.field);
    if (changed('field view', fieldShown) && !fieldShown && last.has('address')) charts.relayout();
    if (fieldShown) {
      renderOptions(state);
      return;
    }
    const why = explain(relation, state.s, state.d, state.b);
    const at = state.at ?? { s: state.s, d: state.d };
    const between = relation.explainAt(at.s, at.d);
    const viewed = viewedWhy(state, relation, why, between);
    renderWords(state, relation, why, viewed);
    renderBetween(state, relation, between);
    renderOptions(state);
    charts.show(relation, state, viewed);
    renderFocus(state);
    const link = address(state);
    put('link-field', location.href.split('#')[0] + link, 'value');
    writeAddressAfterPaint(link);
  };

  // The view's address: the rule base only where it is not the program's.
  function address(state) {
    return writeAddress({
      point: [state.s, state.d, state.b], at: state.at && [state.at.s, state.at.d],
      model: state.ruleBase !== program.text ? state.ruleBase : null,
    });
  }
}
