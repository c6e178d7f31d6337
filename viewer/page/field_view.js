// The field view: a rule base of the field (any inputs, outputs, shapes,
// kinds and methods) in its own section, #field, in place of the program's
// sections. renderField(state) brings it to the state: the query's fields
// and answer, the rule viewer, the words, the map and surface of two
// chosen inputs, the sampling, and the editor (field_editor.js). Like the
// page's render it reads nothing from the page to decide, and writes only
// what differs from what it wrote last.

import { crispColouring, makeMapChart } from './chart_maps.js';
import { makeSurfaceChart } from './chart_surface.js';
import { makeFieldLineChart, makeFieldRuleViewer, spread } from './field_charts.js';
import { renderFieldEditor } from './field_editor.js';
import { answerLine, explanationLines, isValueOutput, NO_RULE_FIRES, readersWords } from './field_words.js';
import { makeWritten } from './written.js';

const element = (id) => document.getElementById(id);
// The program's sections, and the parts of others, that the field view hides.
const PROGRAM_SECTIONS = ['query', 'sets', 'maps', 'surface', 'downloads'];
// The samples of each of the map's and surface's inputs.
export const SURFACE_COUNT = 41;
// The samples of the line of a rule base of one input.
const LINE_COUNT = 101;

const nearest = (values, v) => values.reduce((best, x) => (Math.abs(x - v) < Math.abs(best - v) ? x : best));

// The map's and the surface's grid in the shape that the program's map and
// surface charts draw: the two inputs in the places of the first and second
// input, the output in that of the output.
export function surfaceRelation(system, grid, { x, y, output }, numberText) {
  const xs = Array.from(grid.xs);
  const ys = Array.from(grid.ys);
  const values = Array.from(grid.values, (v) => (Number.isNaN(v) ? null : v));
  return {
    names: { speed: system.inputs[x].name, distance: system.inputs[y].name, brake: system.outputs[output].name },
    axes: { speed: xs, distance: ys, brake: system.outputs[output].range },
    crisp: { values, text: values.map((v) => (v === null ? null : numberText(v))), noCrisp: values.map(() => NO_RULE_FIRES) },
    pairIndex: (s, d) => xs.indexOf(s) * ys.length + ys.indexOf(d),
    numberText,
  };
}

// Each sampling's words beside its select, whose options give its name alone.
const SAMPLING_CHOICES = {
  sum: 'the commercial toolbox\'s and the program\'s plain sums',
  octave: 'Octave\'s toolkit\'s, the ends weighed by half',
  fuzzylite: 'fuzzylite\'s, the middles of equal slices',
};

