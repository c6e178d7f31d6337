// Model: the relation, derived from the rule base in force by the program's
// own rule-base code, the WebAssembly module that the build makes from
// src/fuzzy/ and the program's number text, inlined in the page as base64
// of its gzip-compressed bytes.
// The module holds the rule base in force in the field's model (model.js):
// each variable owns its named sets, a rule picks one of each. Every number
// the page shows comes from the module, as the text the program writes; the
// names, the axes, the rule count and the digits are the rule base's own.
// The three variables are keyed by their role, whatever the rule base calls
// them: `speed` is the first input, `distance` the second, `brake` the
// output; `relation.names` holds the names to show.

import { instantiateModule, modelOf } from './model.js';

// The keys of the variables in the relation's maps (relation.sets,
// relation.names), by role: first input, second input, output.
export const VARIABLE_KEYS = ['speed', 'distance', 'brake'];
const GRADE_FIELDS = ['muSpeed', 'muDistance', 'muBrake'];

function decodeBase64(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The page inlines the module gzip-compressed; the tests hand it over as the
// build wrote it. Each is known by its first bytes: gzip's 1f 8b, a module's "\0asm".
const isGzip = (bytes) => bytes[0] === 0x1f && bytes[1] === 0x8b;
async function moduleBytes(base64) {
  const bytes = decodeBase64(base64);
  if (!isGzip(bytes)) return bytes;
  const inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(inflated).arrayBuffer());
}

// The module and the rule base it holds. The page's state keeps the rule
// base in force as its address text; hold(text) puts that text in the
// module where it is not there already, and edit(text, change) makes a
// change of model.js to it and gives the text it makes, or why it was refused.
export async function loadModel(base64) {
  const exports = await instantiateModule(await moduleBytes(base64));
  const rules = modelOf(exports);
  rules.loadProgram();
  const programText = rules.addressText();
  let held = programText;
  const hold = (text) => {
    if (text === held) return true;
    if (!rules.loadAddress(text).ok) return false;
    held = text;
    return true;
  };
  return {
    exports,
    rules,
    programText,
    // The module's input capacity: a file larger than this is refused unread.
    inputCapacity: exports.modelInputCapacity(),
    hold,
    // `change(rules)` on the rule base `text`: { ok, text } or { ok: false, problem, message, ... }.
    edit(text, change) {
      if (!hold(text)) return { ok: false, message: 'the rule base in force could not be read back' };
      const result = change(rules);
      if (!result.ok) return result;
      held = rules.addressText();
      return { ok: true, text: held };
    },
    relation: (text) => (hold(text) ? relationOf(exports, rules, text, () => hold(text)) : null),
  };
}

// Numbers at each sample of a variable, repeated over the points whose
// coordinate of that variable it is, in grid order.
function overPoints(column, role, counts) {
  const repeat = role === 0 ? counts[1] * counts[2] : role === 1 ? counts[2] : 1;
  const count = counts[0] * counts[1] * counts[2];
  const values = new Array(count);
  const text = new Array(count);
  for (let p = 0; p < count; ++p) {
    const i = Math.floor(p / repeat) % counts[role];
    values[p] = column.values[i];
    text[p] = column.text[i];
  }
  return { values, text };
}

// The relation of the rule base in force in the module, its address text
// `text`: the shape the views read, all read from the module now, but for
// the points between the grid points, which `holdOwn()` puts this relation's
// rule base back in the module to explain, whichever it holds by then.
export function relationOf(exports, rules, text, holdOwn) {
  const model = rules.model();
  const { sampleCounts } = rules.shape();
  const axes = {};
  const names = {};
  const sets = {};
  const samples = VARIABLE_KEYS.map((role, v) => rules.samples(v));
  VARIABLE_KEYS.forEach((role, v) => {
    names[role] = model.variables[v].name;
    axes[role] = samples[v].values;
    sets[role] = model.variables[v].sets.map((set, s) => ({
      name: set.name, index: s, lowerFoot: set.corners[0], peak: set.corners[1], upperFoot: set.corners[2],
      grades: rules.setGrades(v, s),
    }));
  });
  const totalMui = rules.totalMui();
  const relationRules = model.rules.map((rule, r) => {
    const picked = Object.fromEntries(VARIABLE_KEYS.map((role, v) => [role, sets[role][rule.sets[v]]]));
    const made = {
      name: `rule ${r + 1}`, index: r, sets: picked, weight: rule.weight, connective: rule.connective,
      firing: rules.firing(r), output: rules.ruleOutput(r),
    };
    let columns = null;
    // The columns of the program's files for this rule, made when first asked for.
    Object.defineProperty(made, 'columns', {
      get() {
        if (columns) return columns;
        columns = { muRule: made.output };
        VARIABLE_KEYS.forEach((role, v) => {
          columns[role] = overPoints(samples[v], v, sampleCounts);
          columns[GRADE_FIELDS[v]] = overPoints(picked[role].grades, v, sampleCounts);
        });
        return columns;
      },
    });
    return made;
  });
  const { speed, distance, brake } = axes;
  return {
    text,
    axes,
    names,
    name: model.name,
    methods: model.methods,
    digits: rules.digits,
    numberText: rules.numberText,
    sets,
    rules: relationRules,
    totalMui,
    crisp: rules.crisp(),
    // The crisp brake as fuzzybrake-plot takes it from the files, from
    // Total_Mui as written: control-surface.csv's; null where no rule fires.
    writtenCrisp: Array.from(new Float64Array(exports.memory.buffer, exports.modelWrittenCrisp(), totalMui.values.length /
                                              sampleCounts[2]), (v) => (Number.isNaN(v) ? null : v)),
    // Grid order has speed slowest and brake fastest.
    index: (s, d, b) => (speed.indexOf(s) * distance.length + distance.indexOf(d)) * brake.length + brake.indexOf(b),
    pairIndex: (s, d) => speed.indexOf(s) * distance.length + distance.indexOf(d),
    // A sample's index in a variable's grid.
    sampleIndex: (role, value) => axes[role].indexOf(value),
    // Any (speed, distance) within the ranges, explained by the module with this relation's rule base.
    explainAt: (s, d) => (holdOwn() ? explainBetween(exports, model.rules.length, sampleCounts[2], s, d) : null),
  };
}

// The rule base in force at any (speed, distance): each rule's grades and
// firing strength, each brake sample's outputs and Total_Mui, the crisp brake
// over the brake samples and over a fine grid of the brake range, each
// number both as a value and as the program's text.
function explainBetween(x, count, brakeCount, s, d) {
  const written = x.modelExplainPoint(s, d);
  const pointer = x.modelPointValues();
  const values = Array.from(new Float64Array(x.memory.buffer, pointer, written));
  const text = new TextDecoder().decode(new Uint8Array(x.memory.buffer, x.modelText(), x.modelLines(pointer, written, 1)))
    .split('\n');
  const at = (i) => ({ value: values[i], text: text[i] });
  const explained = Array.from({ length: count }, (_, r) => ({
    muSpeed: at(r * 3), muDistance: at(r * 3 + 1), firing: at(r * 3 + 2),
  }));
  const samples = Array.from({ length: brakeCount }, (_, k) => {
    const first = count * 3 + k * (count + 1);
    return { outputs: explained.map((_, r) => at(first + r)), total: at(first + count) };
  });
  const finite = (i) => (Number.isNaN(values[i]) ? null : at(i));
  return { s, d, rules: explained, samples, crisp: finite(written - 2), continuous: finite(written - 1) };
}
