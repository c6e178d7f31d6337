// The field's system in the page's module (system.js over the module the
// build makes), in Node: the tools' example files loaded and answered as the
// command-line evaluator answers them, in Octave's and fuzzylite's
// samplings; refused files with every obstacle on its line; each edit taken
// or refused in words, the system then as it was; what is written read back
// the same; the explanation and the surface held to the evaluation.
//
//   node --test test/system.test.mjs   (from the build's viewer folder)

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { instantiateModule } from '../page/model.js';
import { systemOf } from '../page/system.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const env = process.env;
const configFile = path.join(here, '..', 'module_test.json');
const config = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
const source = env.FUZZYBRAKE_SOURCE_DIR ?? config.source ?? path.join(here, '..', '..');
const python = env.FUZZYBRAKE_PYTHON ?? config.python ?? 'python3';
const wasm = readFileSync(env.FUZZYBRAKE_MODULE ?? path.join(here, '..', 'rule_base.wasm'));
const evaluator = env.FUZZYBRAKE_EVAL ?? '';
const exampleFolders = (env.FUZZYBRAKE_EXAMPLE_FOLDERS ?? '').split(':').filter(Boolean);

const fresh = async () => systemOf(await instantiateModule(wasm));
// The files written for the tools, in a folder of this run's own.
const scratch = mkdtempSync(path.join(tmpdir(), 'fuzzybrake-system-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const SAMPLINGS = ['octave', 'fuzzylite'];
const SAMPLES = 101;

// The example files and the grid of points over each one's inputs, as the
// example files' test of fuzzybrake-eval finds and makes them.
function examples() {
  const script = [
    'import json, sys',
    `sys.path.insert(0, ${JSON.stringify(path.join(source, 'tests', 'tools'))})`,
    'import example_files_test as t',
    `files = t.example_files(${JSON.stringify(exampleFolders)})`,
    'print(json.dumps([{"path": f, "points": t.grid(t.input_ranges(f))} for f in files]))',
  ].join('\n');
  return JSON.parse(execFileSync(python, ['-c', script], { maxBuffer: 1 << 26 }).toString());
}
const EXAMPLES = exampleFolders.length > 0 && evaluator ? examples() : [];
const noExamples = EXAMPLES.length === 0
  ? 'no example files or fuzzybrake-eval (FUZZYBRAKE_EXAMPLE_FOLDERS, FUZZYBRAKE_EVAL)' : false;

// fuzzybrake-eval's answers at `points` of the file `file` (a path), each
// output's text read as the double it writes exactly.
function commandAnswers(file, points, sampling) {
  const input = points.map((point) => point.map(String).join(' ')).join('\n') + '\n';
  const said = execFileSync(evaluator, ['--sampling', sampling, '--samples', String(SAMPLES), file], { input });
  return said.toString().trim().split('\n').map((line) => line.split(' ').map((word) => (word === 'nan' ? NaN : Number(word))));
}

// Where two lists of doubles differ, as texts; [] where every one is the
// same double (NaN as NaN), or for the outputs in `near`, within `near`'s
// bound of each other.
function differences(ours, theirs, what, near = new Map()) {
  const found = [];
  theirs.forEach((row, i) => row.forEach((value, o) => {
    const same = Object.is(ours[i][o], value) || Math.abs(ours[i][o] - value) <= (near.get(o) ?? -1);
    if (!same) found.push(`${what} point ${i} output ${o}: ${ours[i][o]} for ${value}`);
  }));
  return found;
}

// The outputs whose formulas call the trigonometric and hyperbolic
// functions (or name an output that does), by index, each with its bound.
// The module's C library (musl) and the command's (glibc) compute exp, log
// and pow by one same code, and the shapes with them agree to the last bit,
// but not sin, cos and the like: there the two differ in the last bit of the
// call, so such an output is held to 1e-15 of its range's width, and every
// other one exactly.
function outputsOfDifferingCalls({ outputs }) {
  const differing = new Map();
  const names = [];
  outputs.forEach((output, o) => {
    const calls = output.sets.some((set) => set.shape === 'function' &&
      (/\b(a?sin|a?cos|a?tan|atan2|sinh|cosh|tanh)\(/.test(set.formula) ||
       names.some((name) => new RegExp(`\\b${name}\\b`).test(set.formula))));
    if (!calls) return;
    names.push(output.name);
    differing.set(o, 1e-15 * (output.range[1] - output.range[0]));
  });
  return differing;
}

describe('the example files', { skip: noExamples }, () => {
  test('there are the 27 example files of the two tools (fuzzylite\'s older three among them)', () => {
    assert.equal(EXAMPLES.length, 27, EXAMPLES.map((e) => e.path).join('\n'));
  });

  test('each loads, and at its grid of points answers as fuzzybrake-eval, in each sampling, to the last bit', async () => {
    const field = await fresh();
    const found = [];
    for (const { path: file, points } of EXAMPLES) {
      assert.ok(points.length >= 200, `${file}: ${points.length} points`);
      const loaded = field.load(readFileSync(file, 'utf8'));
      assert.deepEqual(loaded, { ok: true, sampling: null, samples: null }, file);
      const near = outputsOfDifferingCalls(field.system());
      for (const sampling of SAMPLINGS) {
        const ours = points.map((point) => field.evaluate(point, { sampling, samples: SAMPLES }));
        found.push(...differences(ours, commandAnswers(file, points, sampling), `${path.basename(file)} ${sampling}`, near));
      }
    }
    assert.deepEqual(found.slice(0, 10), []);
  });

  test('each is written and read back as the same system, and its written text again exactly', async () => {
    const field = await fresh();
    for (const { path: file } of EXAMPLES) {
      assert.equal(field.load(readFileSync(file, 'utf8')).ok, true, file);
      const system = field.system();
      const written = field.write({ sampling: 'fuzzylite', samples: 57 });
      assert.deepEqual(field.load(written), { ok: true, sampling: 'fuzzylite', samples: 57 }, file);
      assert.deepEqual(field.system(), system, file);
      assert.equal(field.write({ sampling: 'fuzzylite', samples: 57 }), written, file);
    }
  });

  test('the explanation gives evaluate\'s crisp values, and its firing, aggregate and values agree with its grades', async () => {
    const field = await fresh();
    for (const { path: file, points } of EXAMPLES) {
      field.load(readFileSync(file, 'utf8'));
      const system = field.system();
      const { and, or, aggregation } = system.methods;
      for (const sampling of SAMPLINGS) {
        const options = { sampling, samples: SAMPLES };
        for (const point of points.filter((_, i) => i % 10 === 0)) {
          const where = `${path.basename(file)} ${sampling} at ${point}`;
          const explained = field.explain(point, options);
          assert.deepEqual(explained.crisp, field.evaluate(point, options), where);
          assert.equal(explained.rules.length, system.rules.length, where);
          explained.rules.forEach((rule, r) => {
            const { antecedent, weight, connective } = system.rules[r];
            assert.equal(rule.grades.length, system.inputs.length, where);
            antecedent.forEach((p, i) => assert.equal(Number.isNaN(rule.grades[i]), p.set < 0 && p.hedge !== 'any', `${where} rule ${r}`));
            // The plain norms, by their definitions: the rule's strength from its own grades.
            const norm = connective === 'and' ? and : or;
            const grades = rule.grades.filter((g) => !Number.isNaN(g));
            if (grades.length > 0 && (norm === 'min' || norm === 'max')) {
              const combined = norm === 'min' ? Math.min(...grades) : Math.max(...grades);
              assert.equal(rule.firing, weight * combined, `${where} rule ${r}`);
            }
          });
          explained.outputs.forEach((output, o) => {
            assert.equal(output.positions.length, SAMPLES, where);
            const weighted = 'value' in (explained.rules[0]?.outputs[o] ?? { value: 0 });
            if (weighted) {
              assert.equal(output.aggregate.length, 0, where);
              return;
            }
            // A max aggregation is the largest implied grade at each sample.
            if (aggregation !== 'max') return;
            for (let k = 0; k < SAMPLES; ++k) {
              const largest = Math.max(0, ...explained.rules.map((rule) => rule.outputs[o].grades[k]));
              assert.equal(output.aggregate[k], largest, `${where} output ${o} sample ${k}`);
            }
          });
        }
      }
    }
  });

  test('a surface is evaluate at each of its points', async () => {
    const field = await fresh();
    for (const { path: file, points } of EXAMPLES) {
      field.load(readFileSync(file, 'utf8'));
      const { inputs, outputs } = field.system();
      if (inputs.length < 2) continue;
      const point = points[Math.floor(points.length / 3)];
      const count = 7;
      const options = { sampling: 'fuzzylite', samples: SAMPLES };
      const output = outputs.length - 1;
      const surface = field.surface({ x: inputs.length - 1, y: 0, output, point, count, ...options });
      assert.deepEqual([surface.xs[0], surface.xs[count - 1]], inputs.at(-1).range, file);
      assert.deepEqual([surface.ys[0], surface.ys[count - 1]], inputs[0].range, file);
      for (let i = 0; i < count; ++i) {
        for (let j = 0; j < count; ++j) {
          const at = [...point];
          at[inputs.length - 1] = surface.xs[i];
          at[0] = surface.ys[j];
          assert.ok(Object.is(surface.values[i * count + j], field.evaluate(at, options)[output]), `${file} at ${at}`);
        }
      }
    }
  });
});

// A small rule base of two inputs and one output, each line of it known.
const TIPPER = `[System]
Name='tipper'
Type='mamdani'
NumInputs=2
NumOutputs=1
NumRules=2
AndMethod='min'
OrMethod='max'
ImpMethod='min'
AggMethod='max'
DefuzzMethod='centroid'

[Input1]
Name='service'
Range=[0 10]
NumMFs=2
MF1='poor':'trimf',[-5 0 5]
MF2='good':'trimf',[5 10 15]

[Input2]
Name='food'
Range=[0 10]
NumMFs=2
MF1='rancid':'trapmf',[-1 0 2 5]
MF2='tasty':'gaussmf',[2 10]

[Output1]
Name='tip'
Range=[0 30]
NumMFs=2
MF1='cheap':'trimf',[0 5 10]
MF2='generous':'trimf',[15 25 30]

[Rules]
1 1, 1 (1) : 2
2 0, 2 (0.5) : 1
`;

test('a refused file names every obstacle, each on its line, and the system in force stays', async () => {
  const field = await fresh();
  assert.equal(field.load(TIPPER).ok, true);
  const before = field.write({ sampling: 'octave', samples: 101 });
  const lines = TIPPER.split('\n');
  // Three faults on three lines: an OR for AND, a shape no tool has, a rule's set that is none.
  const faults = [
    ["AndMethod='min'", "AndMethod='max'", /'max' is no t-norm for AndMethod/],
    ["MF2='tasty':'gaussmf',[2 10]", "MF2='tasty':'blobmf',[2 10]", /'blobmf' is no shape/],
    ['2 0, 2 (0.5) : 1', '2 0, 3 (0.5) : 1', /no set 3/],
  ];
  const faulty = [...lines];
  const expected = faults.map(([line, fault]) => {
    const at = faulty.indexOf(line);
    faulty[at] = fault;
    return at + 1;
  });
  const loaded = field.load(faulty.join('\n'));
  assert.equal(loaded.ok, false);
  assert.deepEqual(loaded.obstacles.map((o) => o.line), expected, JSON.stringify(loaded.obstacles));
  loaded.obstacles.forEach((o, i) => assert.match(o.reason, faults[i][2]));
  assert.equal(field.write({ sampling: 'octave', samples: 101 }), before);
});

test('a point of other than an input each, an unknown sampling or a sample count out of bounds is refused', async () => {
  const field = await fresh();
  field.load(TIPPER);
  const { samples: [fewest, most] } = field.limits();
  assert.equal(field.evaluate([1, 2], { sampling: 'sum', samples: fewest }).length, 1);
  assert.throws(() => field.evaluate([1]), /a point of 2 inputs/);
  assert.throws(() => field.explain([1, 2, 3]), /a point of 2 inputs/);
  assert.throws(() => field.evaluate([1, 2], { sampling: 'simpson' }), /'simpson' is no sampling/);
  for (const samples of [fewest - 1, most + 1, 50.5]) {
    assert.throws(() => field.evaluate([1, 2], { sampling: 'octave', samples }), /samples/);
  }
});

test('a file larger than the module takes is refused in words, and the system in force stays', async () => {
  const field = await fresh();
  field.load(TIPPER);
  const before = field.system();
  const loaded = field.load(TIPPER + '#'.repeat(2 << 20));
  assert.equal(loaded.ok, false);
  assert.match(loaded.obstacles[0].reason, /larger than \d+ KB/);
  assert.deepEqual(field.system(), before);
});

test('the sampling line: written first and read back', async () => {
  const field = await fresh();
  field.load(TIPPER);
  const written = field.write({ sampling: 'sum', samples: 11 });
  assert.match(written.split('\n')[0], /^# sampling=sum samples=11\b/);
  assert.deepEqual(field.load(written), { ok: true, sampling: 'sum', samples: 11 });
  // A line that names no sampling the module knows is a comment like any other.
  assert.deepEqual(field.load(written.replace('sampling=sum', 'sampling=simpson')), { ok: true, sampling: null, samples: null });
});

// A written file (its sampling line first) read by each tool, which answers
// as the module does in the tool's sampling, to 1e-9 relative as the example
// files' test holds fuzzybrake-eval to the tools.
const POINTS = [[2, 3], [7.5, 9], [5, 5], [0, 10]];
const closeTo = (ours, theirs) => ours.every((row, i) => row.every((value, o) =>
  Math.abs(value - theirs[i][o]) <= 1e-9 * Math.max(1, Math.abs(theirs[i][o]))));
const toolFile = async (samplings) => {
  const field = await fresh();
  field.load(TIPPER);
  // An edit first: a Gaussian of the file's own, so that the tools read what the module wrote.
  assert.deepEqual(field.setSet('input', 0, 1, { name: 'good', shape: 'gaussmf', params: [2, 9] }), { ok: true });
  const file = path.join(scratch, `for-${samplings}.fis`);
  writeFileSync(file, field.write({ sampling: samplings, samples: SAMPLES }));
  const ours = POINTS.map((point) => field.evaluate(point, { sampling: samplings, samples: SAMPLES }));
  return { file, ours, field };
};

test('Octave reads a written file past its sampling line, and answers as the module does', { skip: !env.OCTAVE && 'no Octave with its toolkit (OCTAVE)' }, async () => {
  const { file, ours, field } = await toolFile('octave');
  assert.deepEqual(field.octaveRefusals(), []);
  try {
    const script = `pkg load fuzzy-logic-toolkit; f = readfis('${file}'); ` +
      `for p = ${JSON.stringify(POINTS).replaceAll('],[', '; ').replaceAll('[[', '[').replaceAll(']]', ']').replaceAll(',', ' ')}'; ` +
      'printf(\'%.17g\\n\', evalfis(p\', f, 101)); end';
    const said = execFileSync(env.OCTAVE, ['--no-gui', '--quiet', '--norc', '--eval', script], { stdio: ['ignore', 'pipe', 'pipe'] });
    const theirs = said.toString().trim().split('\n').map((line) => [Number(line)]);
    assert.ok(closeTo(ours, theirs), `${JSON.stringify(ours)} by the module, ${JSON.stringify(theirs)} by Octave`);
  } finally {
    rmSync(file);
  }
});

test('fuzzylite reads a written file past its sampling line, and answers as the module does', { skip: !env.FUZZYLITE_POINTS && 'no fuzzylite (FUZZYLITE_POINTS)' }, async () => {
  const { file, ours } = await toolFile('fuzzylite');
  try {
    const input = POINTS.map((point) => point.join(' ')).join('\n') + '\n';
    const said = execFileSync(env.FUZZYLITE_POINTS, [file, String(SAMPLES)], { input });
    const theirs = said.toString().trim().split('\n').map((line) => line.trim().split(/\s+/).map(Number));
    assert.ok(closeTo(ours, theirs), `${JSON.stringify(ours)} by the module, ${JSON.stringify(theirs)} by fuzzylite`);
  } finally {
    rmSync(file);
  }
});

// Each edit of the table is made on the tipper, then checked: taken or
// refused in words (the system then as it was), and where taken, written,
// read back the same, and evaluated as fuzzybrake-eval evaluates the written file.
const SHAPES = [
  ['trimf', [1, 4, 8]], ['trapmf', [0, 2, 5, 9]], ['gaussmf', [1.5, 5]], ['gauss2mf', [1, 3, 2, 6]],
  ['gbellmf', [2, 3, 5]], ['sigmf', [2, 5]], ['dsigmf', [5, 2, 5, 7]], ['psigmf', [2, 3, -5, 8]],
  ['pimf', [1, 4, 5, 9]], ['smf', [1, 8]], ['zmf', [1, 8]], ['rampmf', [2, 8]], ['rectmf', [2, 8]],
  ['cosinemf', [5, 6]], ['concavemf', [3, 6]], ['spikemf', [5, 4]], ['discretemf', [0, 0, 5, 1, 10, 0]],
  // A height, as fuzzylite writes it: one parameter more.
  ['trimf', [1, 4, 8, 0.5]],
];
const EDITS = [
  ...SHAPES.map(([shape, params]) => ({
    what: `a ${shape} set of ${params}`,
    edit: (f) => f.setSet('input', 1, 0, { name: 'rancid', shape, params }),
    check: (s) => assert.deepEqual(s.inputs[1].sets[0], { name: 'rancid', shape, params }),
  })),
  {
    what: 'a set added last',
    edit: (f) => f.setSet('output', 0, 2, { name: 'lavish', shape: 'gaussmf', params: [3, 28] }),
    check: (s) => assert.equal(s.outputs[0].sets[2].name, 'lavish'),
  },
  { what: 'a trimf with its feet reversed', edit: (f) => f.setSet('input', 0, 0, { name: 'poor', shape: 'trimf', params: [5, 1, 0] }), refused: /trimf 'poor' \(parameter 2\)/ },
  { what: 'a set of a parameter that is no number', edit: (f) => f.setSet('input', 0, 0, { name: 'poor', shape: 'gaussmf', params: [NaN, 1] }), refused: /'poor' of the input 'service'.*finite/ },
  { what: 'a set of too few parameters', edit: (f) => f.setSet('input', 0, 0, { name: 'poor', shape: 'trapmf', params: [1, 2] }), refused: /trapmf takes 4 parameters, not 2/ },
  { what: 'a shape no tool has', edit: (f) => f.setSet('input', 0, 0, { name: 'poor', shape: 'blobmf', params: [1] }), refused: /'blobmf' is no shape/ },
  { what: 'a value set of an input', edit: (f) => f.setSet('input', 0, 0, { name: 'poor', shape: 'constant', params: [1] }), refused: /input's set must be a shape/ },
  { what: 'a set that a rule picks dropped', edit: (f) => f.dropSet('input', 0, 1), refused: /'good' of the input 'service' is in rule 2/ },
  {
    what: 'a set no rule picks dropped',
    setup: (f) => f.setSet('output', 0, 2, { name: 'lavish', shape: 'trimf', params: [20, 30, 30] }),
    edit: (f) => f.dropSet('output', 0, 2),
    check: (s) => assert.equal(s.outputs[0].sets.length, 2),
  },
  {
    what: 'a set dropped before one a rule picks, the rule following it',
    setup: (f) => [f.setSet('input', 1, 2, { name: 'fine', shape: 'trimf', params: [4, 6, 8] }),
      f.setRule(1, { antecedent: [{ set: 1 }, { set: 2, not: true }], consequent: [{ set: 1 }], weight: 0.5 })],
    edit: (f) => f.dropSet('input', 1, 1),
    check: (s) => {
      assert.deepEqual(s.inputs[1].sets.map((set) => set.name), ['rancid', 'fine']);
      assert.deepEqual(s.rules[1].antecedent[1], { set: 1, not: true, hedge: '' });
    },
  },
  {
    what: 'an input added',
    edit: (f) => f.addVariable('input', { name: 'ambience', range: [0, 5] }),
    check: (s) => {
      assert.deepEqual([s.inputs[2].name, s.inputs[2].range, s.inputs[2].sets.length], ['ambience', [0, 5], 1]);
      assert.deepEqual(s.rules.map((r) => r.antecedent[2].set), [-1, -1]);
    },
  },
  {
    what: 'an output added',
    edit: (f) => f.addVariable('output', { name: 'thanks', range: [0, 1] }),
    check: (s) => assert.deepEqual(s.rules.map((r) => r.consequent[1].set), [-1, -1]),
  },
  { what: 'a variable of a name taken', edit: (f) => f.addVariable('input', { name: 'food', range: [0, 1] }), refused: /second variable named 'food'/ },
  { what: 'a variable of a reversed range', edit: (f) => f.addVariable('output', { name: 'x', range: [1, 0] }), refused: /range/ },
  { what: 'a variable renamed', edit: (f) => f.renameVariable('input', 1, 'meal'), check: (s) => assert.equal(s.inputs[1].name, 'meal') },
  { what: 'a name with a line end', edit: (f) => f.renameVariable('input', 1, 'me\nal'), refused: /line end/ },
  { what: 'an empty name', edit: (f) => f.renameVariable('output', 0, ''), refused: /name/ },
  { what: 'a range set', edit: (f) => f.setRange('output', 0, [-5, 40]), check: (s) => assert.deepEqual(s.outputs[0].range, [-5, 40]) },
  { what: 'a range of NaN', edit: (f) => f.setRange('input', 0, [NaN, 3]), refused: /the input 'service'.*range/ },
  {
    what: 'an input dropped, with its column of the rules',
    edit: (f) => f.dropVariable('input', 0),
    check: (s) => {
      assert.deepEqual(s.inputs.map((v) => v.name), ['food']);
      assert.deepEqual(s.rules.map((r) => r.antecedent.map((p) => p.set)), [[0], [-1]]);
    },
  },
  { what: 'the last output dropped', edit: (f) => f.dropVariable('output', 0), refused: /last output/ },
  {
    what: 'a rule with NOT and a left-out input',
    edit: (f) => f.setRule(2, {
      antecedent: [{ set: 0, not: true, hedge: '' }, { set: -1, not: false, hedge: '' }],
      consequent: [{ set: 1, not: false, hedge: 'very' }],
      weight: 0.75,
      connective: 'or',
    }),
    check: (s) => assert.deepEqual(s.rules[2], {
      antecedent: [{ set: 0, not: true, hedge: '' }, { set: -1, not: false, hedge: '' }],
      consequent: [{ set: 1, not: false, hedge: 'very' }],
      weight: 0.75,
      connective: 'or',
    }),
  },
  { what: 'a rule of a set that is none', edit: (f) => f.setRule(0, { antecedent: [{ set: 4 }, { set: 0 }], consequent: [{ set: 0 }] }), refused: /the input 'service' has no set 5/ },
  { what: 'a rule of a weight above 1', edit: (f) => f.setRule(0, { antecedent: [{ set: 0 }, { set: 0 }], consequent: [{ set: 0 }], weight: 2 }), refused: /rule 1: .*weight/ },
  { what: 'a rule of no output', edit: (f) => f.setRule(1, { antecedent: [{ set: 0 }, { set: 0 }], consequent: [{ set: -1 }] }), refused: /rule 2: .*no output/ },
  { what: 'a rule dropped', edit: (f) => f.dropRule(0), check: (s) => assert.equal(s.rules.length, 1) },
  { what: 'the last rule dropped', setup: (f) => f.dropRule(1), edit: (f) => f.dropRule(0), refused: /no rules/ },
  { what: 'the system renamed', edit: (f) => f.rename('tipping'), check: (s) => assert.equal(s.name, 'tipping') },
  { what: 'an AND method set', edit: (f) => f.setMethod('and', 'einstein_product'), check: (s) => assert.equal(s.methods.and, 'einstein_product') },
  { what: 'a defuzzification set', edit: (f) => f.setMethod('defuzzification', 'bisector'), check: (s) => assert.equal(s.methods.defuzzification, 'bisector') },
  { what: 'an s-norm for AND', edit: (f) => f.setMethod('and', 'max'), refused: /'max' is no t-norm for AndMethod/ },
  { what: 'a method of no tool', edit: (f) => f.setMethod('aggregation', 'average'), refused: /'average' is no method/ },
  { what: 'a Sugeno defuzzification of a Mamdani output', edit: (f) => f.setMethod('defuzzification', 'wtaver'), refused: /'tip': wtaver and wtsum are for values/ },
];

describe('edits', () => {
  for (const { what, setup, edit, check, refused } of EDITS) {
    test(what, async () => {
      const field = await fresh();
      field.load(TIPPER);
      if (setup) [setup(field)].flat().forEach((done) => assert.deepEqual(done, { ok: true }));
      const options = { sampling: 'octave', samples: 101 };
      const before = { system: field.system(), text: field.write(options) };
      const result = edit(field);
      if (refused !== undefined) {
        assert.equal(result.ok, false, `taken: ${what}`);
        assert.match(result.message, refused);
        assert.deepEqual(field.system(), before.system);
        assert.equal(field.write(options), before.text);
        return;
      }
      assert.deepEqual(result, { ok: true });
      const system = field.system();
      check(system);
      // Undone: the text written after the edit puts the same system in force.
      const text = field.write(options);
      assert.equal(field.load(before.text).ok, true);
      assert.deepEqual(field.load(text), { ok: true, sampling: 'octave', samples: 101 });
      assert.deepEqual(field.system(), system);
      // Evaluated as the command evaluates the written file.
      if (evaluator) {
        const points = [[2, 3, 1], [7.5, 9, 4], [5, 5, 2.5]].map((p) => p.slice(0, system.inputs.length));
        const file = path.join(scratch, 'edited.fis');
        writeFileSync(file, text);
        try {
          const ours = points.map((point) => field.evaluate(point, options));
          assert.deepEqual(differences(ours, commandAnswers(file, points, 'octave'), what), []);
        } finally {
          rmSync(file);
        }
      }
    });
  }
});

test('the methods\' names the module offers are each taken for its kind, and the norms of the other kind refused', async () => {
  const field = await fresh();
  field.load(TIPPER);
  const names = field.methodNames();
  assert.ok(names.and.includes('einstein_product') && names.or.includes('probor') && names.defuzzification.includes('wtaver'));
  for (const [kind, other] of [['and', 'or'], ['or', 'and'], ['implication', 'aggregation'], ['aggregation', 'implication']]) {
    for (const name of names[kind]) assert.deepEqual(field.setMethod(kind, name), { ok: true }, `${kind} ${name}`);
    for (const name of names[other]) assert.equal(field.setMethod(kind, name).ok, false, `${kind} ${name}`);
  }
  for (const name of ['centroid', 'bisector', 'mom', 'som', 'lom']) assert.deepEqual(field.setMethod('defuzzification', name), { ok: true });
});

test('an edit refused for a formula that names the variable dropped, and a renamed variable followed by the formula', async () => {
  const field = await fresh();
  const sugeno = TIPPER.replace("Type='mamdani'", "Type='sugeno'").replace("DefuzzMethod='centroid'", "DefuzzMethod='wtaver'")
    .replace("MF1='cheap':'trimf',[0 5 10]", "MF1='cheap':'function',[service*2 + food]")
    .replace("MF2='generous':'trimf',[15 25 30]", "MF2='generous':'linear',[1 2 3]");
  assert.equal(field.load(sugeno).ok, true, JSON.stringify(field.load(sugeno)));
  assert.match(field.dropVariable('input', 1).message, /formula of 'cheap'.*uses the input 'food'/);
  assert.deepEqual(field.renameVariable('input', 0, 'care'), { ok: true });
  assert.equal(field.system().outputs[0].sets[0].formula, '(care*2)+food');
  // A linear set takes a coefficient of 0 for an input added.
  assert.deepEqual(field.addVariable('input', { name: 'view', range: [0, 1] }), { ok: true });
  assert.deepEqual(field.system().outputs[0].sets[1].params, [1, 2, 0, 3]);
});
