// query.js in Node against the module the build makes: the answer, the
// explanation and its words, the tables fuzzybrake-plot writes and the
// words of a rule base, held to the golden files and the tests' oracle.
//
//   node --test test/query.test.mjs   (from the build's viewer folder)

import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import {
  answerLine, chartDescriptions, controlSurfaceCsv, explain, explainBetweenPoint, explanationLines, greyKeys, gridCsv,
  ruleBaseSentence,
} from '../page/query.js';
import { betweenLines } from '../page/between.js';
import { PAIRS, PROGRAM, SOURCE, goldenFault, host, olderRulesText, oracle } from './program.mjs';

let model;
let relation;
before(async () => {
  model = await host();
  relation = model.relation(model.programText);
});

// The relation of `rules` (each rule's triangles) on the program's grid.
function relationOfRules(rules) {
  const made = model.edit(model.programText, (r) => r.loadOlderRules(olderRulesText(rules)));
  assert.equal(made.ok, true, made.message);
  return model.relation(made.text);
}

// The oracle's figures at grid points: the answer, each rule's grades,
// firing strength and output, and the crisp output.
const figuresAt = (points, rules = null) => oracle(`[{
  "answer": e.answer(x, y, z), "crisp": crisp_text(x, y),
  "rules": [{"muSpeed": e.text(grade(r.sets[0], x)), "muDistance": e.text(grade(r.sets[1], y)),
             "muBrake": e.text(grade(r.sets[2], z)), "firing": e.text(e.firing(r, x, y)),
             "output": e.text(grade(r.sets[2], z) * e.firing(r, x, y))} for r in e.rule_base.rules]}
  for x, y, z in ${JSON.stringify(points)}]`, rules);

// The points asked: where the most rules fire, where they fire apart, where
// none fires, each at every brake sample.
const POINTS = [PAIRS.most, PAIRS.apart, PAIRS.none].filter(Boolean)
  .flatMap((pair) => PROGRAM.axes[2].map((b) => [...pair, b]));

test('the answer, each rule\'s grades, firing strength and output, and the crisp brake are the oracle\'s', () => {
  const expected = figuresAt(POINTS);
  POINTS.forEach((point, k) => {
    const why = explain(relation, ...point);
    const shown = {
      answer: answerLine(relation, ...point), crisp: why.crispText,
      rules: why.rules.map(({ muSpeed, muDistance, muBrake, firing, output }) => ({ muSpeed, muDistance, muBrake, firing, output })),
    };
    assert.deepEqual(shown, expected[k], `at ${point}`);
  });
});

test('the explanation names the variables and rules as the rule base does, and says where no rule fires', (t) => {
  const [s, d] = PAIRS.most;
  const b = PROGRAM.axes[2][0];
  const lines = explanationLines(relation, explain(relation, s, d, b));
  const [speed, distance, brake] = PROGRAM.names;
  PROGRAM.rules.forEach((_, r) => assert.ok(lines[r].startsWith(`rule ${r + 1} fires `), lines[r]));
  assert.match(lines.at(-1), new RegExp(`^crisp ${brake} `));
  assert.ok(lines.some((line) => line.includes(`${speed} `) && line.includes(`${distance} `)), lines.join('\n'));
  if (PAIRS.none === null) return t.skip('some rule fires at every pair of the grid');
  const none = explanationLines(relation, explain(relation, ...PAIRS.none, b));
  assert.equal(none.at(-1), `no rule fires at ${speed} ${PAIRS.none[0]}, ${distance} ${PAIRS.none[1]}: Total_Mui is 0 ` +
                            `at every ${brake}, and the rule base commands no ${brake} here`);
});

test('grid.csv is the golden columns, comma-separated, under the variables\' names, with CR LF line ends', () => {
  // Golden files older than the header fail here once, in golden.py's words.
  const stale = goldenFault();
  if (stale) assert.fail(stale);
  const [, ...rows] = readFileSync(path.join(SOURCE, 'tests', 'golden', 'columns.txt'), 'utf8').trim().split('\n');
  const header = [...PROGRAM.names, ...PROGRAM.names.map((name) => `mu_${name}`), 'rule1_output', 'total_mui'].join(' ');
  const expected = [header, ...rows].map((line) => line.split(' ').join(',') + '\r\n').join('');
  const written = gridCsv(relation);
  if (written !== expected) {
    const [ours, theirs] = [written.split('\r\n'), expected.split('\r\n')];
    const k = ours.findIndex((line, i) => line !== theirs[i]);
    assert.fail(`grid.csv line ${k + 1} is "${ours[k]}", the golden columns' "${theirs[k]}"`);
  }
});

test('control-surface.csv is the centroid of Total_Mui as written, %.12g, empty where no rule fires', () => {
  const expected = oracle(`[f"{x},{y}," + ("" if c is None else "%.12g" % float(c))
                            for x, y in e.input_pairs() for c in [e.written_crisp(x, y)]]`);
  const [speed, distance, brake] = PROGRAM.names;
  assert.deepEqual(controlSurfaceCsv(relation).split('\r\n'), [`${speed},${distance},crisp_${brake}`, ...expected, '']);
});

