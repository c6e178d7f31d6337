// What the page's Node tests expect, from elsewhere than the page: the tests'
// oracle (tests/oracle) reading the rule-base header the module was built
// from, and the module the build makes, loaded as the page loads it. Every
// name, grid, set and rule the tests use is read here, so that a change of
// the definition reaches them through the header and the golden files alone.

import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { loadModel } from '../page/data.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const env = process.env;
// The build writes where the sources and Python are; the environment may say otherwise.
const configFile = path.join(here, '..', 'module_test.json');
const config = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
export const SOURCE = env.FUZZYBRAKE_SOURCE_DIR ?? config.source ?? path.join(here, '..', '..');
const PYTHON = env.FUZZYBRAKE_PYTHON ?? config.python ?? 'python3';
const HEADER = env.FUZZYBRAKE_RULE_BASE_HEADER ?? path.join(SOURCE, 'src', 'fuzzy', 'braking_rules.h');
const WASM = readFileSync(env.FUZZYBRAKE_MODULE ?? path.join(here, '..', 'rule_base.wasm'));

// The page's host of the module (data.js loadModel()), fresh, as the page
// makes it: from the module's bytes gzip-compressed, as the page inlines them.
export const host = () => loadModel(gzipSync(WASM).toString('base64'));

// What the oracle says, as JSON, of `expression` over `e`: the Evaluation of
// the program's rule base, or, given `rules` (each rule's three triangles,
// by role), of those rules on the program's variables and digits.
export function oracle(expression, rules = null) {
  const script = [
    'import json, sys',
    'from fractions import Fraction',
    `sys.path.insert(0, ${JSON.stringify(path.join(SOURCE, 'tests', 'oracle'))})`,
    'from rule_base_oracle import Evaluation, Rule, RuleBase, grade, read_header',
    `program = read_header(${JSON.stringify(HEADER)})`,
    `rules = json.loads(${JSON.stringify(JSON.stringify(rules))})`,
    'if rules is not None:',
    '    made = tuple(Rule(tuple(tuple(Fraction(c) for c in t) for t in r)) for r in rules)',
    '    program = RuleBase(program.variables, made, program.digits)',
    'e = Evaluation(program)',
    'def crisp_text(x, y):',
    '    c = e.crisp(x, y)',
    '    return None if c is None else e.text(c)',
    `print(json.dumps(${expression}))`,
  ].join('\n');
  try {
    return JSON.parse(execFileSync(PYTHON, ['-c', script], { maxBuffer: 1 << 27, stdio: 'pipe' }).toString());
  } catch (error) {
    // The oracle's own words (a header it cannot read names what is wrong), not the script.
    throw new Error(`the oracle could not answer: ${error.stderr?.toString().trim().split('\n').at(-1) ?? error.message}`);
  }
}

// The program's rule base as the oracle reads it: its variables' names and
// samples, each variable's sets as the FIS file names them, each rule's
// triangles and the set each picks, and its digits.
export const PROGRAM = (() => {
  const said = oracle(`{
    "names": [v.name for v in e.rule_base.variables],
    "axes": [list(v.samples()) for v in e.rule_base.variables],
    "sets": [[{"name": n, "corners": [float(c) for c in t]} for n, t in zip(names, sets)]
             for names, sets, _ in e.named_sets()],
    "picked": [[picked[r] - 1 for _, _, picked in e.named_sets()] for r in range(len(e.rule_base.rules))],
    "rules": [[[float(c) for c in t] for t in r.sets] for r in e.rule_base.rules],
    "digits": e.rule_base.digits}`);
  return { ...said, roles: ['speed', 'distance', 'brake'] };
})();

// The sample of a variable (by index) nearest to `x`, and the grid point
// nearest to a rule's peaks (its three triangles): where it fires most.
export const nearest = (v, x) => PROGRAM.axes[v].reduce((best, y) => (Math.abs(y - x) < Math.abs(best - x) ? y : best));
export const peakPoint = (rule) => rule.map(([, peak], v) => nearest(v, peak));

// The grid's step of a variable (by index), and a value halfway between two of its samples.
export const step = (v) => PROGRAM.axes[v][1] - PROGRAM.axes[v][0];
export const between = (v, k) => PROGRAM.axes[v][k] + step(v) / 2;

// The program's rules with rule `r`'s set of variable `v` moved by `by`, in
// every rule that picks that set, as the editor moves it: a variant of the
// shipped base, built from its own sets.
export function movedRules(r, v, by) {
  const set = PROGRAM.picked[r][v];
  return PROGRAM.rules.map((rule, q) => rule.map((corners, w) =>
    (w === v && PROGRAM.picked[q][v] === set ? corners.map((c) => c + by) : corners)));
}

// The pairs the tests ask, as the oracle finds them on the grid: the first
// where the most rules fire, the first where they fire apart (differing
// strengths, at least two firing), and the first where none fires (null
// where every pair fires some rule).
export const PAIRS = oracle(`(lambda fired: {
  "most": max(e.input_pairs(), key=lambda p: sum(1 for f in fired(*p) if f > 0)),
  "apart": next(([x, y] for x, y in e.input_pairs() if len(set(f for f in fired(x, y) if f > 0)) > 1), None),
  "none": next(([x, y] for x, y in e.input_pairs() if not any(fired(x, y))), None)})(
    lambda x, y: [e.firing(r, x, y) for r in e.rule_base.rules])`);

// The rules as the older address gives them: nine numbers a rule.
export const olderRulesText = (rules) => rules.map((rule) => rule.flat().join(',')).join(';');

// The program's column files as the oracle writes them, a row per grid point
// in grid order: the three coordinates, their grades, rule 1's output and Total_Mui.
let rows = null;
export function columnRows() {
  if (rows === null) {
    const columns = oracle('e.column_lines()');
    rows = columns[0].map((_, k) => [0, 2, 4, 1, 3, 5, 6, 7].map((c) => columns[c][k]));
  }
  return rows;
}
// Total_Mui at a grid point, as the program writes it.
export const totalAt = (point) => columnRows().find((row) => row.slice(0, 3).join() === point.join())?.[7];

// What golden.py says is out of date in the golden files against the
// header, in its own words, or null where they are what the header gives.
export function goldenFault() {
  try {
    execFileSync(PYTHON, [path.join(SOURCE, 'tests', 'oracle', 'golden.py'), '--header', HEADER], { stdio: 'pipe' });
    return null;
  } catch (error) {
    return error.stdout?.toString().trim() || error.message;
  }
}
