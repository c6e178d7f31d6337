// The page's module and model.js in Node, no browser: the model in force
// loaded, read, changed and refused; its evaluation, its column files, its
// address and its difference from the program's rule base, each held to
// values from elsewhere: the golden files made by the tests' own oracle, the
// oracle's evaluation of the variant rule base, hand-computed grades, and
// Octave's evalfis and fuzzylite on the FIS text the module writes.
//
//   node --test test/module.test.mjs   (from the build's viewer folder)

import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { loadModel, relationOf } from '../page/data.js';
import { METHODS, instantiateModule, modelOf } from '../page/model.js';
import { chartDescriptions, explain } from '../page/query.js';

const here = path.dirname(fileURLToPath(import.meta.url));
// The build writes where the sources and Python are; the environment may say otherwise.
const configFile = path.join(here, '..', 'module_test.json');
const config = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
const source = process.env.FUZZYBRAKE_SOURCE_DIR ?? config.source ?? path.join(here, '..', '..');
const python = process.env.FUZZYBRAKE_PYTHON ?? config.python ?? 'python3';
const octave = process.env.OCTAVE ?? '';
const wasm = readFileSync(process.env.FUZZYBRAKE_MODULE ?? path.join(here, '..', 'rule_base.wasm'));

const sourceFile = (...parts) => path.join(source, ...parts);
const fresh = async () => modelOf(await instantiateModule(wasm));

// The golden columns, one list of texts per column, with '-' where none.
function goldenColumns(file) {
  const [header, ...rows] = readFileSync(sourceFile('tests', 'golden', file), 'utf8').trim().split('\n');
  const names = header.split(' ');
  const cells = rows.map((row) => row.split(' '));
  return Object.fromEntries(names.map((name, c) => [name, cells.map((row) => row[c])]));
}

const PROGRAM_HEADER = sourceFile('src', 'fuzzy', 'braking_rules.h');

// What golden.py says of the golden files against the header: nothing when
// they are its rule base's. After a change to the rule base that they do not
// follow yet, its message is this file's one failure about them, and the
// tests that read them are skipped, not failed value by value.
const GOLDEN_FAULTS = (() => {
  try {
    execFileSync(python, [sourceFile('tests', 'oracle', 'golden.py')]);
    return '';
  } catch (error) {
    return (error.stdout?.toString() ?? '').trim() || String(error);
  }
})();
const goldenTest = (name, body) =>
  test(name, (t) => (GOLDEN_FAULTS ? t.skip('the golden files are not the header\'s: see golden.py\'s message') : body(t)));
test('the golden files are what the rule-base header gives', () => {
  if (GOLDEN_FAULTS) assert.fail(GOLDEN_FAULTS);
});

// What the tests' oracle says of a rule-base header, as JSON: `e` its
// evaluation, `older` that of its rules on the program's grid, as the older
// address (the rules' corners alone) opens them.
function oracle(header, expression) {
  const script = [
    'import json, sys',
    `sys.path.insert(0, ${JSON.stringify(sourceFile('tests', 'oracle'))})`,
    'from rule_base_oracle import Evaluation, RuleBase, read_header',
    `e = Evaluation(read_header(${JSON.stringify(header)}))`,
    `program = read_header(${JSON.stringify(PROGRAM_HEADER)})`,
    'older = Evaluation(RuleBase(program.variables, e.rule_base.rules, program.digits))',
    `print(json.dumps(${expression}))`,
  ].join('\n');
  return JSON.parse(execFileSync(python, ['-c', script], { maxBuffer: 1 << 26 }).toString());
}

const lines = (text) => text.split('\n').slice(0, -1);
// The golden columns of fout1.txt to fout8.txt.
const COLUMN_NAMES = ['speed', 'mu_speed', 'distance', 'mu_distance', 'brake', 'mu_brake', 'rule1_output', 'total_mui'];

// The program's rule base, as the tests' oracle reads it from its header:
// each variable's grid and its sets as the FIS file lists them, each rule's
// set numbers, each rule's nine corners, and the pair of rule 1's peaks.
const PROGRAM = oracle(PROGRAM_HEADER, `{
  "variables": [{"name": v.name, "first": v.first, "last": v.last, "count": len(v.samples()),
                 "sets": [[n, [float(c) for c in t]] for n, t in zip(names, sets)]}
                for v, (names, sets, _) in zip(e.rule_base.variables, e.named_sets())],
  "rules": [list(picked) for picked in zip(*[picked for _, _, picked in e.named_sets()])],
  "corners": [[float(c) for s in r.sets for c in s] for r in e.rule_base.rules],
  "peakPair": e.input_pairs().index(tuple(e.rule_base.rules[0].sets[k][1] for k in (0, 1)))}`);
const PROGRAM_COUNTS = PROGRAM.variables.map((v) => v.count);
const PAIRS = PROGRAM_COUNTS[0] * PROGRAM_COUNTS[1];
const POINTS = PAIRS * PROGRAM_COUNTS[2];
// Where a value of a list over the program's grid lies: the samples of a
// point (first input slowest) or of an input pair, named by their variables.
function placeOf(index, length) {
  const sample = (v, k) => {
    const { name, first, last, count } = PROGRAM.variables[v];
    return `${name} ${count > 1 ? first + ((last - first) * k) / (count - 1) : first}`;
  };
  if (length === POINTS) {
    const [, seconds, outputs] = PROGRAM_COUNTS;
    return [Math.floor(index / (seconds * outputs)), Math.floor(index / outputs) % seconds, index % outputs]
      .map((k, v) => sample(v, k)).join(', ');
  }
  if (length === PAIRS) return [Math.floor(index / PROGRAM_COUNTS[1]), index % PROGRAM_COUNTS[1]].map((k, v) => sample(v, k)).join(', ');
  return `value ${index + 1}`;
}

