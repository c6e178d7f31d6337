// View and input: the field view's editor of any rule base of the field.
// Per variable (the inputs, then the outputs) its name and range, a chart of
// its sets with each set's handles (field_shapes.js: mouse, touch with the
// page held still, the arrow keys on a focused handle), and per set its
// name, shape and a field for every parameter; a variable or a set added
// and dropped. Then the rules, each a list per variable of its sets and
// "left out" with a NOT box, a weight and AND or OR; and the methods.
//
// It only draws and hears: every change is one action, `field-edit`, whose
// edit the page hands the module (FIELD_API.md), and the module judges it.
// It renders in place: the controls are made anew only where a variable, a
// set or a rule came or went or a set changed shape; otherwise each field is
// written only where what it shows changed (so that what was typed and
// refused stays to be mended), and the focus stays in the field it was in.
// Every text is set as text, never as markup.

import { scaleLinear } from 'd3-scale';
import { select as selectionOf } from 'd3-selection';

import { GRADE_TICKS, clippedGroup, drawAxis, holdTouch, nextGesture, padded, pointerIn } from './chart_frame.js';
import { MEMBERSHIP_SHAPES, VALUE_SHAPES, handlesOf, newParameters, parameterLabels } from './field_shapes.js';
import { SHARED } from './names.js';

const ROLES = ['input', 'output'];
const listOf = (system, role) => (role === 'input' ? system.inputs : system.outputs);
// The methods of a rule base, each offered by the names a FIS file gives it
// (the module's list: Octave's algebraic_* and fuzzylite's probor alike).
const METHODS = [
  { kind: 'and', label: 'AND method' },
  { kind: 'or', label: 'OR method' },
  { kind: 'implication', label: 'implication' },
  { kind: 'aggregation', label: 'aggregation' },
  { kind: 'defuzzification', label: 'defuzzification' },
];
const LEFT_OUT = -1;

const CHART_HEIGHT = 200;
const MARGIN = { top: 12, right: 16, bottom: 42, left: 46 };
// A handle's target, at least 24 px across (chart_sets.js's too).
const HANDLE_REACH = 13;
// Samples of an outline across the chart, besides every handle's place (the corners, sharp).
const OUTLINE_SAMPLES = 241;
// An arrow key moves a handle a hundredth of the axis, with Shift a tenth; a grade by 0.05.
const KEY_STEPS = 100;
const KEY_GRADE = 0.05;

const make = (tag, props = {}) => Object.assign(document.createElement(tag), props);
const svgMake = (tag) => document.createElementNS('http://www.w3.org/2000/svg', tag);
const typedNumber = (text) => (text.trim() === '' ? NaN : Number(text));
const colourOf = (s) => SHARED.ruleColours[s % SHARED.ruleColours.length];
const isValueSet = (set) => VALUE_SHAPES.includes(set.shape);
const idOf = (...parts) => `fe-${parts.join('-')}`;

// A control with its label before it, on one line. Where a row says most of
// the label already (the variable's and the set's names), the label is read
// by screen readers alone and a short word `hint` stands beside the control.
function labelled(id, labelText, control, hint = null) {
  control.id = id;
  const together = make('span', { className: 'point-field' });
  const label = make('label', { htmlFor: id, textContent: labelText });
  together.append(label);
  if (hint !== null) {
    label.className = 'point-label';
  }
  if (hint) {
    const word = make('span', { className: 'point-hint', id: `${id}-hint`, textContent: hint });
    word.setAttribute('aria-hidden', 'true');
    together.append(word);
  }
  together.append(control);
  return together;
}
const textField = (size) => make('input', { type: 'text', spellcheck: false, size, autocomplete: 'off' });
const numberField = () => Object.assign(textField(9), { inputMode: 'decimal' });
const button = (text, onClick) => {
  const made = make('button', { type: 'button', textContent: text });
  made.addEventListener('click', onClick);
  return made;
};
function selectOf(options, onChange) {
  const select = make('select');
  select.append(...options.map(([text, value]) => new Option(text, value)));
  select.addEventListener('change', () => onChange(select.value));
  return select;
}
// The line beside a control where a refusal of its edit is said.
function problemLine(id) {
  const line = make('span', { className: 'set-problem', id });
  line.setAttribute('role', 'status');
  return line;
}

// What makes the controls anew when it changes: the variables, their sets' shapes and counts, the rules' count.
const structureOf = (system) => JSON.stringify([
  system.kind,
  ...ROLES.map((role) => listOf(system, role).map((variable) => variable.sets.map((set) => `${set.shape}:${set.params.length}`))),
  system.rules.length,
]);

