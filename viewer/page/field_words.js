// The field view's words: the answer, a rule as a sentence, and the
// explanation of an answer for any kind, shape and method, from the
// system and the explanation that the module gives (system.js). Plain
// functions of values; every number is written by `numberText` (the
// module's modelNumberText).

// Where an output is no number: no rule gives it a grade.
export const NO_RULE_FIRES = 'no rule fires';

// How each sampling takes an output's range, and whose it is.
const SAMPLING_WORDS = {
  sum: (n, [low, high]) => `${n} points from ${low} to ${high}, the ends included, in plain sums ` +
    '(the commercial toolbox\'s and the program\'s)',
  octave: (n, [low, high]) => `${n} points from ${low} to ${high}, the ends weighed by half ` +
    '(Octave\'s toolkit, the trapezoid rule)',
  fuzzylite: (n, [low, high]) => `the middles of ${n} equal slices of ${low} to ${high} (fuzzylite's)`,
};

const DEFUZZIFICATION_WORDS = {
  centroid: 'the centroid, \u03a3 x\u00b7\u03bc(x) / \u03a3 \u03bc(x),',
  bisector: 'the bisector (where the area splits in halves)',
  mom: 'the mean of the maximum',
  som: 'the smallest of the maximum',
  lom: 'the largest of the maximum',
};
const NORM_WORDS = {
  min: 'minimum', max: 'maximum', prod: 'product', product: 'product', probor: 'probabilistic OR', sum: 'sum',
};
// What an implication does to a rule's set: a minimum cuts it at the rule's strength, a product scales it.
const shaping = (implication) => (implication === 'min' ? 'cut at' : implication === 'prod' ? 'scaled to' : 'implied by');
const normWords = (name) => (NORM_WORDS[name] ? `${NORM_WORDS[name]} (${name})` : name);

// Whether an output's sets are values (a Sugeno output) rather than shapes.
export const isValueOutput = (output) => output.sets.length > 0 &&
  output.sets.every((set) => ['constant', 'linear', 'function'].includes(set.shape));

// One output's answer: `NAME = VALUE`, or that no rule fires.
export function answerLine(output, value, numberText) {
  return Number.isNaN(value) ? `${output.name}: ${NO_RULE_FIRES}` : `${output.name} = ${numberText(value)}`;
}

// Which of the field's tools read the file saved, and why one would not:
// each tool's reasons, as the module gives them.
export function readersWords({ octave, fuzzylite }) {
  const reading = [['Octave', octave], ['fuzzylite', fuzzylite]];
  if (reading.every(([, reasons]) => reasons.length === 0)) return 'Octave and fuzzylite read the file saved.';
  return `The file saved: ${reading.map(([tool, reasons]) => (reasons.length === 0
    ? `${tool} reads it` : `${tool} will not (${reasons.join('; ')})`)).join('; ')}.`;
}

// A proposition of a rule in words (`service IS NOT very poor`), or null where its variable is left out.
function proposition(variable, { set, not, hedge }) {
  if (set < 0 || !variable.sets[set]) return null;
  return `${variable.name} IS ${not ? 'NOT ' : ''}${hedge ? `${hedge} ` : ''}${variable.sets[set].name}`;
}

// A rule as a sentence: IF ... THEN ..., with NOT, hedges, the inputs it leaves out and its weight.
export function ruleSentence(system, rule, r, numberText = String) {
  const connective = ` ${rule.connective.toUpperCase()} `;
  const ifs = rule.antecedent.map((p, v) => proposition(system.inputs[v], p)).filter(Boolean);
  const thens = rule.consequent.map((p, o) => proposition(system.outputs[o], p)).filter(Boolean);
  const leftOut = rule.antecedent.map((p, v) => (p.set < 0 ? system.inputs[v].name : null)).filter(Boolean);
  const sentence = `rule ${r + 1}: IF ${ifs.length ? ifs.join(connective) : 'anything'} THEN ${thens.join(', ') || 'nothing'}`;
  const notes = [];
  if (leftOut.length) notes.push(`${leftOut.join(', ')} left out`);
  if (rule.weight !== 1) notes.push(`weight ${numberText(rule.weight)}`);
  return notes.length ? `${sentence} (${notes.join('; ')})` : sentence;
}

// The sampling and N that give the numbers, for an output.
export function samplingSentence(sampling, samples, output, numberText = String) {
  const words = SAMPLING_WORDS[sampling] ?? SAMPLING_WORDS.octave;
  return `${sampling} sampling: ${words(samples, output.range.map((end) => numberText(end)))}`;
}