// Two lists over the grid are the same, or fail naming the first value that
// differs and how many do: one line, not a diff of thousands.
function assertSameValues(actual, expected, what) {
  if (actual.length !== expected.length) assert.fail(`${what}: ${actual.length} values where ${expected.length} are expected`);
  const differing = actual.flatMap((value, i) => (value === expected[i] ? [] : [i]));
  if (differing.length === 0) return;
  const [at] = differing;
  assert.fail(`${what}: at (${placeOf(at, actual.length)}) ${JSON.stringify(actual[at])} where ${JSON.stringify(expected[at])} is expected` +
              (differing.length > 1 ? `, and ${differing.length - 1} more values differ` : ''));
}

// The program's rules in the older address form: each rule's nine corners.
const PROGRAM_OLDER_RULES = PROGRAM.corners.map((corners) => corners.join(',')).join(';');

// The program's rule base as the page's model: what the module must start with.
const ROLES = ['first input', 'second input', 'output'];
const PROGRAM_MODEL = {
  name: 'fuzzybrake',
  variables: PROGRAM.variables.map((v, role) => ({
    role: ROLES[role], name: v.name, range: [v.first, v.last], step: null,
    grid: { first: v.first, last: v.last, count: v.count },
    sets: v.sets.map(([name, corners]) => ({ name, corners })),
  })),
  rules: PROGRAM.rules.map((picked) => ({ sets: picked.map((n) => n - 1), weight: 1, connective: 'and' })),
  methods: { and: 'min', or: 'max', implication: 'product', aggregation: 'max', defuzzification: 'centroid' },
};

describe('the model in force', () => {
  test('starts as the program\'s rule base, and loads it again after another', async () => {
    const rules = await fresh();
    assert.deepEqual(rules.model(), PROGRAM_MODEL);
    assert.equal(rules.loadFis(readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'tipper'))).ok, true);
    assert.equal(rules.model().name, 'tipper');
    assert.deepEqual(rules.loadProgram(), { ok: true });
    assert.deepEqual(rules.model(), PROGRAM_MODEL);
  });

  test('reads a FIS file as written, and its grid spans each range with the program\'s counts', async () => {
    const rules = await fresh();
    assert.deepEqual(rules.loadFis(readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'tipper'))), { ok: true });
    const model = rules.model();
    assert.deepEqual(model.variables.map((v) => [v.name, v.range, v.grid.count]),
                     [['service', [0, 10], PROGRAM_COUNTS[0]], ['food', [0, 10], PROGRAM_COUNTS[1]],
                      ['tip', [0, 30], PROGRAM_COUNTS[2]]]);
    assert.deepEqual(model.variables[1].sets, [{ name: 'bad', corners: [0, 0, 10] }, { name: 'tasty', corners: [0, 10, 10] }]);
    assert.deepEqual(model.rules, [{ sets: [0, 0, 0], weight: 1, connective: 'or' },
                                   { sets: [1, 1, 1], weight: 0.5, connective: 'and' }]);
    assert.deepEqual(model.methods, { and: 'min', or: 'max', implication: 'min', aggregation: 'max', defuzzification: 'centroid' });
    // The text written, read again in a fresh module, is the same rule base.
    const again = await fresh();
    assert.deepEqual(again.loadFis(rules.fisText()), { ok: true });
    assert.deepEqual(again.model(), model);
  });

  test('reads a file of CR line ends alone, as an old Mac editor writes them, as the same rule base', async () => {
    const [rules, crOnly] = [await fresh(), await fresh()];
    assert.deepEqual(rules.loadFis(readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'tipper'))), { ok: true });
    const text = readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'tipper-cr'));
    assert.ok(text.includes(0x0d) && !text.includes(0x0a), 'the fixture ends its lines at CR alone');
    assert.deepEqual(crOnly.loadFis(text), { ok: true });
    assert.deepEqual(crOnly.model(), rules.model());
  });

  // Hostile files: refused in one line that names the line and what is
  // wrong, the model in force and its evaluation as they were. The changed
  // lines of the program's file: 5 NumInputs, 15 the first input's name, 16
  // its range, 18 its first set, 36 the first rule.
  const program = readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'program'), 'utf8');
  const programWith = (from, to) => {
    assert.ok(program.includes(from), from);
    return program.replace(from, to);
  };
  const manyRules = program.replace(/NumRules=\d+/, 'NumRules=1000')
    .replace(/\[Rules\][^]*$/, '[Rules]\n' + '1 1, 1 (1) : 1\n'.repeat(1000));
  // A file that reads whole, and long past what the module takes: read as
  // its first bytes it would be a rule base.
  const padded = (size) => program + `%${'x'.repeat(79)}\n`.repeat(Math.ceil((size - program.length) / 80));
  const plain = 'is not a plain name (1 to 32 letters, digits, spaces or _-.+)';
  const refused = [
    ['binary', Uint8Array.from({ length: 300 }, (_, i) => (i * 37) % 256), 'line 1: a byte that is not text (0x00)'],
    ['10 MB', padded(10 << 20), 'the file is larger than 64 KiB, more than a FIS file of this kind needs'],
    ['1e308', programWith('[12 20 28]', '[12 20 1e308]'), 'line 18: MF1: 1e308 is out of bounds (at most 1e9 in size)'],
    ['1e309', programWith('[12 20 28]', '[12 20 1e309]'), 'line 18: MF1: 1e309 is out of bounds (at most 1e9 in size)'],
    ['NaN', programWith('[12 20 28]', '[12 NaN 28]'), "line 18: MF1: 'NaN' is not a number"],
    ['inf', programWith('Range=[0 40]', 'Range=[0 inf]'), "line 16: Range: 'inf' is not a number"],
    ['a thousand rules', manyRules, 'line 7: NumRules=1000: at most 64 rules are supported'],
    ['markup in a name', programWith("Name='speed'", "Name='<img src=x onerror=alert(1)>'"),
     `line 15: Name '<img src=x onerror=alert(1)>' ${plain}`],
    ['markup in a set\'s name', programWith("'near20'", "'<b>near20</b>'"), `line 18: MF1 '<b>near20</b>' ${plain}`],
    ['a rule naming a set that does not exist', programWith('[Rules]\n1 1, 1', '[Rules]\n1 1, 3'),
     "line 36: the rule names set 3 of 'brake', which has 2"],
    ['Sugeno', readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'sugeno')), 'line 3: Sugeno systems are not supported, only Mamdani'],
    ['a third input', programWith('NumInputs=2', 'NumInputs=3'), 'line 5: a third input is not supported, only two inputs'],
    ['NOT', readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'not')), 'line 36: NOT (a negative set number) is not supported'],
    ['another set shape', readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'gaussian')),
     "line 19: set shape 'gaussmf' is not supported, only 'trimf'"],
    ['a trapezoid', programWith("'trimf',[12 20 28]", "'trapmf',[12 18 22 28]"), "line 18: set shape 'trapmf' is not supported, only 'trimf'"],
  ];
  for (const [what, data, said] of refused) {
    test(`refuses a FIS file: ${what}`, async () => {
      const rules = await fresh();
      assert.equal(rules.setMethod('aggregation', 'sum').ok, true);
      const state = () => ({ model: rules.model(), address: rules.addressText(), total: rules.totalMui().text });
      const before = state();
      assert.deepEqual(rules.loadFis(data), { ok: false, message: said });
      assert.deepEqual(state(), before);
    });
  }

  test('reads a file of 64 KiB whole, and refuses one a byte longer by its size', async () => {
    const rules = await fresh();
    const limit = 64 << 10;
    const whole = padded(limit).slice(0, limit - 1) + '\n';
    assert.deepEqual(rules.loadFis(setMethodLine(whole, 'AggMethod', 'sum')), { ok: true });
    assert.equal(rules.model().methods.aggregation, 'sum');
    assert.match(rules.loadFis(whole + ' ').message, /^the file is larger than 64 KiB/);
    assert.equal(rules.model().methods.aggregation, 'sum');
  });
});

