// state.js in Node: the page's state and the actions that alone change it,
// over the module the build makes, as the page wires them (main.js). Each
// expected rule base is the oracle's evaluation of the program's rules with
// one set moved; names, grids and sets are the oracle's reading of the header.
//
//   node --test test/state.test.mjs   (from the build's viewer folder)

import { test, before } from 'node:test';
import assert from 'node:assert/strict';

import { readAddress, writeAddress } from '../page/address.js';
import { initialState, makeActions } from '../page/state.js';
import { PROGRAM, between, host, movedRules, oracle, step } from './program.mjs';

let model;
let actions;
let start;
const relationFor = (text) => model.relation(text);
before(async () => {
  model = await host();
  actions = makeActions(model, relationFor);
  start = initialState(relationFor(model.programText), model.programText);
});

// Rule `r`'s set of variable `v` and its index among the variable's sets.
const setOf = (r, v) => PROGRAM.picked[r][v];
// The answer of the oracle's rule base `rules` at every grid point, as the program writes it.
const answers = (rules) => oracle('[e.text(e.total_mui(x, y, z)) for x, y, z in e.grid_points()]', rules);
const last = PROGRAM.rules.length - 1;
// The last rule's second-input set moved two steps down: what the tests type.
const MOVED = movedRules(last, 1, -2 * step(1));

test('the page opens on a grid point, the program\'s rule base in force, nothing pending or undone', () => {
  PROGRAM.roles.forEach((role, v) => assert.ok(PROGRAM.axes[v].includes(start[['s', 'd', 'b'][v]]), role));
  assert.equal(start.ruleBase, model.programText);
  assert.deepEqual([start.past, start.future, start.pending, start.at, start.file], [[], [], [], null, null]);
});

test('a grid point is chosen only on the grid, and brings the viewer back from between the grid points', () => {
  const [s, d, b] = PROGRAM.axes.map((values) => values[1]);
  const chosen = actions.chooseGridPoint({ ...start, at: { s: between(0, 0), d, typed: null } }, { s, d, b });
  assert.deepEqual([chosen.s, chosen.d, chosen.b, chosen.at], [s, d, b, null]);
  const off = actions.chooseGridPoint(chosen, { s: between(0, 1), b: between(2, 1) });
  assert.deepEqual([off.s, off.b], [s, b]);
});

test('a point between the grid points is taken within the ranges only, and keeps the text typed', () => {
  const cases = [
    [between(0, 0), true], [String(between(0, 1)), true], [PROGRAM.axes[0].at(-1) + step(0), false],
    [PROGRAM.axes[0][0] - step(0), false], ['', false], ['  ', false], ['1e', false], [Number.NaN, false],
  ];
  for (const [value, taken] of cases) {
    const next = actions.askBetween(start, 's', value, 'speed-between');
    assert.equal(next !== start, taken, `${JSON.stringify(value)}`);
    if (!taken) continue;
    assert.deepEqual(next.at, { s: Number(value), d: start.d,
                                typed: typeof value === 'string' ? { field: 'speed-between', text: value } : null });
  }
});

test('a set typed in its fields: refused with why and the text kept, then taken, undone and redone', () => {
  const [r, v] = [last, 1];
  const s = setOf(r, v);
  const corners = PROGRAM.rules[r][v];
  // A peak beyond its upper foot.
  const refused = actions.typeSet(start, v, s, [corners[0], corners[2] + step(v), corners[2]], ['a', 'b', 'c']);
  assert.equal(refused.ruleBase, start.ruleBase);
  assert.equal(refused.pending.length, 1);
  assert.deepEqual([refused.pending[0].key, refused.pending[0].typed], [`set-${v}-${s}`, ['a', 'b', 'c']]);
  assert.match(refused.pending[0].message, /in order/);
  const taken = actions.typeSet(refused, v, s, MOVED[r][v], null);
  assert.deepEqual(taken.pending, []);
  assert.deepEqual(relationFor(taken.ruleBase).totalMui.text, answers(MOVED));
  const undone = actions.undo(taken);
  assert.equal(undone.ruleBase, model.programText);
  assert.equal(actions.redo(undone).ruleBase, taken.ruleBase);
  assert.equal(actions.undo(start), start, 'nothing to undo');
});

