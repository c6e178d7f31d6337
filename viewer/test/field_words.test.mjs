// The field view's pure logic in Node, over the module the build makes: the
// words of an explanation (NOT, hedges and left-out inputs in a rule's words,
// a Sugeno output's values and weights, a Mamdani output's methods by name,
// the sampling that gives the numbers) and the state's actions (a file that
// only the field's model takes opens in the field view, one that no model
// takes is refused with every obstacle and its line, the query's fields, the
// sampling and samples, edits refused in words, undo back to the file exactly).
//
//   node --test test/field_words.test.mjs   (from the build's viewer folder)

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeFieldHost } from '../page/field_state.js';
import { answerLine, explanationLines, readersWords, ruleSentence } from '../page/field_words.js';
import { initialState, makeActions } from '../page/state.js';
import { systemOf } from '../page/system.js';
import { host } from './program.mjs';

// A rule base of the test's own that the program's model refuses (two
// outputs, one of them Sugeno's values): a NOT, a hedge, a left-out input, a weight.
const HYBRID = `[System]
Name='two_tips'
Type='sugeno'
Version=2.0
NumInputs=2
NumOutputs=1
NumRules=3
AndMethod='prod'
OrMethod='max'
ImpMethod='prod'
AggMethod='sum'
DefuzzMethod='wtaver'

[Input1]
Name='service'
Range=[0 10]
NumMFs=2
MF1='poor':'gaussmf',[2 0]
MF2='good':'gaussmf',[2 10]

[Input2]
Name='food'
Range=[0 10]
NumMFs=2
MF1='bad':'trapmf',[0 0 2 6]
MF2='tasty':'trapmf',[4 8 10 10]

[Output1]
Name='tip'
Range=[0 30]
NumMFs=3
MF1='cheap':'constant',[5]
MF2='average':'linear',[1 1 3]
MF3='generous':'constant',[25]

[Rules]
1 -2, 1 (1) : 1
0 2.3, 3 (0.5) : 1
2 1, 2 (1) : 2
`;
const MAMDANI = HYBRID.replace("Type='sugeno'", "Type='mamdani'").replace("DefuzzMethod='wtaver'", "DefuzzMethod='centroid'")
  .replace("ImpMethod='prod'", "ImpMethod='min'").replace("AggMethod='sum'", "AggMethod='max'")
  .replace("MF1='cheap':'constant',[5]", "MF1='cheap':'trimf',[0 5 10]")
  .replace("MF2='average':'linear',[1 1 3]", "MF2='average':'trimf',[10 15 20]")
  .replace("MF3='generous':'constant',[25]", "MF3='generous':'trimf',[20 25 30]");
// A file that neither model takes: an unknown shape on line 18, a rule's set that is not there on line 37.
const REFUSED = HYBRID.replace("MF1='poor':'gaussmf',[2 0]", "MF1='poor':'wobblemf',[2 0]").replace('1 -2, 1 (1) : 1', '7 -2, 1 (1) : 1');
const bytes = (text) => new TextEncoder().encode(text);
const HERE = dirname(fileURLToPath(import.meta.url));

let model;
let field;
let actions;
let start;
before(async () => {
  model = await host();
  field = makeFieldHost(systemOf(model.exports));
  actions = makeActions(model, (text) => model.relation(text), field);
  start = initialState(model.relation(model.programText), model.programText);
});

const opened = (text, name = 'two-tips.fis') => actions.openFis(start, name, bytes(text));

test('a file that only the field\'s model takes opens in the field view, at the middle of each input\'s range', () => {
  const state = opened(HYBRID);
  assert.notEqual(state.field, null);
  assert.equal(state.ruleBase, start.ruleBase, 'the program\'s rule base stays beside it');
  assert.deepEqual([state.field.name, state.field.text, state.field.point], ['two-tips.fis', HYBRID, [5, 5]]);
  assert.deepEqual([state.field.sampling, state.field.samples], ['octave', 101]);
  assert.match(state.fileNote.text, /two-tips\.fis is the rule base in force/);
  assert.equal(actions.backToProgram(state).field, null);
});

test('a file that the program\'s model takes stays in the program\'s view', () => {
  const text = model.rules.fisText();
  const state = actions.openFis(opened(HYBRID), 'program.fis', bytes(text));
  assert.equal(state.field, null);
});

test('a file that no model takes is refused with every obstacle, each with its line', () => {
  const state = opened(REFUSED, 'broken.fis');
  assert.equal(state.field, null);
  const [head, ...obstacles] = state.fileNote.text.split(/: (?=line \d+: )|; (?=line \d+: )/);
  assert.equal(head, 'broken.fis could not be opened');
  assert.match(obstacles[0], /^line 18: .*wobblemf/);
  assert.ok(obstacles.some((obstacle) => /^line 37: /.test(obstacle)), obstacles.join(' | '));
});