describe('changes to the model in force', () => {
  let rules;
  before(async () => { rules = await fresh(); });

  // Rules of their own on a grid of their own, so that the hand-worked
  // values below hold whatever the program's rule base is: (12, 20, 28),
  // (500, 700, 900), (2, 4, 6) and (20, 28, 36), (300, 500, 700), (3, 5, 7),
  // on speeds 0 to 40 by 4, distances 0 to 1000 by 20 and brakes 0 to 10.
  const FIXTURE_RULES = '12,20,28,500,700,900,2,4,6;20,28,36,300,500,700,3,5,7';
  const loadFixture = () => {
    assert.deepEqual(rules.loadOlderRules(FIXTURE_RULES), { ok: true });
    [[0, 40, 4], [0, 1000, 20], [0, 10, 1]].forEach(([first, last, step], v) => {
      assert.equal(rules.setRange(v, [first, last]).ok, true);
      assert.equal(rules.setStep(v, step).ok, true);
    });
  };

  test('a set moved is moved in every rule that picks it', async () => {
    loadFixture();
    // A third rule shares rule 1's speed set and rule 2's distance and brake sets.
    assert.deepEqual(rules.addRule({ sets: [0, 1, 1], weight: 0.5, connective: 'or' }), { ok: true });
    assert.deepEqual(rules.moveSet(0, 0, [16, 20, 24]), { ok: true });
    // At speed 16 the moved set grades 0 (it was 0.5), at 20 still 1.
    const [speeds, distances] = [rules.samples(0).values, rules.samples(1).values];
    const grades = rules.setGrades(0, 0).values;
    assert.deepEqual([grades[speeds.indexOf(16)], grades[speeds.indexOf(20)]], [0, 1]);
    // At (speed 16, distance 600) rule 1 AND gives 0, rule 3 OR gives
    // 0.5 * max(0, 0.5) = 0.25 (distance 600 grades 0.5 in (300, 500, 700)).
    const pair = speeds.indexOf(16) * distances.length + distances.indexOf(600);
    assert.equal(rules.firing(0).values[pair], 0);
    assert.equal(rules.firing(2).values[pair], 0.25);
    assert.equal(rules.firing(2).text[pair], '0.25');
  });

  test('each change that cannot be used is refused with its place, the model as it was', () => {
    loadFixture();
    rules.addRule({ sets: [0, 1, 1] });
    const cases = [
      [() => rules.moveSet(0, 1, [28, 20, 36]), 'bad-set', 0, 1],
      [() => rules.moveSet(2, 0, [2, 2, 2]), 'bad-set', 2, 0],
      [() => rules.moveSet(1, 0, [NaN, 700, 900]), 'bad-set', 1, 0],
      [() => rules.moveSet(1, 0, [500, 700, 2e9]), 'bad-set', 1, 0],
      [() => rules.moveSet(1, 5, [500, 700, 900]), 'no-such-item', 1, 5],
      [() => rules.renameSet(0, 1, 'near20'), 'duplicate-set-name', 0, 1],
      [() => rules.renameSet(0, 1, 'near-20'), 'duplicate-set-name', 0, 1],
      [() => rules.renameSet(0, 1, '<script>'), 'bad-name', 0, 1],
      [() => rules.renameSet(0, 1, 'x'.repeat(33)), 'bad-name', 0, 1],
      [() => rules.renameSet(0, 1, 'schnell und groß'), 'bad-name', 0, 1],
      [() => rules.renameVariable(1, ''), 'bad-name', 1, -1],
      [() => rules.addSet(2, { name: 'near4', corners: [1, 4, 7] }), 'duplicate-set-name', 2, 2],
      [() => rules.dropSet(1, 1), 'set-in-use', 1, 1],
      [() => rules.setRange(0, [40, 0]), 'bad-range', 0, -1],
      [() => rules.setStep(1, 0.5), 'bad-grid', 1, -1],
      [() => rules.setStep(1, -20), 'bad-grid', 1, -1],
      [() => rules.changeRule(0, { sets: [0, 2, 0] }), 'bad-set-index', 1, 0],
      [() => rules.changeRule(1, { sets: [0, 0, 0], weight: 1.5 }), 'bad-weight', -1, 1],
      [() => rules.changeRule(1, { sets: [0, 0, 0], connective: 'not' }), 'bad-method', -1, 1],
      [() => rules.changeRule(4, { sets: [0, 0, 0] }), 'no-such-item', -1, 4],
      [() => rules.setMethod('implication', 'maximum'), 'bad-method', -1, -1],
      [() => rules.setMethod('hedge', 'min'), 'no-such-item', -1, -1],
    ];
    const before = rules.addressText();
    for (const [change, problem, variable, item] of cases) {
      const result = change();
      assert.equal(result.ok, false, `${change}`);
      assert.deepEqual([result.problem, result.variable, item === -1 ? -1 : result.item], [problem, variable, item], `${change}: ${result.message}`);
      assert.ok(result.message.length > 0 && !result.message.includes('\n'), result.message);
      assert.equal(rules.addressText(), before, `${change} left the model as it was`);
    }
    // The rules down to one: the last one stays.
    assert.equal(rules.dropRule(2).ok, true);
    assert.equal(rules.dropRule(1).ok, true);
    assert.deepEqual([rules.dropRule(0).problem, rules.model().rules.length], ['no-rules', 1]);
  });

  test('a set that no rule picks is dropped, and the rules pick the same sets after it', () => {
    rules.loadProgram();
    // Two sets after the program's distance sets: 'far', which no rule picks, and 'near 0', which rule 2 does.
    const programs = PROGRAM_MODEL.variables[1].sets.map((set) => set.name);
    const far = programs.length;
    assert.equal(rules.addSet(1, { name: 'far', corners: [600, 1000, 1000] }).ok, true);
    assert.equal(rules.addSet(1, { name: 'near 0', corners: [0, 0, 200] }).ok, true);
    assert.equal(rules.changeRule(1, { sets: [1, far + 1, 1] }).ok, true);
    assert.deepEqual(rules.dropSet(1, far), { ok: true });
    const model = rules.model();
    assert.deepEqual(model.variables[1].sets.map((s) => s.name), [...programs, 'near 0']);
    assert.deepEqual(model.rules[1].sets, [1, far, 1]);
  });

  test('the methods are set and read by name', () => {
    rules.loadProgram();
    const choices = { and: 'product', or: 'probor', implication: 'min', aggregation: 'sum', defuzzification: 'lom' };
    for (const [kind, choice] of Object.entries(choices)) assert.deepEqual(rules.setMethod(kind, choice), { ok: true });
    assert.deepEqual(rules.model().methods, choices);
  });

  test('the memory holds the largest grid and rule count the model allows', async () => {
    const big = await fresh();
    // From the fixture's two sets a variable and two rules; the grid is set below.
    assert.deepEqual(big.loadOlderRules(FIXTURE_RULES), { ok: true });
    // 936 x 35 x 2 = 65520 points, 32 sets a variable, 64 rules: the most storage of any model.
    const ranges = [[0, 935], [0, 34], [0, 1]];
    ranges.forEach((range, v) => assert.equal(big.setRange(v, range).ok, true));
    // The fine grids last, so that each step on its way stays within the bound.
    for (const v of [2, 1, 0]) assert.equal(big.setStep(v, 1).ok, true);
    ranges.forEach((range, v) => {
      for (let s = 2; s < 32; ++s) {
        const peak = range[0] + ((range[1] - range[0]) * s) / 32;
        assert.equal(big.addSet(v, { name: `set${s}`, corners: [peak - 1, peak, peak + 1] }).ok, true);
      }
    });
    for (let r = 2; r < 64; ++r) assert.equal(big.addRule({ sets: [r % 32, (r * 7) % 32, r % 2] }).ok, true);
    assert.equal(big.addRule({ sets: [0, 0, 0] }).problem, 'no-room');
    assert.deepEqual(big.shape(), { sampleCounts: [936, 35, 2], pairCount: 32760, pointCount: 65520 });
    assert.equal(big.totalMui().values.length, 65520);
    assert.equal(big.columnFile(8).split('\n').length, 65521);
    // One sample more in each pair's output is past the bound.
    assert.equal(big.setRange(2, [0, 2]).problem, 'bad-grid');
    assert.equal(big.shape().pointCount, 65520);
  });
});