test('a drag is one step to undo, each move brought to a tenth of the grid\'s step', () => {
  const [r, v] = [last, 1];
  const s = setOf(r, v);
  const role = PROGRAM.roles[v];
  const tenth = step(v) / 10;
  let state = start;
  for (const k of [1, 2, 3]) state = actions.moveSet(state, role, s, PROGRAM.rules[r][v].map((c) => c - k * tenth + tenth / 3), 'g');
  const corners = relationFor(state.ruleBase).sets[role][s];
  assert.deepEqual([corners.lowerFoot, corners.peak, corners.upperFoot],
                   PROGRAM.rules[r][v].map((c) => Number((c - 3 * tenth).toPrecision(6))));
  assert.equal(state.past.length, 1);
  assert.equal(actions.undo(state).ruleBase, model.programText);
});

test('a rule added and dropped, a set added and dropped: the focus goes where the page puts it', () => {
  const count = PROGRAM.rules.length;
  const added = actions.addRule(start);
  assert.equal(relationFor(added.ruleBase).rules.length, count + 1);
  assert.deepEqual([added.focus.to, added.focus.rule], ['rule', count]);
  const dropped = actions.dropRule(added, count);
  assert.equal(dropped.ruleBase, start.ruleBase);
  assert.equal(dropped.focus.to, 'drop');
  let one = start;
  while (relationFor(one.ruleBase).rules.length > 1) one = actions.dropRule(one, 0);
  assert.equal(actions.dropRule(one, 0), one, 'the last rule stays');
  const withSet = actions.addSet(start, 0);
  const sets = relationFor(withSet.ruleBase).sets[PROGRAM.roles[0]];
  assert.deepEqual(sets.map((set) => set.name), [...PROGRAM.sets[0].map((set) => set.name), 'new1']);
  assert.equal(relationFor(actions.addSet(withSet, 0).ruleBase).sets[PROGRAM.roles[0]].at(-1).name, 'new2');
  const used = actions.dropSet(start, 0, 0);
  assert.equal(used.ruleBase, start.ruleBase, 'a set a rule picks stays');
  assert.equal(actions.dropSet(withSet, 0, PROGRAM.sets[0].length).ruleBase, start.ruleBase);
});

test('the address: a view written and read again opens the same view; one that cannot be used says why', () => {
  const edited = actions.typeSet(start, 1, setOf(last, 1), MOVED[last][1], null);
  const at = [between(0, 1), between(1, 3)];
  const point = PROGRAM.axes.map((values) => values.at(-2));
  const address = writeAddress({ point, at, model: edited.ruleBase });
  const opened = actions.openView(start, readAddress(address, model.exports.modelMaxRules(), model.exports.modelMaxAddressLength()));
  assert.deepEqual([opened.s, opened.d, opened.b, opened.at.s, opened.at.d, opened.ruleBase],
                   [...point, ...at, edited.ruleBase]);
  const refused = actions.openView(start, readAddress('#model=nothing', model.exports.modelMaxRules(), model.exports.modelMaxAddressLength()));
  assert.match(refused.addressNote, /^its rule base cannot be used: /);
  assert.equal(refused.ruleBase, start.ruleBase);
  // A point off the grid or an at outside the ranges is left as it was.
  const off = actions.openView(start, { point: point.map((value, v) => value + step(v) / 2),
                                        at: [PROGRAM.axes[0].at(-1) + 1, at[1]] });
  assert.deepEqual([off.s, off.d, off.b, off.at], [start.s, start.d, start.b, null]);
});

test('a FIS file: the program\'s opens as the program\'s rule base, a broken one is refused in one line', () => {
  // The program's FIS file as the oracle writes it.
  const fis = Buffer.from(oracle('e.fis_text()'));
  const opened = actions.openFis(start, 'fuzzybrake.fis', fis);
  assert.deepEqual(relationFor(opened.ruleBase).totalMui.text, relationFor(model.programText).totalMui.text);
  assert.deepEqual([opened.file.name, opened.fileNote.text], ['fuzzybrake.fis', 'fuzzybrake.fis is the rule base in force.']);
  const broken = actions.openFis(opened, 'broken.fis', fis.subarray(0, fis.length / 2));
  assert.equal(broken.ruleBase, opened.ruleBase);
  assert.match(broken.fileNote.text, /^broken\.fis could not be opened: [^\n]+$/);
  const back = actions.backToProgram(actions.typeSet(opened, 1, setOf(last, 1), MOVED[last][1], null));
  assert.deepEqual([back.ruleBase, back.file, back.focus.to], [model.programText, null, 'first-field']);
});