test('a binary or empty file is refused in few words: the first obstacles and how many more, or that it is empty', () => {
  // 4 KB of every byte value over and over, as a picture or an archive chosen by mistake.
  const binary = Uint8Array.from({ length: 4096 }, (_, i) => (i * 37 + 11) % 256);
  const loaded = field.load(new TextDecoder().decode(binary));
  assert.ok(!loaded.ok && loaded.obstacles.length > 6, `the reader finds many obstacles: ${loaded.obstacles?.length}`);
  const note = actions.openFis(start, 'picture.png', binary).fileNote.text;
  const words = ({ line, reason }) => (line > 0 ? `line ${line}: ${reason}` : reason);
  const said = note.slice(note.indexOf(': ') + 2).split('; ');
  assert.equal(note.slice(0, note.indexOf(': ')), 'picture.png could not be opened');
  assert.deepEqual(said.slice(0, -1), loaded.obstacles.slice(0, said.length - 1).map(words));
  assert.equal(said.at(-1), `and ${loaded.obstacles.length - (said.length - 1)} more`);
  assert.ok(note.length < 400, `${note.length} characters: ${note}`);
  assert.equal(actions.openFis(start, 'empty.fis', new Uint8Array(0)).fileNote.text, 'empty.fis could not be opened: the file is empty');
});

test('the note on a file follows each file opened or refused, whichever view it opened in', () => {
  // The page redraws the note when its serial changes: the field view's files and the program's share one count.
  const cases = [[HYBRID, 'two-tips.fis', REFUSED, 'broken.fis', /^broken\.fis could not be opened/],
                 [REFUSED, 'broken.fis', HYBRID, 'two-tips.fis', /^two-tips\.fis is the rule base in force/]];
  for (const [firstText, firstName, thenText, thenName, words] of cases) {
    // Fresh actions each time: the counts start together, as when the page opens.
    const fresh = makeActions(model, (text) => model.relation(text), makeFieldHost(systemOf(model.exports)));
    const first = fresh.openFis(start, firstName, bytes(firstText));
    const then = fresh.openFis(first, thenName, bytes(thenText));
    assert.match(then.fileNote.text, words);
    assert.notEqual(then.fileNote.serial, first.fileNote.serial, then.fileNote.text);
  }
});

test('the query takes a number within each input\'s range, and keeps a text that is none with why', () => {
  const state = opened(HYBRID);
  const cases = [['2.5', 2.5, ''], ['-', 5, 'service takes a number from 0 to 10'], ['11', 5, 'service takes a number from 0 to 10'],
                 ['', 5, 'service takes a number from 0 to 10'], ['10', 10, '']];
  for (const [typed, point, message] of cases) {
    const next = actions.fieldPoint(state, 0, typed);
    assert.equal(next.field.point[0], point, typed);
    assert.deepEqual(next.field.typed, { v: 0, text: typed, message }, typed);
  }
  // A line dragged gives a number: one beyond the range changes nothing.
  assert.equal(actions.fieldPoint(state, 1, 12), state);
});

test('the sampling is one of the three, and samples a whole number within the module\'s limits', () => {
  const state = opened(HYBRID);
  assert.equal(actions.fieldSampling(state, 'fuzzylite').field.sampling, 'fuzzylite');
  assert.equal(actions.fieldSampling(state, 'matlab'), state);
  const [fewest, most] = systemOf(model.exports).limits().samples;
  for (const [typed, taken] of [['51', 51], [String(fewest - 1), null], [String(most + 1), null], ['2.5', null], ['', null]]) {
    const next = actions.fieldSamples(state, typed);
    assert.equal(next.field.samples, taken ?? 101, typed);
    assert.equal(next.field.samplesTyped === null, taken !== null, typed);
  }
});

test('each sampling takes its own tool\'s samples unless a count was typed: fuzzylite\'s 100, 101 for the others', () => {
  const state = opened(HYBRID);
  const fuzzylite = actions.fieldSampling(state, 'fuzzylite');
  assert.equal(fuzzylite.field.samples, 100);
  assert.equal(actions.fieldSampling(fuzzylite, 'sum').field.samples, 101);
  const typed = actions.fieldSamples(state, '51');
  assert.equal(actions.fieldSampling(typed, 'fuzzylite').field.samples, 51, 'a count typed stays');
  // A file saved with its sampling opens with it, and with its count.
  const saved = fuzzylite.field.text.replace(/^/, '# sampling=fuzzylite samples=100\n');
  assert.deepEqual([opened(saved).field.sampling, opened(saved).field.samples], ['fuzzylite', 100]);
});

