// The rule base in force as the field's tools model one, held by the
// WebAssembly module: each variable owns its named sets, a rule picks one set
// of each variable with a weight and AND or OR, and the methods are the rule
// base's. Plain objects in, plain objects out; every number comes from the
// module, with the program's text of it where one is shown.
//
//   const rules = modelOf(exports);          // the module's exports, instantiated
//   rules.loadFis(bytes)                     // { ok: true } or { ok: false, message }
//   rules.moveSet(0, 1, [20, 28, 36])        // { ok: true } or { ok: false, problem, ... }
//   rules.model(), rules.crisp(), rules.columnFiles(), rules.comparison()

import { SHARED } from './names.js';

// The variables' roles: first input, second input, output.
export const ROLES = SHARED.roles;
// The choices of each method, in the module's order.
export const METHODS = SHARED.methods;
// The kinds of method, in the module's order (its field system's too).
export const METHOD_KINDS = Object.keys(METHODS);

// Why the module refused a change, by its code.
const PROBLEMS = {
  1: 'bad-name', 2: 'duplicate-set-name', 3: 'bad-range', 4: 'bad-grid', 5: 'bad-set', 6: 'no-sets',
  7: 'no-rules', 8: 'bad-set-index', 9: 'bad-weight', 10: 'bad-method', 11: 'narrow-range',
  20: 'no-such-item', 21: 'set-in-use', 22: 'no-room', 23: 'no-memory',
};
// A rule's connective by the module's code.
export const CONNECTIVES = ['and', 'or'];

const decoder = new TextDecoder();

// The NUL-ended UTF-8 text at `pointer` in the module's memory; a view
// afresh, in case the memory grew.
export function moduleString(x, pointer) {
  const all = new Uint8Array(x.memory.buffer);
  let end = pointer;
  while (all[end] !== 0) ++end;
  return decoder.decode(all.subarray(pointer, end));
}

// The module's WebAssembly bytes instantiated, its exports ready. Its one
// import is told of each growth of its memory, which every call below meets
// with views made afresh.
export async function instantiateModule(bytes) {
  const imports = { env: { emscripten_notify_memory_growth: () => {} } };
  const { instance } = await WebAssembly.instantiate(bytes, imports);
  instance.exports._initialize?.();
  return instance.exports;
}