// A name not yet among `taken`: `stem` and the first number that makes it so.
function freshName(stem, taken) {
  for (let k = taken.length + 1; ; ++k) if (!taken.includes(`${stem}${k}`)) return `${stem}${k}`;
}

// A parameter a handle moved, kept to DRAG_DIGITS significant digits, or
// to a thousandth of the variable's range where that is finer (a corner at
// 1234.5 of a range of 10): a pointer places no finer than that, and the
// file then says 5.218, not 5.2181815820686204. A decimal of those digits
// is the double nearest it (an integer over a power of ten, each exact).
const DRAG_DIGITS = 4;
function toDragDigits(p, [low, high]) {
  if (p === 0 || !Number.isFinite(p)) return p;
  const ofItself = DRAG_DIGITS - 1 - Math.floor(Math.log10(Math.abs(p)));
  const ofRange = high > low ? DRAG_DIGITS - 1 - Math.floor(Math.log10(high - low)) : ofItself;
  const shift = Math.max(ofItself, ofRange);
  return shift >= 0 ? Math.round(p * 10 ** shift) / 10 ** shift : Math.round(p / 10 ** -shift) * 10 ** -shift;
}

// The editor of one container: what it made, and what it wrote last.
const editors = new WeakMap();

export function renderFieldEditor(container, view, act) {
  let editor = editors.get(container);
  if (!editor) {
    editor = { structure: null, written: new Map(), elements: new Map(), labels: new Map(), charts: [], lastEdit: null,
               refused: null, act: null, view: null, width: null };
    editors.set(container, editor);
    watchWidth(container, editor);
  }
  editor.act = act;
  editor.view = view;
  const { system } = view;
  if (!system) {
    container.replaceChildren();
    editor.structure = null;
    return;
  }
  const structure = structureOf(system);
  if (structure !== editor.structure) {
    const focused = container.contains(document.activeElement) ? document.activeElement.id : null;
    build(container, editor, system);
    indexElements(container, editor);
    editor.width = null;
    editor.structure = structure;
    if (focused) document.getElementById(focused)?.focus();
  }
  show(container, editor, view);
}

// -- making the controls ------------------------------------------------------

// An edit sent to the page, from the control `key`, in the gesture `gesture`
// where a drag sends many: the page may take them back as one.
function edit(editor, key, change, gesture = null) {
  editor.lastEdit = { key, change };
  const action = { type: 'field-edit', edit: change, field: key };
  if (gesture !== null) action.gesture = gesture;
  editor.act(action);
}

function build(container, editor, system) {
  editor.written.clear();
  editor.charts = [];
  const parts = [];
  const name = Object.assign(textField(24), { className: 'name-field' });
  name.addEventListener('change', () => edit(editor, name.id, ['rename', name.value]));
  const head = make('div', { className: 'rule-editor' });
  head.append(labelled(idOf('name'), 'rule base name', name), problemLine(`${idOf('name')}-problem`));
  parts.push(head);
  for (const role of ROLES) {
    listOf(system, role).forEach((variable, v) => parts.push(variableEditor(editor, system, role, v)));
    const add = button(`add an ${role}`, () => {
      const taken = listOf(editor.view.system, role).map((each) => each.name);
      edit(editor, add.id, ['addVariable', role, { name: freshName(role, taken), range: [0, 1] }]);
    });
    add.id = idOf('add', role);
    const line = make('div');
    line.append(add, problemLine(`${add.id}-problem`));
    parts.push(line);
  }
  parts.push(rulesEditor(editor, system), methodsEditor(editor));
  container.replaceChildren(...parts);
}