describe('the evaluation of the model in force', () => {
  goldenTest('the program\'s Total_Mui and crisp brake are the golden files\'', async () => {
    const rules = await fresh();
    const columns = goldenColumns('columns.txt');
    assertSameValues(rules.totalMui().text, columns.total_mui, 'Total_Mui');
    for (let r = 0; r < PROGRAM.rules.length; ++r) assert.equal(rules.ruleOutput(r).values.length, POINTS);
    // The golden crisp brake has more digits than the program writes.
    const golden = goldenColumns('crisp.txt').crisp_brake.map((t) => (t === '-' ? null : Number(t)));
    const crisp = rules.crisp().values;
    assert.equal(crisp.length, PAIRS);
    const differing = golden.flatMap((brake, pair) => ((brake === null ? crisp[pair] === null : Math.abs(crisp[pair] - brake) < 1e-10)
      ? [] : [`(${placeOf(pair, PAIRS)}): ${crisp[pair]} against ${brake}`]));
    assert.deepEqual(differing.slice(0, 1), [], `the crisp brake differs from the golden file's at ${differing.length} pairs`);
    // Rule 1 fires fully at its peaks.
    assert.equal(rules.firing(0).values[PROGRAM.peakPair], 1);
  });
});

// Each relation the page derives answers for its own rule base, whichever
// the module holds when it is asked: the page keeps several (undo, redo).
describe('a relation of the page', () => {
  goldenTest('explains a point by its own rule base after the module has taken another', async () => {
    const host = await loadModel(wasm.toString('base64'));
    const program = host.relation(host.programText);
    const { text } = host.edit(host.programText, (rules) => rules.setMethod('defuzzification', 'lom'));
    const edited = host.relation(text);
    const golden = goldenColumns('crisp.txt').crisp_brake.map((t) => (t === '-' ? null : Number(t)));
    const { speed, distance } = program.axes;
    const differing = [];
    for (const s of speed) {
      for (const d of distance) {
        const pair = program.pairIndex(s, d);
        const crisp = program.explainAt(s, d).crisp?.value ?? null;
        const expected = golden[pair];
        if ((crisp === null) !== (expected === null) || Math.abs(crisp - expected) > 1e-10) {
          differing.push(`(${s}, ${d}): ${crisp} against ${expected}`);
        }
        const editedCrisp = edited.explainAt(s, d).crisp?.text ?? null;
        if (editedCrisp !== edited.crisp.text[pair]) differing.push(`edited at (${s}, ${d}): ${editedCrisp}`);
      }
    }
    assert.deepEqual(differing.slice(0, 1), [], `${differing.length} points differ`);
  });
});