// How an output's crisp value comes from the rules, in words.
function outputMethod(system, o, { sampling, samples, numberText }) {
  const output = system.outputs[o];
  const { methods } = system;
  if (system.kind === 'tsukamoto') {
    return 'each rule gives the point where its set reaches its firing strength; the points averaged, ' +
      'weighed by the firing strengths';
  }
  if (isValueOutput(output)) {
    const joined = sampling === 'octave'
      ? `, the rules that give one value joined first by the aggregation, ${normWords(methods.aggregation)}` : '';
    return methods.defuzzification === 'wtsum'
      ? `the rules' values weighed by their firing strengths and summed (wtsum)${joined}`
      : `the rules' values averaged, weighed by their firing strengths (wtaver)${joined}`;
  }
  const crisp = DEFUZZIFICATION_WORDS[methods.defuzzification] ?? methods.defuzzification;
  return `${crisp} of the aggregate, the rules' sets ${shaping(methods.implication)} their firing strengths by the implication, ` +
    `${normWords(methods.implication)}, and joined by the aggregation, ${normWords(methods.aggregation)}; ` +
    `over ${samplingSentence(sampling, samples, output, numberText)}`;
}

// The explanation of the answer at `point`, line by line: the point and
// the methods, each rule (its sentence, its grades, its firing and what it
// gives each output) and each output's crisp value and how it comes.
export function explanationLines({ system, explanation, point, sampling, samples, numberText }) {
  const { methods } = system;
  const number = (value) => (Number.isNaN(value) ? 'none' : numberText(value));
  const lines = [
    `At ${system.inputs.map((input, v) => `${input.name} ${number(point[v])}`).join(', ')}, ` +
      `${system.name} (${system.kind}) answers by AND ${normWords(methods.and)} and OR ${normWords(methods.or)}, ` +
      `in ${sampling} sampling of ${samples} samples:`,
  ];
  system.rules.forEach((rule, r) => {
    const explained = explanation.rules[r];
    const grades = rule.antecedent.map((p, v) => {
      const words = proposition(system.inputs[v], p);
      return words === null ? null : `${words} ${number(explained.grades[v])}`;
    }).filter(Boolean);
    const gives = rule.consequent.map((p, o) => {
      const output = system.outputs[o];
      if (p.set < 0) return null;
      const got = explained.outputs[o];
      if (got && 'value' in got) {
        // A rule that does not fire gives the output nothing to weigh.
        return Number.isNaN(got.value) ? `${output.name} nothing` : `${output.name} ${number(got.value)} with weight ${number(got.weight)}`;
      }
      return `${output.name}'s set ${output.sets[p.set]?.name ?? ''} ${shaping(methods.implication)} ${number(explained.firing)}`;
    }).filter(Boolean);
    lines.push(`${ruleSentence(system, rule, r, numberText)}: ${grades.join(', ') || 'no input'}; ` +
      `fires ${number(explained.firing)}${gives.length ? `; gives ${gives.join(', ')}` : ''}`);
  });
  system.outputs.forEach((output, o) => {
    const value = explanation.crisp[o];
    const answer = Number.isNaN(value) ? `${output.name}: ${NO_RULE_FIRES}, so it has no value`
      : `${output.name} = ${numberText(value)}`;
    lines.push(`${answer}: ${outputMethod(system, o, { sampling, samples, numberText })}.`);
  });
  const otherwise = sampling === 'fuzzylite' ? fuzzyliteOtherwise(system) : [];
  if (otherwise.length) lines.push(`fuzzylite 6.0 itself answers otherwise here: ${otherwise.join('; ')}.`);
  return lines;
}

// Where fuzzylite 6.0's own answers part from its sampling as this page follows it: faults of
// fuzzylite's that the evaluator does not copy (src/fuzzy/fuzzy_system.h), in words.
const VALUE_SHAPES = ['constant', 'linear', 'function'];
const TSUKAMOTO_UNINVERTED = ['smf', 'zmf', 'concavemf'];
function fuzzyliteOtherwise(system) {
  const said = [];
  // fuzzylite hedges the rule's degree in place, so an output's NOT or hedge reaches the rule's later outputs too.
  const carried = system.rules.some((rule) => rule.consequent.some((p, o) => p.set >= 0 && (p.not || p.hedge) &&
    rule.consequent.slice(o + 1).some((later) => later.set >= 0)));
  if (carried) said.push('it carries a rule\'s NOT or hedge on one output over to the rule\'s later outputs');
  if (system.kind === 'tsukamoto' &&
      system.outputs.some((output) => output.sets.some((set) => TSUKAMOTO_UNINVERTED.includes(set.shape)))) {
    said.push(`its Tsukamoto points of ${TSUKAMOTO_UNINVERTED.join(', ')} are not the sets' inverses`);
  }
  if (system.kind === 'hybrid' &&
      system.outputs.some((output) => output.sets.some((set) => VALUE_SHAPES.includes(set.shape)))) {
    said.push('its importer gives a value output of a hybrid file a centroid');
  }
  return said;
}