function variableEditor(editor, system, role, v) {
  const variable = listOf(system, role)[v];
  const key = idOf(role, v);
  const fieldset = make('fieldset', { className: 'variable-editor' });
  fieldset.dataset.role = role;
  fieldset.dataset.variable = String(v);
  fieldset.append(make('legend', { id: `${key}-legend` }));
  const current = () => listOf(editor.view.system, role)[v];
  const name = textField(14);
  name.addEventListener('change', () => edit(editor, name.id, ['renameVariable', role, v, name.value]));
  const from = numberField();
  const to = numberField();
  const ranged = (field) => () => edit(editor, field.id, ['setRange', role, v, [typedNumber(from.value), typedNumber(to.value)]]);
  from.addEventListener('change', ranged(from));
  to.addEventListener('change', ranged(to));
  const drop = button('', () => edit(editor, drop.id, ['dropVariable', role, v]));
  drop.id = `${key}-drop`;
  const head = make('div', { className: 'set-editor' });
  head.append(labelled(`${key}-name`, `${role} ${v + 1} name`, name, 'name'), labelled(`${key}-from`, '', from, 'from'),
              labelled(`${key}-to`, '', to, 'to'), drop, problemLine(`${key}-problem`));
  fieldset.append(head);

  const figure = make('figure');
  figure.dataset.chart = `${key}-sets`;
  const caption = make('figcaption');
  const box = make('div', { className: 'chart' });
  figure.append(caption, box);
  fieldset.append(figure);
  editor.charts.push({ role, v, chart: setsChart(box, editor, role, v), caption });

  variable.sets.forEach((set, s) => fieldset.append(setEditor(editor, system, role, v, s)));

  const shapes = shapesFor(system, role, variable);
  const shape = selectOf(shapes.map((each) => [each, each]), () => {});
  const add = button('', () => {
    const now = current();
    const taken = now.sets.map((each) => each.name);
    edit(editor, add.id, ['setSet', role, v, now.sets.length, newSet(editor.view.system, now, shape.value, freshName('set', taken))]);
  });
  add.id = `${key}-add-set`;
  const adding = make('div', { className: 'set-editor' });
  adding.append(labelled(`${key}-new-shape`, '', shape, 'a new set of shape'), add, problemLine(`${add.id}-problem`));
  fieldset.append(adding);
  return fieldset;
}

// The shapes a set of this variable may take: a value output's values, or the membership shapes.
function shapesFor(system, role, variable) {
  if (role === 'input') return MEMBERSHIP_SHAPES;
  if (system.kind === 'sugeno') return VALUE_SHAPES;
  if (system.kind === 'hybrid' && variable.sets.some(isValueSet)) return VALUE_SHAPES;
  return MEMBERSHIP_SHAPES;
}

// A set of `shape` named `name` for `variable`, about the middle of its range.
function newSet(system, variable, shape, name) {
  const set = { name, shape, params: newParameters(shape, variable.range, system.inputs.length) };
  if (shape === 'function') set.formula = system.inputs.map((input) => input.name).join(' + ') || '0';
  return set;
}

function setEditor(editor, system, role, v, s) {
  const key = idOf(role, v, 'set', s);
  const set = listOf(system, role)[v].sets[s];
  const current = () => listOf(editor.view.system, role)[v].sets[s];
  const changed = (field, change) => edit(editor, field.id, ['setSet', role, v, s, { ...current(), ...change }]);
  const row = make('div', { className: 'set-editor' });
  row.dataset.set = String(s);
  const name = textField(10);
  name.addEventListener('change', () => changed(name, { name: name.value }));
  row.append(labelled(`${key}-name`, '', name, `set ${s + 1}`));
  const shapes = shapesFor(system, role, listOf(system, role)[v]);
  const shape = selectOf([...new Set([...shapes, set.shape])].map((each) => [each, each]), (chosen) => {
    const variable = listOf(editor.view.system, role)[v];
    const { name: kept } = current();
    edit(editor, shape.id, ['setSet', role, v, s, newSet(editor.view.system, variable, chosen, kept)]);
  });
  row.append(labelled(`${key}-shape`, '', shape, ''));
  if (set.shape === 'function') {
    const formula = textField(28);
    formula.addEventListener('change', () => changed(formula, { formula: formula.value }));
    row.append(labelled(`${key}-formula`, '', formula, 'formula'));
  } else {
    const labels = parameterLabels(set.shape, set.params.length, system.inputs.map((input) => input.name));
    set.params.forEach((_, i) => {
      const field = numberField();
      field.addEventListener('change', () => {
        const params = [...current().params];
        params[i] = typedNumber(field.value);
        changed(field, { params });
      });
      row.append(labelled(`${key}-p${i}`, '', field, labels[i] ?? `parameter ${i + 1}`));
    });
  }
  const drop = button('', () => edit(editor, drop.id, ['dropSet', role, v, s]));
  drop.id = `${key}-drop`;
  row.append(drop, problemLine(`${key}-problem`));
  return row;
}