describe('the program\'s own FIS file, opened', () => {
  goldenTest('is the program\'s rule base: its model, its address and its eight column files at every grid point', async () => {
    const program = await fresh();
    const rules = await fresh();
    assert.equal(rules.setMethod('aggregation', 'sum').ok, true);
    assert.deepEqual(rules.loadFis(readFileSync(sourceFile('tests', 'golden', 'fuzzybrake.fis'))), { ok: true });
    assert.deepEqual(rules.model(), PROGRAM_MODEL);
    assert.equal(rules.addressText(), program.addressText());
    const columns = goldenColumns('columns.txt');
    assertSameValues(rules.totalMui().text, columns.total_mui, 'Total_Mui');
    rules.columnFiles().forEach((file, n) => assertSameValues(lines(file), columns[COLUMN_NAMES[n]], `fout${n + 1}.txt`));
    assertSameValues(rules.crisp().text, program.crisp().text, 'the crisp brake');
  });
});

describe('the eight column files', () => {
  goldenTest('of the program\'s rule base are the golden file\'s columns', async () => {
    const rules = await fresh();
    const columns = goldenColumns('columns.txt');
    rules.columnFiles().forEach((file, n) => {
      assert.ok(file.endsWith('\n') && !file.includes('\r'), `fout${n + 1}.txt ends each line with "\\n"`);
      assertSameValues(lines(file), columns[COLUMN_NAMES[n]], `fout${n + 1}.txt`);
    });
  });

  test('of the variant rule base, read from the older address, are what the oracle gives for its rules', async () => {
    const header = sourceFile('tests', 'variant', 'braking_rules.h');
    const { rules: variantRules, columns } = oracle(header,
      '{"rules": [[float(c) for s in r.sets for c in s] for r in e.rule_base.rules], "columns": older.column_lines()}');
    const rules = await fresh();
    assert.deepEqual(rules.loadOlderRules(variantRules.map((r) => r.join(',')).join(';')), { ok: true });
    assert.equal(rules.model().rules.length, 3);
    rules.columnFiles().forEach((file, n) => assertSameValues(lines(file), columns[n], `fout${n + 1}.txt`));
  });
});

describe('the difference from the program\'s rule base', () => {
  test('is none for the program\'s own', async () => {
    const rules = await fresh();
    const comparison = rules.comparison();
    assert.deepEqual([comparison.differing, comparison.pairCount, comparison.largest, comparison.largestText], [0, PAIRS, 0, '0']);
  });

  test('of the variant rule base is where the oracle\'s crisp brakes of the two differ', async () => {
    // Two crisp brakes differ where the program would write them apart.
    const script = (header) => oracle(header, '[None if c is None else [float(c), older.text(c)] for c in (older.crisp(x, y) for x, y in older.input_pairs())]');
    const programCrisp = script(PROGRAM_HEADER);
    const variantCrisp = script(sourceFile('tests', 'variant', 'braking_rules.h'));
    let differing = 0;
    let largest = 0;
    programCrisp.forEach((p, i) => {
      const v = variantCrisp[i];
      if (p === null && v === null) return;
      if (p !== null && v !== null && p[1] === v[1]) return;
      ++differing;
      if (p !== null && v !== null) largest = Math.max(largest, Math.abs(p[0] - v[0]));
    });
    const { rules: variantRules } = oracle(sourceFile('tests', 'variant', 'braking_rules.h'),
      '{"rules": [[float(c) for s in r.sets for c in s] for r in e.rule_base.rules]}');
    const rules = await fresh();
    rules.loadOlderRules(variantRules.map((r) => r.join(',')).join(';'));
    const comparison = rules.comparison();
    assert.ok(differing > 0);
    assert.equal(comparison.differing, differing);
    assert.ok(Math.abs(comparison.largest - largest) < 1e-12, `${comparison.largest} against ${largest}`);
    assertSameValues(comparison.program.text, programCrisp.map((p) => p && p[1]), 'the program\'s crisp brake');
    assertSameValues(comparison.inForce.text, variantCrisp.map((v) => v && v[1]), 'the variant\'s crisp brake');
  });

  test('cannot be told where the inputs\' grids differ', async () => {
    const rules = await fresh();
    rules.setStep(1, 40);
    assert.equal(rules.comparison(), null);
  });
});

