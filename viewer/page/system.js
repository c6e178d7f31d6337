// A rule base of the field's whole model (any inputs and outputs, every
// shape, Mamdani, Sugeno, Tsukamoto and hybrid), held by the WebAssembly
// module: loaded from a FIS file and written as one, read as plain data,
// changed by edits that the module checks whole, and evaluated by the
// module's one evaluator in the sampling of a named tool. Plain objects in,
// plain objects out; every number comes from the module.
//
//   const field = systemOf(exports);      // the module's exports, instantiated (model.js)
//   field.load(text)                      // { ok: true, sampling, samples } or { ok: false, obstacles }
//   field.evaluate([5, 5], { sampling: 'octave', samples: 101 })
//   field.setSet('input', 0, 1, { name: 'good', shape: 'gaussmf', params: [1.5, 5] })

import { CONNECTIVES, METHOD_KINDS, moduleString } from './model.js';

const ROLES = ['input', 'output'];

// The system calls over the module's exports `x`.
export function systemOf(x) {
  const encoder = new TextEncoder();
  // Views afresh on each call, in case the memory grew.
  const doubles = (pointer, count) => new Float64Array(x.memory.buffer, pointer, count);
  const cString = (pointer) => moduleString(x, pointer);
  // Why a tool (0 Octave's toolkit, 1 fuzzylite) would not read the file written.
  const refusals = (tool) => Array.from({ length: x.systemRefusalCount(tool) }, (_, i) => cString(x.systemRefusal(i)));
  // Texts one after another into the module's input; gives their lengths in
  // bytes. What does not fit is cut, and the module refuses it by its length.
  const put = (...texts) => {
    const encoded = texts.map((text) => encoder.encode(text ?? ''));
    const first = x.systemInput();
    const end = first + x.systemInputCapacity();
    let at = first;
    for (const bytes of encoded) {
      const fitting = bytes.subarray(0, Math.max(0, end - at));
      new Uint8Array(x.memory.buffer, at, fitting.length).set(fitting);
      at += fitting.length;
    }
    return encoded.map((bytes) => bytes.length);
  };
  // Numbers into the module's arguments.
  const give = (numbers) => {
    const pointer = x.systemArguments(numbers.length);
    if (pointer === 0 && numbers.length > 0) throw new RangeError('no storage for the numbers');
    doubles(pointer, numbers.length).set(numbers);
  };
  // The first `count` numbers of the results, as a copy of their own.
  const results = (count) => Float64Array.from(doubles(x.systemResults(), count));
  const changed = (status) => (status === 0 ? { ok: true } : { ok: false, message: cString(x.systemMessage()) });
  const names = (nameOf) => {
    const all = [];
    for (let i = 0; nameOf(i) !== 0 && cString(nameOf(i)) !== ''; ++i) all.push(cString(nameOf(i)));
    return all;
  };
  const samplings = names((i) => x.systemSamplingName(i));
  // Hedge 0 is none, named ''.
  const hedges = ['', ...names((i) => x.systemHedgeName(i + 1))];
  const roleCode = (role) => {
    const code = ROLES.indexOf(role);
    if (code < 0) throw new RangeError(`a role is 'input' or 'output', not ${role}`);
    return code;
  };
  // The sampling's number and N, by name; N the sampling's own default unless given.
  const sampled = ({ sampling = 'octave', samples } = {}) => {
    const code = samplings.indexOf(sampling);
    if (code < 0) throw new RangeError(`'${sampling}' is no sampling: ${samplings.join(', ')}`);
    samples ??= x.systemDefaultSamples(code);
    if (!Number.isInteger(samples) || samples < x.systemLimit(4) || samples > x.systemLimit(5)) {
      throw new RangeError(`${samples} samples: a whole number from ${x.systemLimit(4)} to ${x.systemLimit(5)} expected`);
    }
    return [code, samples];
  };
  // A point of the system in force: a number per input, none left over from an earlier call.
  const givePoint = (point) => {
    const inputs = x.systemVariableCount(0);
    if (point.length !== inputs) throw new RangeError(`a point of ${inputs} inputs expected, not ${point.length}`);
    give(point);
  };
  const failed = (what) => {
    throw new RangeError(`the module could not ${what}`);
  };

  const variable = (role, v) => {
    const r = roleCode(role);
    return {
      name: cString(x.systemVariableName(r, v)),
      range: [x.systemVariableRange(r, v, 0), x.systemVariableRange(r, v, 1)],
      sets: Array.from({ length: x.systemSetCount(r, v) }, (_, s) => {
        const shape = cString(x.systemSetShape(r, v, s));
        const set = {
          name: cString(x.systemSetName(r, v, s)),
          shape,
          params: Array.from(results(x.systemSetParameters(r, v, s))),
        };
        if (role === 'output') set.formula = shape === 'function' ? cString(x.systemSetFormula(r, v, s)) : '';
        return set;
      }),
    };
  };
  const propositions = (rule, role) => Array.from({ length: x.systemVariableCount(roleCode(role)) }, (_, v) => ({
    set: x.systemRuleSet(rule, roleCode(role), v),
    not: x.systemRuleNot(rule, roleCode(role), v) === 1,
    hedge: hedges[x.systemRuleHedge(rule, roleCode(role), v)] ?? '',
  }));
  const propositionNumbers = (list = []) => list.flatMap(({ set = -1, not = false, hedge = '' } = {}) => {
    const code = hedges.indexOf(hedge);
    return [set, not ? 1 : 0, code < 0 ? -1 : code];
  });

  const api = {
    // -- loading and writing ------------------------------------------------------
    // A FIS file's text; its sampling line's sampling and samples, or null.
    load: (text) => {
      const [size] = put(text);
      const count = x.systemLoad(size);
      if (count !== 0) {
        return {
          ok: false,
          obstacles: Array.from({ length: count }, (_, i) => ({
            line: x.systemObstacleLine(i),
            reason: cString(x.systemObstacleReason(i)),
          })),
        };
      }
      const sampling = x.systemFileSampling();
      return {
        ok: true,
        sampling: sampling < 0 ? null : samplings[sampling],
        samples: sampling < 0 ? null : x.systemFileSamples(),
      };
    },
    write: (options) => cString(x.systemWrite(...sampled(options))),
    octaveRefusals: () => refusals(0),
    fuzzyliteRefusals: () => refusals(1),
    limits: () => ({
      inputs: x.systemLimit(0),
      outputs: x.systemLimit(1),
      sets: x.systemLimit(2),
      rules: x.systemLimit(3),
      samples: [x.systemLimit(4), x.systemLimit(5)],
      defaultSamples: x.systemLimit(6),
      // The most samples a side of surface() takes.
      surfaceCount: x.systemLimit(7),
    }),
    // The names a FIS file gives each kind of method, as either tool reads them.
    methodNames: () => {
      const [tNorms, sNorms, defuzzifications] = [0, 1, 2].map((kind) => names((i) => x.systemMethodName(kind, i)));
      return { and: tNorms, or: sNorms, implication: tNorms, aggregation: sNorms, defuzzification: defuzzifications };
    },
    // The samples a sampling takes unless told: each tool's own default.
    defaultSamples: (sampling) => x.systemDefaultSamples(samplings.indexOf(sampling)),
    // The names the module knows, in its order.
    samplings: () => [...samplings],
    hedges: () => [...hedges],

    // -- the system in force -----------------------------------------------------
    system: () => ({
      name: cString(x.systemName()),
      kind: cString(x.systemKind()),
      methods: Object.fromEntries(METHOD_KINDS.map((kind, k) => [kind, cString(x.systemMethod(k))])),
      inputs: Array.from({ length: x.systemVariableCount(0) }, (_, v) => variable('input', v)),
      outputs: Array.from({ length: x.systemVariableCount(1) }, (_, v) => variable('output', v)),
      rules: Array.from({ length: x.systemRuleCount() }, (_, r) => ({
        antecedent: propositions(r, 'input'),
        consequent: propositions(r, 'output'),
        weight: x.systemRuleWeight(r),
        connective: CONNECTIVES[x.systemRuleConnective(r)],
      })),
    }),

    // -- edits: each { ok: true } or { ok: false, message }, the system as it was when refused
    rename: (name) => changed(x.systemRename(...put(name))),
    setSet: (role, v, s, { name = '', shape = '', params = [], formula = '' } = {}) => {
      give(params);
      return changed(x.systemSetSet(roleCode(role), v, s, ...put(name, shape, formula), params.length));
    },
    dropSet: (role, v, s) => changed(x.systemDropSet(roleCode(role), v, s)),
    addVariable: (role, { name = '', range: [minimum, maximum] = [0, 1] } = {}) =>
      changed(x.systemAddVariable(roleCode(role), ...put(name), minimum, maximum)),
    dropVariable: (role, v) => changed(x.systemDropVariable(roleCode(role), v)),
    renameVariable: (role, v, name) => changed(x.systemRenameVariable(roleCode(role), v, ...put(name))),
    setRange: (role, v, [minimum, maximum]) => changed(x.systemSetRange(roleCode(role), v, minimum, maximum)),
    // A rule: { antecedent: [per input { set, not, hedge }], consequent: [per output], weight, connective }.
    setRule: (r, { antecedent = [], consequent = [], weight = 1, connective = 'and' } = {}) => {
      const fill = (list, count) => Array.from({ length: count }, (_, v) => list[v]);
      give([...propositionNumbers(fill(antecedent, x.systemVariableCount(0))),
        ...propositionNumbers(fill(consequent, x.systemVariableCount(1)))]);
      const code = CONNECTIVES.indexOf(connective);
      return changed(x.systemSetRule(r, weight, code < 0 ? 2 : code));
    },
    dropRule: (r) => changed(x.systemDropRule(r)),
    setMethod: (kind, name) => changed(x.systemSetMethod(METHOD_KINDS.indexOf(kind), ...put(name))),

    // -- the evaluation -------------------------------------------------------------
    // The crisp value of each output at `point` (a number per input), NaN where no rule fires.
    evaluate: (point, options) => {
      givePoint(point);
      if (x.systemEvaluate(...sampled(options)) !== 0) failed(`evaluate at ${point}`);
      return Array.from(results(x.systemVariableCount(1)));
    },
    // The evaluation at `point` with every number on the way: each rule's
    // grades (NaN where it leaves an input out), firing and outputs (a value
    // and weight of a Sugeno or Tsukamoto output, the implied set at each
    // position of a Mamdani one), each output's positions and aggregate.
    explain: (point, options) => {
      givePoint(point);
      const [sampling, samples] = sampled(options);
      if (x.systemExplain(sampling, samples) !== 0) failed(`explain the point ${point}`);
      const inputs = x.systemVariableCount(0), outputs = x.systemVariableCount(1), rules = x.systemRuleCount();
      const crisp = Array.from(results(outputs));
      const weighted = Array.from({ length: outputs }, (_, o) => x.systemOutputIsWeighted(o) === 1);
      const grades = doubles(x.systemTraceGrades(), rules * inputs);
      const firing = doubles(x.systemTraceFiring(), rules);
      const values = doubles(x.systemTraceValues(), 2 * rules * outputs);
      const implied = (r, o) => Float64Array.from(doubles(x.systemTraceImplied() + 8 * (r * outputs + o) * samples, samples));
      return {
        crisp,
        rules: Array.from({ length: rules }, (_, r) => ({
          grades: Array.from(grades.subarray(r * inputs, (r + 1) * inputs)),
          firing: firing[r],
          outputs: weighted.map((isWeighted, o) => (isWeighted
            ? { value: values[2 * (r * outputs + o)], weight: values[2 * (r * outputs + o) + 1] }
            : { grades: implied(r, o) })),
        })),
        outputs: weighted.map((isWeighted, o) => ({
          positions: Float64Array.from(doubles(x.systemTracePositions() + 8 * o * samples, samples)),
          aggregate: isWeighted ? new Float64Array(0)
            : Float64Array.from(doubles(x.systemTraceAggregate() + 8 * o * samples, samples)),
        })),
      };
    },
    // Set s of variable v's grades at the numbers `xs`, in the dialect of the sampling.
    grades: (role, v, s, xs, options) => {
      give(xs);
      if (x.systemGrades(roleCode(role), v, s, xs.length, sampled(options)[0]) !== 0) {
        failed(`grade set ${s} of ${role} ${v}`);
      }
      return results(xs.length);
    },
    // Output `output` over inputs x and y, `count` samples each, the others at `point`.
    surface: ({ x: first, y: second, output = 0, point, count = 41, ...options }) => {
      givePoint(point);
      if (x.systemSurface(first, second, output, count, ...sampled(options)) !== 0) failed('make the surface');
      const all = results(2 * count + count * count);
      return { xs: all.slice(0, count), ys: all.slice(count, 2 * count), values: all.slice(2 * count) };
    },
  };
  return api;
}