function rulesEditor(editor, system) {
  const fieldset = make('fieldset', { className: 'rules-editor' });
  fieldset.append(make('legend', { textContent: 'the rules: each picks a set of each variable, or leaves it out' }));
  const list = make('div', { className: 'rule-list' });
  const current = (r) => editor.view.system.rules[r];
  system.rules.forEach((rule, r) => {
    const row = make('div', { className: 'rule-editor' });
    row.dataset.rule = String(r);
    row.append(make('span', { className: 'rule-name', textContent: `rule ${r + 1}` }));
    const changed = (field, change) => edit(editor, field.id, ['setRule', r, { ...current(r), ...change }]);
    // One proposition of a side ('antecedent' or 'consequent'), its set or its NOT changed.
    const proposition = (side, v, change) => current(r)[side].map((p, k) => (k === v ? { ...p, ...change } : p));
    const column = (role, side, v) => {
      const key = idOf('rule', r, role, v);
      const pick = make('select');
      pick.addEventListener('change', () => changed(pick, { [side]: proposition(side, v, { set: Number(pick.value) }) }));
      const not = make('input', { type: 'checkbox' });
      not.addEventListener('change', () => changed(not, { [side]: proposition(side, v, { not: not.checked }) }));
      // The hedges the module knows, by its names; '' for none.
      const hedge = selectOf(editor.view.hedges.map((name) => [name || 'no hedge', name]),
                             (value) => changed(hedge, { [side]: proposition(side, v, { hedge: value }) }));
      row.append(labelled(key, '', pick, listOf(system, role)[v].name), labelled(`${key}-not`, '', not, 'NOT'),
                 labelled(`${key}-hedge`, '', hedge, 'hedge'));
    };
    system.inputs.forEach((_, v) => {
      column('input', 'antecedent', v);
      if (v === 0 && system.inputs.length > 1) {
        const connective = selectOf([['AND', 'and'], ['OR', 'or']], (value) => changed(connective, { connective: value }));
        row.append(labelled(idOf('rule', r, 'connective'), `rule ${r + 1} AND or OR`, connective, ''));
      }
    });
    row.append(make('span', { className: 'rule-then', textContent: 'then' }));
    system.outputs.forEach((_, v) => column('output', 'consequent', v));
    const weight = numberField();
    weight.size = 5;
    weight.addEventListener('change', () => changed(weight, { weight: typedNumber(weight.value) }));
    row.append(labelled(idOf('rule', r, 'weight'), `rule ${r + 1} weight`, weight, 'weight'));
    const drop = button(`drop rule ${r + 1}`, () => edit(editor, drop.id, ['dropRule', r]));
    drop.id = idOf('rule', r, 'drop');
    row.append(drop, problemLine(idOf('rule', r, 'problem')));
    list.append(row);
  });
  const add = button('add a rule', () => {
    const now = editor.view.system;
    const first = (variables) => variables.map(() => ({ set: 0, not: false, hedge: '' }));
    edit(editor, add.id, ['setRule', now.rules.length,
                          { antecedent: first(now.inputs), consequent: first(now.outputs), weight: 1, connective: 'and' }]);
  });
  add.id = idOf('add', 'rule');
  fieldset.append(list, add, problemLine(`${add.id}-problem`));
  return fieldset;
}

function methodsEditor(editor) {
  const fieldset = make('fieldset', { className: 'methods-editor' });
  fieldset.append(make('legend', { textContent: 'the methods' }));
  for (const { kind, label } of METHODS) {
    const names = editor.view.methodNames[kind];
    const select = selectOf(names.map((name) => [name, name]), (name) => edit(editor, select.id, ['setMethod', kind, name]));
    fieldset.append(labelled(idOf('method', kind), label, select));
  }
  fieldset.append(problemLine(`${idOf('method')}-problem`));
  return fieldset;
}

// -- showing the system in force ------------------------------------------------

// Writes `value` into `control`'s `property` where it differs from what was
// written there last; `value` may be a function of `from`, called only where
// `from` differs (a number's text, asked of the module only when the number changes).
function write(editor, control, property, value, from = value) {
  if (!control) return;
  let memo = editor.written.get(control);
  if (!memo) editor.written.set(control, (memo = {}));
  if (property in memo && memo[property] === from) return;
  memo[property] = from;
  control[property] = typeof value === 'function' ? value() : value;
}
// What was written into the control `id` forgotten: it is written anew.
const forgetWritten = (editor, id) => editor.written.delete(editor.elements.get(id));

// Every control, line and hint of the editor by id, and every label by its control's id, found once a build.
function indexElements(container, editor) {
  editor.elements = new Map([...container.querySelectorAll('[id]')].map((element) => [element.id, element]));
  editor.labels = new Map([...container.querySelectorAll('label[for]')].map((label) => [label.htmlFor, label]));
}