test('the rule base in one paragraph: its rule count, each rule\'s sets by name and each grid', () => {
  const words = ruleBaseSentence(relation);
  const [speed, distance, brake] = PROGRAM.names;
  PROGRAM.picked.forEach((picked, r) => {
    const [a, b, c] = picked.map((s, v) => PROGRAM.sets[v][s].name);
    assert.ok(words.includes(`rule ${r + 1}, ${speed} ${a} and ${distance} ${b} give ${brake} ${c}`), words);
  });
  PROGRAM.axes.forEach((values, v) => {
    assert.ok(words.includes(`${PROGRAM.names[v]} ${values[0]}\u2013${values.at(-1)} in ${values.length} samples`), words);
  });
  const points = PROGRAM.axes.reduce((n, values) => n * values.length, 1);
  assert.ok(words.includes(`on a grid of ${points} points`), words);
  assert.ok(words.includes(`with ${PROGRAM.digits} significant digits`), words);
});

test('where the rules that fire meet no brake sample, the words say so, and no null, NaN or undefined', () => {
  // Every brake set between the last two brake samples: where rules fire, none meets a sample.
  const brakes = PROGRAM.axes[2];
  const [low, high] = brakes.slice(-2);
  const width = high - low;
  const rules = PROGRAM.rules.map(([s, d]) => [s, d, [low + width / 10, low + width / 2, high - width / 10]]);
  const variant = relationOfRules(rules);
  const [s, d] = PAIRS.most;
  const b = brakes[0];
  const firing = oracle(`[f"rule {k + 1}" for k, r in enumerate(e.rule_base.rules) if e.firing(r, ${s}, ${d}) > 0]`, rules);
  const brake = PROGRAM.names[2];
  const names = firing.length === 1 ? firing[0] : `${firing.slice(0, -1).join(', ')} and ${firing.at(-1)}`;
  const one = firing.length === 1;
  const said = `${names}, which fire${one ? 's' : ''}, give${one ? 's' : ''} Total_Mui 0 at every ${brake} sample: ` +
               `no crisp ${brake}`;
  const why = explain(variant, s, d, b);
  assert.equal(why.crispText, null);
  assert.equal(why.noCrisp, said);
  const lines = explanationLines(variant, why);
  assert.equal(lines.at(-1), said);
  const between = explainBetweenWords(variant, s, d, b);
  const words = [...lines, ...Object.values(chartDescriptions(variant, why)), ...between].join('\n');
  assert.doesNotMatch(words, /\bnull\b|NaN|undefined/);
  assert.doesNotMatch(words, /no rule fires/);
});

// The words of a point asked between the grid points (on one, here): the
// between text and the rule viewer's descriptions.
function explainBetweenWords(variant, s, d, b) {
  const at = variant.explainAt(s, d);
  const why = explain(variant, s, d, b);
  return [...betweenLines(variant, at), ...Object.values(chartDescriptions(variant, why, explainBetweenPoint(variant, at, b)))];
}

test('the grey keys say what grey means at the chosen brake and cell, and where no rule (or rule 1) fires', () => {
  // Where only other rules than rule 1 fire, where rule 1 fires: each at a brake of Total_Mui 0; where none fires.
  const [others, first] = oracle(`[next(([x, y, z] for x, y, z in e.grid_points() if e.total_mui(x, y, z) == 0
                                         and any(e.firing(r, x, y) > 0 for r in e.rule_base.rules[1:])
                                         and (e.firing(e.rule_base.rules[0], x, y) > 0) == fires), None)
                                   for fires in (False, True)]`);
  const [speed, distance, brake] = PROGRAM.names;
  const number = (v) => relation.numberText(v);
  const cases = [];
  if (others) {
    const [s, d, b] = others;
    cases.push([others, { total: `grey: Total_Mui is 0 at ${brake} ${number(b)}`,
                          rule1: `grey: rule 1's output is 0 at ${brake} ${number(b)}; at ${speed} ${number(s)}, ` +
                                 `${distance} ${number(d)} rule 1 does not fire at any ${brake}` }]);
  }
  if (first) {
    const b = number(first[2]);
    cases.push([first, { total: `grey: Total_Mui is 0 at ${brake} ${b}`, rule1: `grey: rule 1's output is 0 at ${brake} ${b}` }]);
  }
  if (PAIRS.none) {
    const [s, d] = PAIRS.none.map(number);
    const b = PROGRAM.axes[2][0];
    const here = `at ${speed} ${s}, ${distance} ${d}`;
    cases.push([[...PAIRS.none, b], {
      total: `grey: Total_Mui is 0 at ${brake} ${number(b)}; ${here} no rule fires at any ${brake}`,
      rule1: `grey: rule 1's output is 0 at ${brake} ${number(b)}; ${here} rule 1 does not fire at any ${brake}` }]);
  }
  assert.ok(cases.length > 0, 'a grid point of Total_Mui 0');
  for (const [point, expected] of cases) assert.deepEqual(greyKeys(relation, ...point), expected, `at ${point}`);
});