// The model calls over the module's exports `x`.
export function modelOf(x) {
  const encoder = new TextEncoder();
  // Views afresh on each call, in case the memory was replaced.
  const bytes = (pointer, count) => new Uint8Array(x.memory.buffer, pointer, count);
  const doubles = (pointer, count) => new Float64Array(x.memory.buffer, pointer, count);
  const cString = (pointer) => moduleString(x, pointer);
  const written = (length) => decoder.decode(bytes(x.modelText(), length));

  // Puts text or bytes into the module's input; gives the length to pass.
  // What does not fit is cut, and refused by its length.
  const put = (data) => {
    const given = typeof data === 'string' ? encoder.encode(data) : new Uint8Array(data);
    const length = Math.min(given.length, x.modelInputCapacity());
    bytes(x.modelInput(), length).set(given.subarray(0, length));
    return length;
  };
  const loaded = (status) => (status === 0 ? { ok: true } : { ok: false, message: cString(x.modelMessage()) });
  const changed = (status) => {
    if (status === 0) return { ok: true };
    return {
      ok: false,
      problem: PROBLEMS[status] ?? 'unknown',
      variable: x.modelProblemVariable(),
      item: x.modelProblemItem(),
      message: cString(x.modelProblemText()),
    };
  };

  // Numbers from `pointer`, both as values and as the program writes them.
  const numbers = (pointer, count, stride = 1) => {
    const all = doubles(pointer, (count - 1) * stride + 1);
    const values = Array.from({ length: count }, (_, i) => all[i * stride]);
    const text = written(x.modelLines(pointer, count, stride)).split('\n').slice(0, -1);
    return { values, text };
  };
  // NaN, where no rule fires, as null.
  const orNone = ({ values, text }) => ({
    values: values.map((v) => (Number.isNaN(v) ? null : v)),
    text: text.map((t, i) => (Number.isNaN(values[i]) ? null : t)),
  });
  const setIndexes = (sets) => [0, 1, 2].map((v) => sets[v]);
  const connectiveCode = (connective) => {
    const code = CONNECTIVES.indexOf(connective);
    return code < 0 ? 2 : code;
  };

  const api = {
    digits: x.modelSignificantDigits(),
    // A number in the program's text: its significant digits, or `digits`,
    // as printf's %g writes them (0.257812 for 0.2578125, 1.5e-05), for
    // every text shown.
    numberText: (value, digits = 0) => written(x.modelNumberText(value, digits)),

    // -- loading and writing -------------------------------------------------
    loadProgram: () => changed(x.modelLoadProgram()),
    // A FIS file's bytes (or its text).
    loadFis: (data) => loaded(x.modelLoadFis(put(data))),
    // The address's rule base in its short form.
    loadAddress: (text) => loaded(x.modelLoadAddress(put(text), 0)),
    // The older address's rules: nine numbers a rule, apart by ',' and ';'.
    loadOlderRules: (text) => loaded(x.modelLoadAddress(put(text), 1)),
    fisText: () => written(x.modelWriteFis()),
    addressText: () => written(x.modelWriteAddress()),

    // -- the model in force --------------------------------------------------
    model: () => ({
      name: cString(x.modelName()),
      variables: ROLES.map((role, v) => ({
        role,
        name: cString(x.modelVariableName(v)),
        range: [x.modelVariableValue(v, 0), x.modelVariableValue(v, 1)],
        step: x.modelVariableValue(v, 2) > 0 ? x.modelVariableValue(v, 2) : null,
        grid: { first: x.modelVariableValue(v, 3), last: x.modelVariableValue(v, 4), count: x.modelSampleCount(v) },
        sets: Array.from({ length: x.modelSetCount(v) }, (_, s) => ({
          name: cString(x.modelSetName(v, s)),
          corners: [0, 1, 2].map((which) => x.modelSetCorner(v, s, which)),
        })),
      })),
      rules: Array.from({ length: x.modelRuleCount() }, (_, r) => ({
        sets: [0, 1, 2].map((v) => x.modelRuleSet(r, v)),
        weight: x.modelRuleWeight(r),
        connective: CONNECTIVES[x.modelRuleConnective(r)],
      })),
      methods: Object.fromEntries(METHOD_KINDS.map((kind, k) => [kind, METHODS[kind][x.modelMethod(k)]])),
    }),

    // -- changes: each { ok: true }, or { ok: false, problem, variable, item,
    // message } with the model as it was ----------------------------------------
    rename: (name) => changed(x.modelRename(put(name))),
    renameVariable: (v, name) => changed(x.modelRenameVariable(v, put(name))),
    setRange: (v, [low, high]) => changed(x.modelSetRange(v, low, high)),
    // A step for the variable's grid, or null for the program's sample count.
    setStep: (v, step) => changed(x.modelSetStep(v, step ?? 0)),
    addSet: (v, { name, corners: [a, b, c] }) => changed(x.modelAddSet(v, put(name), a, b, c)),
    renameSet: (v, s, name) => changed(x.modelRenameSet(v, s, put(name))),
    moveSet: (v, s, [a, b, c]) => changed(x.modelMoveSet(v, s, a, b, c)),
    dropSet: (v, s) => changed(x.modelDropSet(v, s)),
    // A rule: { sets: [first, second, output] (indexes), weight, connective: 'and' | 'or' }.
    addRule: (rule) => api.changeRule(x.modelRuleCount(), rule),
    changeRule: (r, { sets, weight = 1, connective = 'and' }) =>
      changed(x.modelSetRule(r, ...setIndexes(sets), weight, connectiveCode(connective))),
    dropRule: (r) => changed(x.modelDropRule(r)),
    // setMethod('implication', 'min')
    setMethod: (kind, choice) => {
      const k = METHOD_KINDS.indexOf(kind);
      const value = k < 0 ? -1 : METHODS[kind].indexOf(choice);
      return changed(x.modelSetMethod(k, value < 0 ? 99 : value));
    },

    // -- the evaluation ------------------------------------------------------
    // Pairs (first input, second input) and points (a pair, then an output
    // sample) in grid order: the first input slowest, the output fastest.
    shape: () => ({
      sampleCounts: [0, 1, 2].map((v) => x.modelSampleCount(v)),
      pairCount: x.modelPairCount(),
      pointCount: x.modelPointCount(),
    }),
    samples: (v) => numbers(x.modelSamples(v), x.modelSampleCount(v)),
    setGrades: (v, s) => numbers(x.modelSetGrades(v, s), x.modelSampleCount(v)),
    firing: (r) => numbers(x.modelFiring(r), x.modelPairCount()),
    ruleOutput: (r) => numbers(x.modelRuleOutput(r), x.modelPointCount()),
    totalMui: () => numbers(x.modelTotalMui(), x.modelPointCount()),
    // The crisp output by the chosen defuzzification at each pair; null where no rule fires.
    crisp: () => orNone(numbers(x.modelCrisp(), x.modelPairCount())),

    // fout1.txt to fout8.txt of the rule base in force, as the program writes them.
    columnFile: (n) => written(x.modelColumnFile(n)),
    columnFiles: () => Array.from({ length: 8 }, (_, i) => api.columnFile(i + 1)),

    // How the crisp output of the rule base in force differs from the
    // program's at each pair of the program's grid: null where the inputs'
    // grids differ.
    comparison: () => {
      const differing = x.modelCompare();
      if (differing < 0) return null;
      const pairs = x.modelPairCount();
      const largest = numbers(x.modelLargestDifference(), 1);
      return {
        differing,
        pairCount: pairs,
        // The largest difference where both fire (0 where none), and its text.
        largest: largest.values[0],
        largestText: largest.text[0],
        inForce: orNone(numbers(x.modelCrisp(), pairs)),
        program: orNone(numbers(x.modelProgramCrisp(), pairs)),
      };
    },
  };
  return api;
}