function show(container, editor, view) {
  const { system } = view;
  const number = (x) => view.numberText(x);
  const field = (id) => editor.elements.get(id);
  // A number field shows the number's text, made only where the number changed.
  const numberInto = (id, x) => write(editor, field(id), 'value', () => number(x), x);
  forgetRefused(container, editor, view);
  const labelText = (id, text) => write(editor, editor.labels.get(id), 'textContent', text);
  write(editor, field(idOf('name')), 'value', system.name);
  for (const role of ROLES) {
    const variables = listOf(system, role);
    variables.forEach((variable, v) => {
      const key = idOf(role, v);
      const named = variable.name;
      const count = variable.sets.length;
      write(editor, field(`${key}-legend`), 'textContent', () => `${role} ${v + 1}, ${named}: ${count} set${count === 1 ? '' : 's'} ` +
            `over ${number(variable.range[0])} to ${number(variable.range[1])}`, `${named}:${count}:${variable.range}`);
      write(editor, field(`${key}-name`), 'value', named);
      numberInto(`${key}-from`, variable.range[0]);
      numberInto(`${key}-to`, variable.range[1]);
      labelText(`${key}-from`, `${named} from`);
      labelText(`${key}-to`, `${named} to`);
      write(editor, field(`${key}-drop`), 'textContent', `drop ${named}`);
      write(editor, field(`${key}-drop`), 'disabled', variables.length === 1);
      write(editor, field(`${key}-add-set`), 'textContent', `add a set to ${named}`);
      labelText(`${key}-new-shape`, `new ${named} set's shape`);
      variable.sets.forEach((set, s) => {
        const setKey = idOf(role, v, 'set', s);
        const words = `${named} ${set.name}`;
        write(editor, field(`${setKey}-name`), 'value', set.name);
        labelText(`${setKey}-name`, `${named} set ${s + 1} name`);
        write(editor, field(`${setKey}-shape`), 'value', set.shape);
        labelText(`${setKey}-shape`, `${words} shape`);
        if (set.shape === 'function') {
          write(editor, field(`${setKey}-formula`), 'value', set.formula ?? '');
          labelText(`${setKey}-formula`, `${words} formula`);
        }
        const labels = parameterLabels(set.shape, set.params.length, system.inputs.map((input) => input.name));
        set.params.forEach((p, i) => {
          numberInto(`${setKey}-p${i}`, p);
          const parameter = labels[i] ?? `parameter ${i + 1}`;
          labelText(`${setKey}-p${i}`, `${words} ${parameter}`);
          write(editor, field(`${setKey}-p${i}-hint`), 'textContent', parameter);
        });
        const picked = system.rules.filter((rule) => (role === 'input' ? rule.antecedent : rule.consequent)[v]?.set === s);
        const drop = field(`${setKey}-drop`);
        write(editor, drop, 'textContent', `drop ${words}`);
        write(editor, drop, 'title', picked.length > 0 ? `${picked.length} rule${picked.length === 1 ? ' picks' : 's pick'} it` : '');
      });
    });
  }
  showRules(container, editor, system, labelText, field);
  for (const { kind } of METHODS) {
    // A name of the file's that the lists lack is offered too, so that the list shows it.
    const select = field(idOf('method', kind));
    const name = system.methods[kind] ?? '';
    if (name && ![...select.options].some((option) => option.value === name)) select.append(new Option(name, name));
    write(editor, select, 'value', name);
  }
  showCharts(container, editor, view);
  showRefusal(container, editor, view);
}

// The charts at the editor's width, which is read only after a build or a
// re-laid page: a read after the page's views have written would make the
// browser lay the page out there and then.
function showCharts(container, editor, view) {
  editor.width ??= container.clientWidth;
  for (const entry of editor.charts) {
    const variable = listOf(view.system, entry.role)[entry.v];
    write(editor, entry.caption, 'textContent', `the ${variable.name} sets`);
    entry.chart.show(view, variable, editor.width, `the ${variable.name} sets`);
  }
}

// A container re-laid to another width: its charts drawn for it in the next frame.
function watchWidth(container, editor) {
  let pending = false;
  new ResizeObserver(() => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const width = container.clientWidth;
      if (width === editor.width || !editor.view?.system || editor.structure === null) return;
      editor.width = width;
      showCharts(container, editor, editor.view);
    });
  }).observe(container);
}