test('samples more than the module has room to explain at are refused in words, the page explaining as before', () => {
  const text = readFileSync(join(HERE, 'field-many-rules.fis'), 'utf8');
  const state = opened(text, 'field-many-rules.fis');
  const [, most] = systemOf(model.exports).limits().samples;
  const next = actions.fieldSamples(state, String(most));
  field.hold(next.field.text);
  assert.doesNotThrow(() => field.field.explain(next.field.point, { sampling: next.field.sampling, samples: next.field.samples }),
                      `explained at ${next.field.samples} samples`);
  if (next.field.samples !== most) assert.match(next.field.samplesTyped.message, /no room to explain/);
});

test('an edit refused keeps the rule base, with why; one taken is undone back to the file exactly, and redone', () => {
  const state = opened(HYBRID);
  const refused = actions.dispatch(state, { type: 'field-edit', edit: ['dropSet', 'input', 0, 0] });
  assert.equal(refused.field.text, HYBRID);
  assert.ok(refused.field.problem.message.length > 0, 'the refusal says why');
  const renamed = actions.dispatch(state, { type: 'field-edit', edit: ['renameVariable', 'input', 0, 'waiter'] });
  assert.notEqual(renamed.field.text, HYBRID);
  assert.match(renamed.field.text, /Name='waiter'/);
  const undone = actions.undo(renamed);
  assert.equal(undone.field.text, HYBRID);
  assert.equal(actions.redo(undone).field.text, renamed.field.text);
  // A dropped input takes its value from the point with it; an added one starts at its range's middle.
  const dropped = actions.dispatch(actions.fieldPoint(state, 1, '7'), { type: 'field-edit', edit: ['dropVariable', 'input', 0] });
  assert.deepEqual(dropped.field.point, [7]);
  const added = actions.dispatch(dropped, { type: 'field-edit', edit: ['addVariable', 'input', { name: 'wait', range: [0, 60] }] });
  assert.deepEqual(added.field.point, [7, 30]);
});

// The explanation of the file `text` at `point`, as the field view writes it.
function words(text, point, sampling = 'octave') {
  const state = actions.fieldPoint(actions.fieldPoint(opened(text), 0, point[0]), 1, point[1]);
  field.hold(state.field.text);
  const system = field.system();
  const options = { sampling, samples: 101 };
  const explanation = field.field.explain(state.field.point, options);
  return { system, explanation, lines: explanationLines({ system, explanation, point: state.field.point, ...options,
                                                          numberText: model.rules.numberText }) };
}

test('a rule\'s words say NOT, its hedge, the inputs it leaves out and its weight', () => {
  const { system } = words(HYBRID, [3, 7]);
  const sentences = system.rules.map((rule, r) => ruleSentence(system, rule, r, model.rules.numberText));
  assert.deepEqual(sentences, [
    'rule 1: IF service IS poor AND food IS NOT tasty THEN tip IS cheap',
    'rule 2: IF food IS extremely tasty THEN tip IS generous (service left out; weight 0.5)',
    'rule 3: IF service IS good OR food IS bad THEN tip IS average',
  ]);
});

test('a Sugeno output is explained by each rule\'s value and weight, and how they are weighed', () => {
  const { lines, explanation } = words(HYBRID, [3, 7]);
  const text = model.rules.numberText;
  explanation.rules.forEach((rule, r) => {
    assert.ok(lines[r + 1].includes(`gives tip ${text(rule.outputs[0].value)} with weight ${text(rule.outputs[0].weight)}`),
              lines[r + 1]);
  });
  assert.match(lines.at(-1), new RegExp(`^tip = ${text(explanation.crisp[0]).replace('.', '\\.')}: the rules' values averaged, ` +
                                        'weighed by their firing strengths \\(wtaver\\), the rules that give one value joined first'));
  assert.doesNotMatch(words(HYBRID, [3, 7], 'fuzzylite').lines.at(-1), /joined first/, 'fuzzylite weighs every rule');
});