describe('the address\'s rule base', () => {
  test('of the program is its short form', async () => {
    // Each variable as name(range) and its sets as name(corners), each rule
    // as its set numbers (AND between the inputs, weight 1 unwritten), the methods.
    const variables = PROGRAM_MODEL.variables.map((v) => `${v.name}(${v.range})` +
                                                         v.sets.map((set) => `${set.name}(${set.corners})`).join(''));
    const picks = PROGRAM_MODEL.rules.map(({ sets: [a, b, c] }) => `${a + 1}a${b + 1}.${c + 1}`).join(',');
    const rules = await fresh();
    assert.equal(rules.addressText(), ['fuzzybrake', ...variables, picks, 'min.max.prod.max.centroid'].join(';'));
  });

  test('written after changes and read in a fresh module is the same rule base', async () => {
    const rules = await fresh();
    rules.addSet(0, { name: 'crawl', corners: [0, 0, 8.5] });
    rules.addRule({ sets: [2, 0, 1], weight: 0.25, connective: 'or' });
    rules.setStep(1, 25);
    rules.setMethod('defuzzification', 'bisector');
    const again = await fresh();
    assert.deepEqual(again.loadAddress(rules.addressText()), { ok: true });
    assert.deepEqual(again.model(), rules.model());
    assert.equal(again.model().variables[1].grid.count, 41);
  });

  test('the older form opens as the program\'s rule base, and what is refused leaves the model as it was', async () => {
    const rules = await fresh();
    rules.setMethod('and', 'product');
    const before = rules.addressText();
    for (const text of ['12,20,28,500,700,900,2,4;1', '12,20,28,500,700,900,2,4,6;x', 'fuzzybrake;speed(0,40)']) {
      const result = rules.loadOlderRules(text);
      assert.equal(result.ok, false);
      assert.doesNotMatch(result.message, /\n/);
      assert.equal(rules.addressText(), before);
    }
    assert.equal(rules.loadAddress('fuzzybrake;speed(0,40)').ok, false);
    assert.equal(rules.addressText(), before);
    assert.deepEqual(rules.loadOlderRules(PROGRAM_OLDER_RULES), { ok: true });
    assert.deepEqual(rules.model(), PROGRAM_MODEL);
  });
});

// -- Octave and fuzzylite on the FIS text that the module writes ---------------

const run = promisify(execFile);
const tools = sourceFile('tests', 'tools');
const fuzzyliteEvaluate = process.env.FUZZYLITE_EVALUATE ?? '';