function showRules(container, editor, system, labelText, field) {
  system.rules.forEach((rule, r) => {
    const sides = [['input', 'antecedent', system.inputs], ['output', 'consequent', system.outputs]];
    for (const [role, side, variables] of sides) {
      variables.forEach((variable, v) => {
        const key = idOf('rule', r, role, v);
        const pick = field(key);
        const options = [...variable.sets.map((set, s) => [set.name, String(s)]), ['left out', String(LEFT_OUT)]];
        const optionsText = options.map(([text]) => text).join('\n');
        // The options made anew where the sets' names changed, and with them the choice shown.
        if (editor.written.get(pick)?.options !== optionsText) {
          editor.written.set(pick, { options: optionsText });
          pick.replaceChildren(...options.map(([text, value]) => new Option(text, value)));
        }
        const proposition = rule[side][v] ?? { set: LEFT_OUT, not: false, hedge: '' };
        write(editor, pick, 'value', String(proposition.set));
        write(editor, field(`${key}-not`), 'checked', Boolean(proposition.not));
        write(editor, field(`${key}-hedge`), 'value', proposition.hedge ?? '');
        const said = `${role === 'input' && v === 0 ? 'if ' : ''}${variable.name}`;
        labelText(key, `rule ${r + 1} ${said}`);
        write(editor, field(`${key}-hint`), 'textContent', said);
        labelText(`${key}-not`, `rule ${r + 1} NOT ${variable.name}`);
        labelText(`${key}-hedge`, `rule ${r + 1} hedge ${variable.name}`);
      });
    }
    write(editor, field(idOf('rule', r, 'connective')), 'value', rule.connective);
    write(editor, field(idOf('rule', r, 'weight')), 'value', editor.view.numberText(rule.weight));
    write(editor, field(idOf('rule', r, 'drop')), 'disabled', system.rules.length === 1);
  });
}

// The refusal of the last edit, beside the control it came from: the
// page's state keeps the module's words; the line of every other control is empty.
function showRefusal(container, editor, view) {
  const message = refusalOf(view.state);
  const from = refusedControl(editor, view);
  const line = from ? lineFor(container, editor.elements.get(from)) : null;
  for (const each of container.querySelectorAll('.set-problem')) {
    const text = each === line ? message : '';
    if (each.textContent !== text) each.textContent = text;
  }
  for (const control of container.querySelectorAll('[aria-invalid]')) {
    if (control.id !== from) {
      control.removeAttribute('aria-invalid');
      control.removeAttribute('aria-describedby');
    }
  }
  const control = from ? editor.elements.get(from) : null;
  if (control && line) {
    control.setAttribute('aria-invalid', 'true');
    control.setAttribute('aria-describedby', line.id);
  }
}
// The control whose edit the state says was refused, by id, or null.
function refusedControl(editor, view) {
  return refusalOf(view.state) ? (refusalField(view.state) ?? editor.lastEdit?.key ?? null) : null;
}

// A text field refused keeps what was typed, to be mended, until the
// refusal is gone; then, and at once for a list or a box (what they show
// is no text to mend), it is written the rule base in force again.
function forgetRefused(container, editor, view) {
  const now = refusedControl(editor, view);
  if (editor.refused && editor.refused !== now) forgetWritten(editor, editor.refused);
  const control = now ? editor.elements.get(now) : null;
  if (control && (control.tagName === 'SELECT' || control.type === 'checkbox')) forgetWritten(editor, now);
  editor.refused = now;
}

// The state's words of the last edit refused (field_state.js `problem`), or ''.
const refusalOf = (state) => state?.problem?.message ?? '';
// The control the refusal is of, where the state names it; else the one that sent the last edit.
const refusalField = (state) => state?.problem?.field ?? null;
// The problem line nearest `control`: its row's, else its fieldset's.
function lineFor(container, control) {
  if (!control) return null;
  for (let node = control.parentElement; node && node !== container; node = node.parentElement) {
    const line = [...node.children].find((child) => child.classList?.contains('set-problem'));
    if (line) return line;
  }
  return null;
}

// -- the sets' chart ----------------------------------------------------------