test('under fuzzylite sampling the words say where fuzzylite 6.0 itself answers otherwise, once', () => {
  // A second output that rule 1 picks after a hedged first; Tsukamoto with an smf; hybrid with a value output.
  const twoOutputs = HYBRID.replace('NumOutputs=1', 'NumOutputs=2')
    .replace('[Rules]', "[Output2]\nName='rounding'\nRange=[0 1]\nNumMFs=1\nMF1='some':'constant',[1]\n\n[Rules]")
    .replace('1 -2, 1 (1) : 1', '1 -2, 1.2 1 (1) : 1').replace('0 2.3, 3 (0.5) : 1', '0 2.3, 3 0 (0.5) : 1')
    .replace('2 1, 2 (1) : 2', '2 1, 2 0 (1) : 2');
  const tsukamoto = MAMDANI.replace("Type='mamdani'", "Type='tsukamoto'").replace("DefuzzMethod='centroid'", "DefuzzMethod='wtaver'")
    .replace("MF1='cheap':'trimf',[0 5 10]", "MF1='cheap':'smf',[0 10]")
    .replace("MF2='average':'trimf',[10 15 20]", "MF2='average':'zmf',[10 20]")
    .replace("MF3='generous':'trimf',[20 25 30]", "MF3='generous':'smf',[20 30]");
  const hybrid = HYBRID.replace("Type='sugeno'", "Type='hybrid'");
  const cases = [[twoOutputs, 'sugeno', /later outputs/], [tsukamoto, 'tsukamoto', /Tsukamoto points of smf, zmf, concavemf/],
                 [hybrid, 'hybrid', /centroid/]];
  for (const [text, kind, said] of cases) {
    const fuzzylite = words(text, [3, 7], 'fuzzylite');
    assert.equal(fuzzylite.system.kind, kind);
    const told = fuzzylite.lines.filter((line) => line.startsWith('fuzzylite 6.0 itself answers otherwise here: '));
    assert.equal(told.length, 1, fuzzylite.lines.join('\n'));
    assert.match(told[0], said);
    assert.ok(!words(text, [3, 7], 'octave').lines.some((line) => /itself answers otherwise/.test(line)), `${kind} in octave sampling`);
  }
  assert.ok(!words(HYBRID, [3, 7], 'fuzzylite').lines.some((line) => /itself answers otherwise/.test(line)), 'a plain Sugeno file');
});

test('a Mamdani output is explained by its implication, aggregation, defuzzification and sampling, by name', () => {
  for (const [sampling, said] of [['sum', /101 points from 0 to 30, the ends included, in plain sums/],
                                  ['octave', /101 points from 0 to 30, the ends weighed by half/],
                                  ['fuzzylite', /the middles of 101 equal slices of 0 to 30/]]) {
    const { lines } = words(MAMDANI, [3, 7], sampling);
    assert.match(lines.at(-1), /the centroid.* of the aggregate.*implication, minimum \(min\).*aggregation, maximum \(max\)/);
    assert.match(lines.at(-1), said);
    assert.match(lines.at(-1), new RegExp(`over ${sampling} sampling`));
    assert.match(lines[0], new RegExp(`in ${sampling} sampling of 101 samples:$`), 'the first line names the sampling');
  }
});

test('where no rule fires the answer says so, in place of a number', () => {
  const text = model.rules.numberText;
  const output = { name: 'tip' };
  assert.equal(answerLine(output, Number.NaN, text), 'tip: no rule fires');
  assert.equal(answerLine(output, 12.5, text), `tip = ${text(12.5)}`);
});

test('the words on the file saved say which tool will not read it, and why, as the module says', () => {
  const fieldOf = (text) => {
    const system = systemOf(model.exports);
    assert.equal(system.load(text).ok, true);
    return { octave: system.octaveRefusals(), fuzzylite: system.fuzzyliteRefusals() };
  };
  // Octave refuses a trapezoid with an upright edge.
  const sloped = (text) => text.replace("'trapmf',[0 0 2 6]", "'trapmf',[-1 0 2 6]").replace("'trapmf',[4 8 10 10]", "'trapmf',[4 8 10 11]");
  const BOTH = sloped(MAMDANI);
  const cases = [
    ['a file both read', BOTH, 'Octave and fuzzylite read the file saved.'],
    ['an upright edge', MAMDANI, 'The file saved: Octave will not (Octave refuses the set \'bad\' of \'food\' (trapmf with an ' +
      'upright edge, a slope that is no integer, or a height); Octave refuses the set \'tasty\' of \'food\' (trapmf with an ' +
      'upright edge, a slope that is no integer, or a height)); fuzzylite reads it.'],
    ['probor, which Octave names otherwise', BOTH.replace("OrMethod='max'", "OrMethod='probor'"),
      'The file saved: Octave will not (Octave has no method \'probor\'); fuzzylite reads it.'],
    ['algebraic_sum, which fuzzylite names otherwise', BOTH.replace("OrMethod='max'", "OrMethod='algebraic_sum'"),
      'The file saved: Octave reads it; fuzzylite will not (fuzzylite has no method \'algebraic_sum\').'],
    ['a formula', sloped(HYBRID.replace("'linear',[1 1 3]", "'function',[pow(service, 2)]")),
      'The file saved: Octave will not (Octave has no function output (\'average\' of \'tip\')); ' +
      'fuzzylite will not (fuzzylite\'s FIS reader ends the formula of \'average\' of \'tip\' at the comma of its two-argument call).'],
  ];
  for (const [what, text, said] of cases) assert.equal(readersWords(fieldOf(text)), said, what);
});
