// Model: the relation, derived from the rule base in force by the program's
// own rule-base code, the WebAssembly module that the build makes from
// src/fuzzy/ and the program's number text, inlined in the page as base64.
// Every number the page shows comes from the module, as the text the
// program writes; the names, the axes, the rule count and the digits are the
// rule base's own. The three variables are keyed by their role, whatever the
// rule base calls them: `speed` is the first input, `distance` the second,
// `brake` the output; `relation.names` holds the names to show.

const RECORD_FIELDS = ['speed', 'distance', 'brake', 'muSpeed', 'muDistance', 'muBrake', 'muRule'];
// The keys of the variables by role: first input, second input, output.
export const ROLES = ['speed', 'distance', 'brake'];
const POINTS = ['lowerFoot', 'peak', 'upperFoot'];

function decodeBase64(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The module's exports with views of its memory, taken afresh on each call
// since memory may grow.
export async function instantiateRuleBase(base64) {
  const { instance } = await WebAssembly.instantiate(decodeBase64(base64), {});
  const x = instance.exports;
  x._initialize?.();
  const doubles = (pointer, count) => new Float64Array(x.memory.buffer, pointer, count);
  const bytes = (pointer, count) => new Uint8Array(x.memory.buffer, pointer, count);
  const decoder = new TextDecoder();
  const cString = (pointer) => {
    const all = new Uint8Array(x.memory.buffer);
    let end = pointer;
    while (all[end] !== 0) ++end;
    return decoder.decode(all.subarray(pointer, end));
  };
  const textOf = (length) => decoder.decode(bytes(x.textBuffer(), length));
  // The program's text of `count` numbers from `pointer`, `stride` doubles apart.
  const lines = (pointer, count, stride = 1) => textOf(x.formatLines(pointer, count, stride)).split('\n').slice(0, -1);
  // The text of each number seen, so that a relation's few hundred distinct
  // numbers are formatted by the module once, not each of its 6171 points a column.
  const known = new Map();
  const keyOf = (v) => (Object.is(v, -0) ? '-0' : v);
  const texts = (values, room) => {
    if (known.size > 100000) known.clear();
    const missing = [];
    for (const v of values) {
      const key = keyOf(v);
      if (!known.has(key)) {
        known.set(key, null);
        missing.push(v);
      }
    }
    // Formatted in the module's value buffer, which holds `room` numbers.
    for (let first = 0; first < missing.length; first += room) {
      const chunk = missing.slice(first, first + room);
      doubles(x.valueBuffer(), chunk.length).set(chunk);
      lines(x.valueBuffer(), chunk.length).forEach((text, k) => known.set(keyOf(chunk[k]), text));
    }
    return values.map((v) => known.get(keyOf(v)));
  };
  return { exports: x, doubles, cString, lines, texts, fisText: () => textOf(x.fisText()) };
}

// A column both as the text the program writes and as numbers; `room`: the
// numbers the module's value buffer holds.
function column(module, pointer, count, stride, room) {
  const all = module.doubles(pointer, (count - 1) * stride + 1);
  const values = new Array(count);
  for (let i = 0; i < count; ++i) values[i] = all[i * stride];
  return { text: module.texts(values, room), values };
}

// The relation of the rule base in the module's rulePoints(), `count` rules:
// the shape the views read.
export function evaluateRelation(module, count) {
  const x = module.exports;
  if (x.evaluate(count) !== 0) return null;
  const axes = {};
  const names = {};
  ROLES.forEach((name, v) => {
    const [first, step, last] = [0, 1, 2].map((which) => x.axisValue(v, which));
    names[name] = module.cString(x.variableName(v));
    axes[name] = Array.from({ length: (last - first) / step + 1 }, (_, k) => first + k * step);
  });
  const pointCount = axes.speed.length * axes.distance.length * axes.brake.length;
  const pairCount = axes.speed.length * axes.distance.length;
  const points = module.doubles(x.rulePoints(), count * 9);
  const pointText = module.lines(x.rulePoints(), count * 9);
  const rules = [];
  for (let r = 0; r < count; ++r) {
    const sets = {};
    ROLES.forEach((variable, v) => {
      const set = { name: `${names[variable]} near ${pointText[r * 9 + v * 3 + 1]}` };
      POINTS.forEach((point, p) => { set[point] = points[r * 9 + v * 3 + p]; });
      sets[variable] = set;
    });
    const table = x.ruleTable(r);
    const columns = {};
    RECORD_FIELDS.forEach((field, f) => {
      columns[field] = column(module, table + f * 8, pointCount, RECORD_FIELDS.length, pointCount);
    });
    rules.push({ name: `rule ${r + 1}`, sets, columns, firing: column(module, x.firing(r), pairCount, 1, pointCount) });
  }
  const totalMui = column(module, x.totalMuiColumn(), pointCount, 1, pointCount);
  // The crisp brake from Total_Mui as written, as fuzzybrake-plot reads it.
  module.doubles(x.writtenTotalMuiColumn(), pointCount).set(totalMui.text.map(Number));
  const crisp = column(module, x.crispBrakes(), pairCount, 1, pointCount);
  const { speed, distance, brake } = axes;
  return {
    axes,
    names,
    digits: x.significantDigits(),
    rules,
    totalMui,
    // NaN where no rule fires: the module writes it as "nan".
    crisp: { values: crisp.values.map((v) => (Number.isNaN(v) ? null : v)),
             text: crisp.text.map((t, i) => (Number.isNaN(crisp.values[i]) ? null : t)) },
    // Grid order has speed slowest and brake fastest.
    index: (s, d, b) => (speed.indexOf(s) * distance.length + distance.indexOf(d)) * brake.length + brake.indexOf(b),
    pairIndex: (s, d) => speed.indexOf(s) * distance.length + distance.indexOf(d),
    // Any (speed, distance) within the ranges, explained by the module, which
    // holds this relation's rule base while it is the one in force.
    explainAt: (s, d) => explainBetween(module, count, s, d),
  };
}

// The program's own rule base, evaluated.
export async function loadRelation(base64) {
  const module = await instantiateRuleBase(base64);
  return { module, relation: evaluateRelation(module, module.exports.loadProgramRules()) };
}

// -- another rule base -------------------------------------------------------

// The rule base in the module: `count` rules of nine numbers each (speed,
// distance, brake; each lower foot, peak, upper foot).
export function readRules(module, count) {
  const points = module.doubles(module.exports.rulePoints(), count * 9);
  return Array.from({ length: count }, (_, r) => Array.from(points.subarray(r * 9, r * 9 + 9)));
}

function writeRules(module, rules) {
  const points = module.doubles(module.exports.rulePoints(), module.exports.maxRules() * 9);
  rules.forEach((rule, r) => points.set(rule, r * 9));
}

// Why each set of `rules` cannot be used, as the module judges it: a list of
// { rule, variable, problem } (problem: 1 not a number, 2 out of order, 3 of
// no width, 4 outside the variable's range), empty when every set can be. The
// module keeps the rule base it had.
export function problemsOf(module, rules, inForce) {
  const x = module.exports;
  if (rules.length < 1 || rules.length > x.maxRules()) return [{ rule: -1, variable: -1, problem: 0 }];
  writeRules(module, rules);
  const problems = [];
  rules.forEach((_, r) => {
    for (let v = 0; v < 3; ++v) {
      const problem = x.setProblem(r, v);
      if (problem !== 0) problems.push({ rule: r, variable: v, problem });
    }
  });
  writeRules(module, inForce);
  return problems;
}

// The relation of `rules`, which problemsOf() found usable.
export function relationOf(module, rules) {
  writeRules(module, rules);
  return evaluateRelation(module, rules.length);
}

// The rule base in force at any (speed, distance): each rule's grades and
// firing strength, each brake sample's outputs and Total_Mui, the crisp brake
// over the brake samples and the centroid of the continuous aggregate, each
// number both as a value and as the program's text.
export function explainBetween(module, count, s, d) {
  const x = module.exports;
  const written = x.explainPoint(s, d);
  const values = Array.from(module.doubles(x.valueBuffer(), written));
  const text = module.lines(x.valueBuffer(), written);
  const at = (i) => ({ value: values[i], text: text[i] });
  const rules = Array.from({ length: count }, (_, r) => ({
    muSpeed: at(r * 3), muDistance: at(r * 3 + 1), firing: at(r * 3 + 2),
  }));
  const brakeCount = (written - count * 3 - 2) / (count + 1);
  const samples = Array.from({ length: brakeCount }, (_, k) => {
    const first = count * 3 + k * (count + 1);
    return { outputs: rules.map((_, r) => at(first + r)), total: at(first + count) };
  });
  const finite = (i) => (Number.isNaN(values[i]) ? null : at(i));
  return { s, d, rules, samples, crisp: finite(written - 2), continuous: finite(written - 1) };
}