// The chart of one variable's sets: each set's outline as the module grades
// it, a value output's constants as spikes at grade 1, and each set's
// handles. Drawn anew where the variable or the width changed; the svg and
// the handles stay, so that a drag's pointer and a key's focus stay too.
function setsChart(box, editor, role, v) {
  const svg = svgMake('svg');
  svg.setAttribute('font-family', 'system-ui, "Segoe UI", Roboto, "DejaVu Sans", sans-serif');
  svg.setAttribute('font-size', '12');
  svg.setAttribute('role', 'group');
  box.append(svg);
  let drawn = null;
  let dragging = null;

  function scales(variable, width) {
    const x = scaleLinear(padded(variable.range), [MARGIN.left, width - MARGIN.right]);
    const y = scaleLinear([-0.05, 1.08], [CHART_HEIGHT - MARGIN.bottom, MARGIN.top]);
    return { x, y };
  }

  function drawAxes(variable, width, { x, y }) {
    for (const old of svg.querySelectorAll('g.axis, defs, g.outlines')) old.remove();
    svg.setAttribute('viewBox', `0 0 ${width} ${CHART_HEIGHT}`);
    svg.setAttribute('width', width);
    svg.setAttribute('height', CHART_HEIGHT);
    const selection = selectionOf(svg);
    const [low, high] = variable.range;
    const ticks = x.ticks(Math.max(2, Math.floor((width - 60) / 70))).filter((t) => t >= low && t <= high);
    drawAxis(selection, { side: 'bottom', scale: x, values: ticks, title: variable.name, at: [0, CHART_HEIGHT - MARGIN.bottom],
                          length: width - MARGIN.right + MARGIN.left });
    drawAxis(selection, { side: 'left', scale: y, values: GRADE_TICKS, title: 'grade', at: [MARGIN.left, 0],
                          length: CHART_HEIGHT - MARGIN.bottom + MARGIN.top });
    const [left, right] = x.range();
    return clippedGroup(selection, selection, { left, right, top: 0, bottom: y(0) + 3 }).attr('class', 'outlines').node();
  }

  function show(view, variable, containerWidth, title) {
    // The chart is a group of controls, its handles, named as its caption.
    if (svg.getAttribute('aria-label') !== title) svg.setAttribute('aria-label', title);
    const width = Math.max(300, Math.min(1200, Math.round(containerWidth || 600) - 24));
    const key = JSON.stringify([variable, width]);
    if (drawn && drawn.key === key) return;
    const sc = scales(variable, width);
    const outlines = drawn && drawn.width === width && drawn.range === variable.range.join() && drawn.name === variable.name
      ? drawn.outlines : drawAxes(variable, width, sc);
    const grades = view.grades ?? view.field?.grades;
    // The sets drawn over the variable's range alone: the axis's padding beyond it is no part of the variable.
    const [low, high] = variable.range;
    const across = Array.from({ length: OUTLINE_SAMPLES }, (_, k) => low + ((high - low) * k) / (OUTLINE_SAMPLES - 1));
    const paths = variable.sets.map((set, s) => {
      if (isValueSet(set)) {
        if (set.shape !== 'constant') return '';
        const at = sc.x(set.params[0]).toFixed(1);
        return `M${at},${sc.y(0).toFixed(1)}L${at},${sc.y(1).toFixed(1)}`;
      }
      const handleXs = handlesOf(set.shape, set.params).map((h) => h.at(set.params)[0]).filter((t) => t > low && t < high);
      const xs = [...across, ...handleXs].sort((a, b) => a - b);
      const ys = grades ? Array.from(grades(role, v, s, xs)) : [];
      return 'M' + xs.map((t, k) => `${sc.x(t).toFixed(1)},${sc.y(Number.isFinite(ys[k]) ? ys[k] : 0).toFixed(1)}`).join('L');
    });
    // One path per set, made or let go to match the sets.
    while (outlines.children.length > variable.sets.length) outlines.lastChild.remove();
    while (outlines.children.length < variable.sets.length) {
      const path = svgMake('path');
      path.setAttribute('fill', 'none');
      path.setAttribute('stroke-width', '2.5');
      outlines.append(path);
    }
    paths.forEach((d, s) => {
      const path = outlines.children[s];
      path.setAttribute('d', d);
      path.setAttribute('stroke', colourOf(s));
    });
    let layer = svg.querySelector('g.shapelayer');
    if (!layer) {
      layer = svgMake('g');
      layer.setAttribute('class', 'shapelayer');
    }
    // Above the axes drawn anew; moved only then, for a move takes the focus from a handle.
    if (svg.lastChild !== layer) svg.append(layer);
    placeHandles(layer, variable, sc);
    drawn = { key, width, range: variable.range.join(), name: variable.name, outlines, scales: sc, variable };
  }

  // Each set's handles, kept where their count stands, moved to their places.
  function placeHandles(layer, variable, sc) {
    const wanted = [];
    variable.sets.forEach((set, s) => handlesOf(set.shape, set.params).forEach((handle, k) => wanted.push({ s, k, handle, set })));
    while (layer.children.length > wanted.length) layer.lastChild.remove();
    while (layer.children.length < wanted.length) layer.append(makeHandle());
    const [low, high] = sc.x.domain();
    wanted.forEach(({ s, k, handle, set }, n) => {
      const node = layer.children[n];
      const [hx, hy] = handle.at(set.params);
      const gradeY = handle.exact ? hy : 1 - 0.5 * (1 - hy);
      node.dataset.set = String(s);
      node.dataset.handle = String(k);
      node.setAttribute('transform', `translate(${sc.x(hx).toFixed(1)},${sc.y(gradeY).toFixed(1)})`);
      node.style.display = hx >= low && hx <= high && Number.isFinite(hx) ? '' : 'none';
      node.firstChild.setAttribute('stroke', colourOf(s));
      node.setAttribute('aria-label', `${variable.name} ${set.name} ${handle.label}`);
      node.setAttribute('aria-valuenow', String(hx));
      node.setAttribute('aria-valuetext', `${editor.view.numberText(hx)}${handle.vertical ? `, grade ${editor.view.numberText(hy)}` : ''}`);
      node.setAttribute('aria-valuemin', String(low));
      node.setAttribute('aria-valuemax', String(high));
    });
  }

  function makeHandle() {
    const node = svgMake('g');
    node.setAttribute('class', 'handle');
    node.setAttribute('tabindex', '0');
    node.setAttribute('role', 'slider');
    const mark = svgMake('path');
    mark.setAttribute('d', 'M0,-6L6,0L0,6L-6,0Z');
    mark.setAttribute('fill', '#fff');
    mark.setAttribute('stroke-width', '2');
    const reach = svgMake('circle');
    reach.setAttribute('r', String(HANDLE_REACH));
    reach.setAttribute('fill', 'transparent');
    node.append(mark, reach);
    node.addEventListener('pointerdown', (event) => startDrag(event, node));
    node.addEventListener('keydown', (event) => keyed(event, node));
    holdTouch(node);
    return node;
  }

  // The handle of `node` as it now stands: its set, its handle, the variable.
  function handleAt(node) {
    const variable = drawn.variable;
    const s = Number(node.dataset.set);
    const set = variable.sets[s];
    return { s, set, handle: handlesOf(set.shape, set.params)[Number(node.dataset.handle)], variable };
  }

  // The set moved by handle `node` to (x, y), sent as the set's new parameters.
  function moveTo(node, x, y, gesture) {
    const { s, set, handle, variable } = handleAt(node);
    const moved = handle.to(set.params, x, y, variable.range);
    const params = moved.map((p, i) => (p === set.params[i] ? p : toDragDigits(p, variable.range)));
    if (params.every((p, i) => p === set.params[i])) return;
    edit(editor, idOf(role, v, 'set', s, `p${handle.moves[0]}`), ['setSet', role, v, s, { ...set, params }], gesture);
  }

  // A drag: the pointer held by the svg, which stays as the chart follows;
  // each move sends the set as moved, one gesture from press to release.
  function startDrag(event, node) {
    if (event.button !== 0 && event.pointerType === 'mouse') return;
    event.preventDefault();
    node.focus({ preventScroll: true });
    svg.setPointerCapture?.(event.pointerId);
    dragging = { node, gesture: nextGesture() };
    const move = (moved) => {
      if (!dragging) return;
      const [px, py] = pointerIn(svg, moved);
      const { x, y } = drawn.scales;
      const [low, high] = x.domain();
      const atX = Math.min(Math.max(x.invert(px), low), high);
      const atY = Math.min(Math.max(y.invert(py), 0), 1);
      // The handle's node is found afresh: the chart may have made its handles anew.
      const current = svg.querySelector(`g.handle[data-set="${dragging.node.dataset.set}"][data-handle="${dragging.node.dataset.handle}"]`);
      if (current) moveTo(current, atX, atY, dragging.gesture);
    };
    const end = () => {
      dragging = null;
      svg.removeEventListener('pointermove', move);
      svg.removeEventListener('pointerup', end);
      svg.removeEventListener('pointercancel', end);
    };
    svg.addEventListener('pointermove', move);
    svg.addEventListener('pointerup', end);
    svg.addEventListener('pointercancel', end);
  }

  function keyed(event, node) {
    const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowDown: [0, -1], ArrowUp: [0, 1] }[event.key];
    if (!steps) return;
    const { set, handle, variable } = handleAt(node);
    if (steps[1] !== 0 && !handle.vertical) return;
    event.preventDefault();
    const [hx, hy] = handle.at(set.params);
    const step = ((variable.range[1] - variable.range[0]) / KEY_STEPS) * (event.shiftKey ? 10 : 1);
    moveTo(node, hx + steps[0] * step, Math.min(Math.max(hy + steps[1] * KEY_GRADE, 0), 1), null);
  }

  return { show };
}