// `fieldHost`: field_state.js makeFieldHost(); `numberText`: the module's
// modelNumberText; `act(name, ...args)`: an action on the page's state.
export function makeFieldView({ fieldHost, numberText, act }) {
  const { field } = fieldHost;
  // The methods' names, the module's own, once.
  const methodNames = field.methodNames();
  const hedges = field.hedges();
  const { last, changed, put } = makeWritten();
  let serial = 0;
  // The module's explanation; where it has no room for one (an edit made the
  // rules too many for the samples), the crisp values alone.
  const explain = (system, point, sampling) => {
    try {
      return field.explain(point, sampling);
    } catch {
      return {
        unexplained: true, crisp: field.evaluate(point, sampling),
        rules: system.rules.map(() => ({ grades: system.inputs.map(() => NaN), firing: NaN, outputs: [] })),
        outputs: system.outputs.map(() => ({ positions: new Float64Array(0), aggregate: new Float64Array(0) })),
      };
    }
  };

  const viewer = makeFieldRuleViewer(element('field-rules'), { onPoint: (v, value) => act('fieldPoint', v, value) });
  const chooseOnMap = ({ s, d }) => {
    act('fieldPoint', lastSurface.x, s);
    act('fieldPoint', lastSurface.y, d);
  };
  let lastSurface = { x: 0, y: 1 };
  let lastTurning = false;
  const map = makeMapChart(element('field-map'), {
    title: (names) => `${names.brake} over ${names.speed} and ${names.distance}, as a map`, file: 'field-map',
    colouring: (relation) => crispColouring(relation, false), onChoose: chooseOnMap,
    hover: (s, d, text, key, names) => `${names.speed} ${s}, ${names.distance} ${d}: ${names.brake} ${text}`,
  });
  const surface = makeSurfaceChart(element('field-surface'), { onChoose: chooseOnMap, labelsApart: true });
  const line = makeFieldLineChart(element('field-line'));

  element('field-sampling').addEventListener('change', (event) => act('fieldSampling', event.target.value));
  element('field-turn-surface').addEventListener('click', () => act('fieldTurning', !lastTurning));
  // Taken once typed (on Enter or leaving the field), not at each key: a
  // count on the way to a large one would each make the map and surface anew.
  element('field-samples').addEventListener('change', (event) => act('fieldSamples', event.target.value));
  for (const [id, key] of [['field-map-x', 'x'], ['field-map-y', 'y'], ['field-map-output', 'output']]) {
    element(id).addEventListener('change', (event) => act('fieldSurface', { [key]: Number(event.target.value) }));
  }
  element('field-inputs').addEventListener('input', (event) => {
    const v = Number(event.target.dataset.input);
    if (Number.isInteger(v)) act('fieldPoint', v, event.target.value);
  });

  // The query's fields, made anew for other inputs: a number field per input, labelled with its name.
  function makeInputs(system) {
    element('field-inputs').replaceChildren(...system.inputs.map((input, v) => {
      const span = document.createElement('span');
      span.className = 'point-field';
      const label = document.createElement('label');
      label.htmlFor = `field-input-${v}`;
      label.textContent = input.name;
      const field = document.createElement('input');
      Object.assign(field, { id: `field-input-${v}`, type: 'number', step: 'any', min: String(input.range[0]),
                             max: String(input.range[1]) });
      field.dataset.input = String(v);
      const limits = document.createElement('span');
      limits.className = 'field-limits';
      limits.textContent = `${numberText(input.range[0])} to ${numberText(input.range[1])}`;
      span.append(label, ' ', field, ' ', limits);
      return span;
    }));
    for (let v = 0; v < system.inputs.length; ++v) last.delete(`field-input-${v}.value`);
  }

  const options = (list) => list.map((variable, k) => new Option(variable.name, String(k)));

  // The map and the surface, or for one input its line; the grid evaluated anew only where it changes.
  let grid = null;
  // A one-input rule base has a line where the others have a map and a surface.
  function showChartsOf(system) {
    const one = system.inputs.length === 1;
    put('field-map-figure', one, 'hidden');
    put('field-surface-figure', one, 'hidden');
    put('field-line-figure', !one, 'hidden');
    put('field-map-x-choice', one, 'hidden');
    put('field-map-y-choice', one, 'hidden');
  }

  function renderSurface(state, system, sampling, widths) {
    const { surface: chosen, point } = state.field;
    lastSurface = chosen;
    const one = system.inputs.length === 1;
    put('field-map-title', one ? 'The output over its input' : 'Two inputs and an output');
    // The point's other inputs hold the grid where they do not change.
    const held = point.map((p, v) => (v === chosen.x || v === chosen.y ? null : p));
    const key = JSON.stringify([state.field.text, chosen, held, sampling]);
    const names = system.inputs.map((input) => input.name);
    const output = system.outputs[chosen.output];
    put('field-map-name', `${output.name} as a map`);
    put('field-line-name', `${output.name} over ${names[0]}`);
    put('field-map-note', one ? `${output.name} over ${names[0]}.`
      : `${output.name} over ${names[chosen.x]} and ${names[chosen.y]}` +
        (system.inputs.length > 2 ? `, the other inputs at the query's values (${held.map((p, v) => (p === null ? null
          : `${names[v]} ${numberText(p)}`)).filter(Boolean).join(', ')})` : '') +
        `; ${SURFACE_COUNT} \u00d7 ${SURFACE_COUNT} points. Click or tap a cell to ask the query there.`);
    // Each chart's number at the point, to be read as text too.
    const answer = (value) => (Number.isNaN(value) ? NO_RULE_FIRES : numberText(value));
    const here = field.evaluate(point, sampling)[chosen.output];
    if (one) {
      put('field-line-description', `${output.name} over ${names[0]} from ${numberText(system.inputs[0].range[0])} to ` +
        `${numberText(system.inputs[0].range[1])}; at ${names[0]} ${numberText(point[0])}, ${output.name} ${answer(here)}.`);
      if (changed('field line', `${key}|${point[0]}`)) {
        const xs = spread(system.inputs[0].range, LINE_COUNT);
        const values = Array.from(xs, (x) => field.evaluate([x], sampling)[chosen.output]);
        line.show({ xs: Array.from(xs), values, inputName: names[0], outputName: output.name, range: output.range,
                    point: point[0], width: widths.line });
      }
      return;
    }
    if (!grid || grid.key !== key) {
      const made = field.surface({ x: chosen.x, y: chosen.y, output: chosen.output, point, count: SURFACE_COUNT, ...sampling });
      grid = { key, relation: surfaceRelation(system, made, chosen, numberText) };
    }
    const { relation } = grid;
    const at = { s: point[chosen.x], d: point[chosen.y] };
    const where = `at ${names[chosen.x]} ${numberText(at.s)}, ${names[chosen.y]} ${numberText(at.d)}, ${output.name} ${answer(here)}`;
    put('field-map-description', `${output.name} over ${names[chosen.x]} and ${names[chosen.y]}, a colour per point; ${where}.`);
    put('field-surface-description', `${output.name} over ${names[chosen.x]} and ${names[chosen.y]}, as a height; ${where}.`);
    map.show(relation, { ...at, key: 'occurring' }, widths.map);
    lastTurning = state.field.turning;
    if (changed('field turning', lastTurning)) element('field-turn-surface').setAttribute('aria-pressed', String(lastTurning));
    surface.show(relation, { s: nearest(relation.axes.speed, at.s), d: nearest(relation.axes.distance, at.d),
                             whole: false, turning: lastTurning }, widths.surface);
  }

  return function renderField(state) {
    const shown = state.field !== null;
    if (changed('field shown', shown)) {
      element('field').hidden = !shown;
      for (const id of PROGRAM_SECTIONS) element(id).hidden = shown;
      for (const part of document.querySelectorAll('.program-only')) part.hidden = shown;
      // Shown again, it names the document anew.
      last.delete('field system');
    }
    if (!shown) return;
    const { text, point, typed } = state.field;
    fieldHost.hold(text);
    const system = fieldHost.system();
    showChartsOf(system);
    // The charts' widths, read before the words are written: read after, each
    // would make the browser lay the page out there and then.
    const widths = { line: element('field-line').clientWidth, map: element('field-map').clientWidth,
                     surface: element('field-surface').clientWidth };
    const sampling = { sampling: state.field.sampling, samples: state.field.samples };
    if (changed('field system', text)) {
      document.title = `${system.name}: ${system.inputs.map((i) => i.name).join(', ')} \u2192 ` +
        `${system.outputs.map((o) => o.name).join(', ')}`;
      put('field-title', `${state.field.name}: ${system.name}`);
      put('field-summary', `A ${system.kind} rule base of ${system.inputs.length} input${system.inputs.length === 1 ? '' : 's'} ` +
        `(${system.inputs.map((i) => i.name).join(', ')}), ${system.outputs.length} output${system.outputs.length === 1 ? '' : 's'} ` +
        `(${system.outputs.map((o) => o.name).join(', ')}) and ${system.rules.length} rule${system.rules.length === 1 ? '' : 's'}, ` +
        'computed by the program\'s own code for the field\'s rule bases.');
      put('field-save', `save the rule base as ${state.field.name}`);
      put('field-readers', readersWords({ octave: field.octaveRefusals(), fuzzylite: field.fuzzyliteRefusals() }));
      if (changed('field inputs', JSON.stringify(system.inputs.map((i) => [i.name, i.range])))) makeInputs(system);
      const choices = JSON.stringify([system.inputs.map((i) => i.name), system.outputs.map((o) => o.name)]);
      if (changed('field map choices', choices)) {
        element('field-map-x').replaceChildren(...options(system.inputs));
        element('field-map-y').replaceChildren(...options(system.inputs));
        element('field-map-output').replaceChildren(...options(system.outputs));
        for (const id of ['field-map-x', 'field-map-y', 'field-map-output']) last.delete(`${id}.value`);
      }
    }
    put('field-sampling', state.field.sampling, 'value');
    put('field-sampling-words', SAMPLING_CHOICES[state.field.sampling] ?? '');
    put('field-samples', state.field.samplesTyped?.text ?? String(state.field.samples), 'value');
    put('field-samples-problem', state.field.samplesTyped?.message ?? '');
    system.inputs.forEach((input, v) => {
      // The field typed in keeps what it holds: "-" typed on the way to -2, which a
      // number field gives as no value, must not be cleared under the cursor.
      if (typed?.v === v) last.delete(`field-input-${v}.value`);
      else put(`field-input-${v}`, numberText(point[v]), 'value');
    });
    put('field-input-problem', typed?.message ?? '');
    put('field-map-x', String(state.field.surface.x), 'value');
    put('field-map-y', String(state.field.surface.y), 'value');
    put('field-map-output', String(state.field.surface.output), 'value');

    const explanation = explain(system, point, sampling);
    put('field-answer', system.outputs.map((output, o) => answerLine(output, explanation.crisp[o], numberText)).join('\n'));
    put('field-why', explanation.unexplained
      ? `The page has no room to explain ${system.rules.length} rules at ${sampling.samples} samples of each output: fewer samples explain them.`
      : explanationLines({ system, explanation, point, ...sampling, numberText }).join('\n'));
    viewer.show({ system, key: { text, sampling: state.field.sampling }, explanation, point, numberText, isValueOutput,
                  grades: (role, v, s, xs) => field.grades(role, v, s, xs, sampling) });
    renderSurface(state, system, sampling, widths);
    renderFieldEditor(element('field-editor'), { system, explanation, state: state.field, numberText, methodNames, hedges,
                                                 grades: (role, v, s, xs) => field.grades(role, v, s, xs) },
                      (action) => act('dispatch', action));
    // For whoever waits for the field view (the page's tests): it shows this state.
    document.body.dataset.fieldDrawn = String(++serial);
  };
}