// FIS text evaluated by Octave's evalfis (evaluate_fis.m) or by fuzzylite
// (fuzzylite_evaluate) on the grid of the page's model `rules`: rows of
// texts, the two inputs, the crisp output and the aggregate at each output
// sample, every number written by the tool with the model's significant
// digits, as the program writes them with its own.
async function evaluatedBy(tool, fisText, rules) {
  const digits = String(rules.digits);
  const work = mkdtempSync(path.join(tmpdir(), 'fuzzybrake-module-'));
  try {
    const fis = path.join(work, 'model.fis');
    writeFileSync(fis, fisText);
    let text;
    if (tool === 'Octave') {
      const out = path.join(work, 'evaluated.txt');
      await run(octave, ['--no-gui', '--quiet', '--norc', '--path', tools, path.join(tools, 'evaluate_fis.m'), fis, out,
                     ...rules.shape().sampleCounts.map(String), digits]);
      text = readFileSync(out, 'utf8');
    } else {
      text = (await run(fuzzyliteEvaluate, [fis, digits], { maxBuffer: 1 << 24 })).stdout;
    }
    return lines(text).map((row) => row.split(' '));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// Octave's toolkit knows the probabilistic OR by its own name only; MATLAB
// and fuzzylite read 'probor', which the module writes.
const forOctave = (fisText) => fisText.replaceAll("'probor'", "'algebraic_sum'");

// A tool's rows against the module's evaluation, pair by pair, as texts: the
// inputs, the aggregate at every output sample, and the crisp output where
// the module's fires and `compareCrisp(aggregate)` says the tool's is to be
// compared. Names the first pair that differs, and how many do; gives the
// count of crisp outputs compared.
function assertAgrees(rules, rows, who, compareCrisp = () => true) {
  const total = rules.totalMui().text;
  const crisp = rules.crisp().text;
  const [firsts, seconds] = [rules.samples(0).text, rules.samples(1).text];
  const outputs = rules.shape().sampleCounts[2];
  assert.equal(rows.length, crisp.length, `${who}: one row a pair`);
  const differing = [];
  let comparedCrisp = 0;
  rows.forEach(([first, second, theirCrisp, ...aggregate], pair) => {
    const ours = total.slice(pair * outputs, (pair + 1) * outputs);
    const at = [firsts[Math.floor(pair / seconds.length)], seconds[pair % seconds.length]];
    const compared = crisp[pair] !== null && compareCrisp(aggregate);
    comparedCrisp += compared;
    const crispAgrees = !compared || theirCrisp === crisp[pair];
    if (first !== at[0] || second !== at[1] || !crispAgrees || aggregate.join(' ') !== ours.join(' ')) {
      differing.push(`at (${first}, ${second}) ${who} gives ${theirCrisp} of [${aggregate.join(' ')}], ` +
                     `the module at (${at.join(', ')}) ${crisp[pair]} of [${ours.join(' ')}]`);
    }
  });
  assert.equal(differing.length, 0, `${differing.length} pairs differ; the first ${differing[0]}`);
  return comparedCrisp;
}

// A model in force: the program's rule base (two AND rules, sets inside the
// output's range), or the fan that Octave wrote (octave_fan_fis.m): 3 x 3
// rules sharing sets, two OR rules, weights 0.5 and 0.75, and output sets
// whose peaks are the range's ends.
const RULE_BASES = {
  program: (rules) => rules.loadProgram(),
  fan: (rules) => rules.loadFis(readFileSync(sourceFile('tests', 'fuzz', 'fis-corpus', 'octave-fan'))),
};

// Every choice of each method at least once, and the pairs that matter
// together: product implication with sum aggregation, OR rules with the
// probabilistic OR, both with weights below 1.
const METHOD_CHOICES = [
  // rule base, AND, OR, implication, aggregation, defuzzification
  ['program', 'min', 'max', 'min', 'max', 'centroid'],
  ['program', 'product', 'max', 'product', 'sum', 'centroid'],
  ['fan', 'min', 'max', 'min', 'sum', 'mom'],
  ['fan', 'product', 'probor', 'product', 'probor', 'som'],
  ['fan', 'min', 'probor', 'min', 'max', 'bisector'],
  ['fan', 'product', 'max', 'product', 'sum', 'centroid'],
  ['fan', 'min', 'max', 'product', 'max', 'lom'],
  ['fan', 'product', 'probor', 'min', 'sum', 'bisector'],
  ['fan', 'min', 'probor', 'product', 'probor', 'centroid'],
];

// The module with a row's rule base and methods in force.
async function withChoice([base, ...choices]) {
  const rules = await fresh();
  assert.equal(RULE_BASES[base](rules).ok, true);
  Object.keys(METHODS).forEach((kind, k) => assert.deepEqual(rules.setMethod(kind, choices[k]), { ok: true }));
  return rules;
}

const setMethodLine = (text, key, name) => text.replace(new RegExp(`^${key}='[^']*'`, 'm'), `${key}='${name}'`);
const rowName = ([base, ...choices]) => `${base}: ${choices.join(', ')}`;

// C's printf with the rule base's significant digits, by Python's '%.Ng',
// which rounds the exact binary value to nearest, ties to even, as C does.
function printfGeneral(values, digits) {
  const script = `import json, sys\nprint(json.dumps(['%.${digits}g' % v for v in json.loads(sys.argv[1])]))`;
  return JSON.parse(execFileSync(python, ['-c', script, JSON.stringify(values)]).toString());
}

describe('numbers in the page\'s texts, as the program writes them', () => {
  test('each as printf\'s %g writes it: ties to even, exponents below 1e-4, signs, whole numbers', async () => {
    const rules = await fresh();
    // Ties in binary (0.2578125 = 33/128 and 2.5 are exact), the 1e-4 boundary
    // on both sides, small and large, negative, whole.
    const values = [0.2578125, 0.2578135, 0.1234567890125, 1.5e-5, -1.5e-5, 1e-4, 9.99999e-5, 9.999995e-5, 0.00012345678,
                    -0.2578125, 0.1, 1 / 3, 2.5, 40, 1000, 123456.5, 1234565, 1e6, 1e21, -7, 0, 5e-324];
    assert.deepEqual(values.map((v) => rules.numberText(v)), printfGeneral(values, rules.digits));
    // And with the plotting tool's 12, for control-surface.csv.
    assert.deepEqual(values.map((v) => rules.numberText(v, 12)), printfGeneral(values, 12));
  });

  test('the charts\' descriptions take every number in the program\'s text', async () => {
    // One rule that fires fully at speed 20, distance 700, its output the
    // brake's grade x / 128 at each brake x of 0 to 64: 33/128 = 0.2578125 at 33.
    const exports = await instantiateModule(wasm);
    const rules = modelOf(exports);
    const fis = "[System]\nName='ties'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\nNumRules=1\n" +
      "AndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='max'\nDefuzzMethod='centroid'\n\n" +
      "[Input1]\nName='speed'\nRange=[0 40]\nNumMFs=1\nMF1='near20':'trimf',[12 20 28]\n\n" +
      "[Input2]\nName='distance'\nRange=[0 1000]\nNumMFs=1\nMF1='near700':'trimf',[500 700 900]\n\n" +
      "[Output1]\nName='brake'\nRange=[0 64]\nNumMFs=1\nMF1='ramp':'trimf',[0 128 128]\n\n" +
      '[Rules]\n1 1, 1 (1) : 1\n';
    assert.deepEqual(rules.loadFis(fis), { ok: true });
    // A grid of its own: a FIS file takes the program's counts of samples.
    for (const [variable, step] of [[0, 4], [1, 20], [2, 1]]) assert.deepEqual(rules.setStep(variable, step), { ok: true });
    const relation = relationOf(exports, rules, rules.addressText());
    const texts = Object.values(chartDescriptions(relation, explain(relation, 20, 700, 33))).join('\n');
    const [tie] = printfGeneral([0.2578125], rules.digits);
    assert.match(texts, new RegExp(`(^|[ ,:])${tie.replace('.', '\\.')}[,;.]`));
    assert.doesNotMatch(texts, /0\.257813/);
  });
});

describe('the methods, held to Octave', { skip: octave === '' && 'no Octave with its fuzzy-logic toolkit (OCTAVE)', concurrency: 4 }, () => {
  for (const row of METHOD_CHOICES) {
    test(rowName(row), async () => {
      const rules = await withChoice(row);
      const fis = rules.fisText();
      const defuzzification = row[5];
      // Octave's centroid weights the two end samples by half (the trapezoid
      // rule), and its bisector gives the index of a sample, not its place:
      // for these, a FIS file for Octave names the program's own over the
      // samples (sample_centroid.m, sample_bisector.m), and Octave's own
      // centroid is held to the module's where the aggregate is 0 at both ends.
      const sampled = ['centroid', 'bisector'].includes(defuzzification);
      const [own, bySamples] = await Promise.all([
        evaluatedBy('Octave', forOctave(fis), rules),
        sampled && evaluatedBy('Octave', setMethodLine(forOctave(fis), 'DefuzzMethod', `sample_${defuzzification}`), rules),
      ]);
      if (sampled) assertAgrees(rules, bySamples, `Octave with sample_${defuzzification}`);
      const endsAre0 = (aggregate) => aggregate[0] === '0' && aggregate[aggregate.length - 1] === '0';
      const compared = assertAgrees(rules, own, 'Octave', defuzzification === 'centroid' ? endsAre0 : () => !sampled);
      // Octave's own centroid is compared at every pair where the program's
      // rule base fires (its brake sets lie inside the range); the fan's
      // aggregate is never 0 at both ends.
      const fires = rules.crisp().values.filter((c) => c !== null).length;
      const ownCompared = !sampled || (defuzzification === 'centroid' && row[0] === 'program');
      assert.equal(compared, ownCompared ? fires : 0);
      // The text written, read again, is the same rule base and the same numbers.
      const again = await fresh();
      assert.deepEqual(again.loadFis(fis), { ok: true });
      assert.deepEqual(again.model(), rules.model());
      assert.deepEqual([again.totalMui().text, again.crisp().text], [rules.totalMui().text, rules.crisp().text]);
    });
  }

  test('a rule base of one rule, given to Octave with the rule listed twice', async () => {
    // The toolkit aggregates the rules' outputs with max() over a matrix of
    // a row a rule: with one rule that row is a vector, and max() takes it
    // over the samples, a flat aggregate. Listed twice, the maximum of a rule
    // with itself is the rule.
    const rules = await fresh();
    while (rules.model().rules.length > 1) assert.equal(rules.dropRule(1).ok, true);
    const fis = rules.fisText();
    const rule = fis.match(/\[Rules\]\n(.*\n)/)[1];
    const twice = fis.replace('NumRules=1', 'NumRules=2').replace(rule, rule + rule);
    const [once, listedTwice] = await Promise.all([evaluatedBy('Octave', fis, rules), evaluatedBy('Octave', twice, rules)]);
    assertAgrees(rules, listedTwice, 'Octave with the rule twice');
    // Given once, at rule 1's peaks, where the rule fires fully: Total_Mui
    // is its brake set's grade at each sample, where Octave's aggregate is 1
    // at every sample, and its centroid the middle of the output's range.
    const pair = PROGRAM.peakPair;
    const outputs = PROGRAM_COUNTS[2];
    const atPair = (column) => column.slice(pair * outputs, (pair + 1) * outputs);
    assert.deepEqual(atPair(rules.totalMui().text),
                     oracle(PROGRAM_HEADER, `[e.text(e.outputs(x, y, z)[0]) for x, y in [e.input_pairs()[${pair}]] for z in e.output.samples()]`));
    const output = PROGRAM.variables[2];
    const [firsts, seconds] = [rules.samples(0).text, rules.samples(1).text];
    assert.deepEqual(once[pair], [firsts[Math.floor(pair / seconds.length)], seconds[pair % seconds.length],
                                  String((output.first + output.last) / 2), ...Array(outputs).fill('1')]);
  });

  test('a FIS file that Octave writes opens as Octave evaluates it, in Octave\'s names of the methods too', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'fuzzybrake-module-'));
    try {
      const made = [
        [[], { and: 'min', or: 'max', implication: 'min', aggregation: 'sum', defuzzification: 'mom' }],
        [['algebraic_product', 'algebraic_sum', 'algebraic_product', 'algebraic_sum', 'lom'],
         { and: 'product', or: 'probor', implication: 'product', aggregation: 'probor', defuzzification: 'lom' }],
      ];
      await Promise.all(made.map(async ([methods, read], n) => {
        const file = path.join(work, `fan${n}.fis`);
        await run(octave, ['--no-gui', '--quiet', '--norc', path.join(tools, 'octave_fan_fis.m'), file, ...methods]);
        const text = readFileSync(file, 'utf8');
        const rules = await fresh();
        assert.deepEqual(rules.loadFis(text), { ok: true });
        assert.deepEqual(rules.model().methods, read);
        assert.deepEqual(rules.model().variables.map((v) => v.sets.length), [3, 3, 3]);
        assert.equal(rules.model().rules.length, 9);
        assertAgrees(rules, await evaluatedBy('Octave', text, rules), 'Octave');
      }));
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
});

// Which of fuzzylite's crisp outputs are the module's, by the aggregate
// fuzzylite gives (sampled at the output's 11 samples, as evalfis is). Its
// centroid and its smallest and largest of maximum are the module's; its mean
// of maximum is the middle of the first run of samples at the largest grade,
// the module's only where that run is all of them; its bisector balances the
// areas taken in from both ends and lands between the samples, never the
// module's first sample to reach half the total.
const oneRunAtTheTop = (aggregate) => {
  const grades = aggregate.map(Number);
  const top = grades.indexOf(Math.max(...grades));
  const end = grades.lastIndexOf(grades[top]);
  return grades.slice(top, end + 1).every((g) => g === grades[top]);
};
const FUZZYLITE_CRISP = { centroid: () => true, som: () => true, lom: () => true, mom: oneRunAtTheTop, bisector: () => false };

describe('the methods, read by fuzzylite', { skip: fuzzyliteEvaluate === '' && 'no fuzzylite (FUZZYLITE_EVALUATE)', concurrency: 4 }, () => {
  for (const row of METHOD_CHOICES) {
    test(rowName(row), async () => {
      const rules = await withChoice(row);
      const rows = await evaluatedBy('fuzzylite', rules.fisText(), rules);
      const compared = assertAgrees(rules, rows, 'fuzzylite', FUZZYLITE_CRISP[row[5]]);
      // Every pair where the module's output fires is compared, but for a
      // mean of maximum of two runs (in the module's own aggregate: 10 of the
      // fan's pairs on a grid of 11 by 51) and a bisector.
      const crisp = rules.crisp().values;
      const fires = crisp.filter((c) => c !== null).length;
      const outputs = rules.shape().sampleCounts[2];
      const total = rules.totalMui().text;
      const twoRuns = crisp.filter((c, pair) => c !== null &&
                                   !oneRunAtTheTop(total.slice(pair * outputs, (pair + 1) * outputs))).length;
      assert.ok(row[5] !== 'mom' || twoRuns > 0, 'some pair has two runs at the top');
      assert.equal(compared, { mom: fires - twoRuns, bisector: 0 }[row[5]] ?? fires);
    });
  }
});
