// View: the words of the point query as the program answers it, its
// explanation in the manner of a rule viewer, and the tables
// fuzzybrake-plot writes, byte for byte. The variables are named as the
// rule base names them (relation.names).

import { SHARED } from './names.js';

// The methods in words: "AND takes the product", "the crisp brake is the
// bisector of Total_Mui"; the choices by their names in model.js.
const choices = SHARED.methodWords;
export const METHOD_WORDS = {
  and: { subject: 'AND', verb: 'takes', choices: choices.and },
  or: { subject: 'OR', verb: 'takes', choices: choices.or },
  implication: { subject: 'implication', verb: 'takes', choices: choices.implication },
  aggregation: { subject: 'aggregation', verb: 'takes', choices: choices.aggregation },
  defuzzification: { subject: 'the crisp output', verb: 'is', choices: choices.defuzzification },
};

// How a rule's grades make its firing strength: "AND takes the smaller".
export function connectiveWords(relation, connective) {
  const { and, or } = relation.methods;
  if (connective === 'or') return or === 'max' ? 'OR takes the larger' : 'OR takes the probabilistic sum a + b - ab';
  return and === 'min' ? 'AND takes the smaller' : 'AND takes the product';
}

// How the crisp output is taken from Total_Mui: "the centroid", "the bisector"...
export const crispWords = (relation) => METHOD_WORDS.defuzzification.choices[relation.methods.defuzzification];

// The crisp brake at (s, d) in the program's text, or null where no rule fires.
export function crispBrakeText(relation, s, d) {
  return relation.crisp.text[relation.pairIndex(s, d)];
}

// Why there is no crisp brake where Total_Mui is 0 at every brake sample:
// no rule fires, or those that fire (`firing`, their names) have brake sets
// that meet no brake sample.
export function noCrispBrakeText(relation, firing) {
  const output = relation.names.brake;
  if (firing.length === 0) return `no rule fires: no crisp ${output}`;
  const names = firing.length === 1 ? firing[0] : `${firing.slice(0, -1).join(', ')} and ${firing[firing.length - 1]}`;
  return `${names}, which fire${firing.length === 1 ? 's' : ''}, ` +
         `give${firing.length === 1 ? 's' : ''} Total_Mui 0 at every ${output} sample: no crisp ${output}`;
}

// The names of the rules that fire at the grid pair (s, d).
function firingAt(relation, s, d) {
  const pair = relation.pairIndex(s, d);
  return relation.rules.filter((rule) => rule.firing.values[pair] > 0).map((rule) => rule.name);
}

// Why (s, d) has no crisp brake, in words; null where it has one.
export function noCrispBrakeAt(relation, s, d) {
  return crispBrakeText(relation, s, d) === null ? noCrispBrakeText(relation, firingAt(relation, s, d)) : null;
}

const COUNT_WORDS = ['No', 'One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight'];

// The rule base in one paragraph: its rules, its methods and its grid.
export function ruleBaseSentence(relation) {
  const count = relation.rules.length;
  const { names, methods } = relation;
  const rules = relation.rules.map(({ name, sets, connective, weight }) =>
    `${name}, ${names.speed} ${sets.speed.name} ${connective === 'or' ? 'or' : 'and'} ${names.distance} ` +
    `${sets.distance.name} give${weight < 1 ? ` (at weight ${weight})` : ''} ${names.brake} ${sets.brake.name}`);
  const axis = (role) => {
    const values = relation.axes[role];
    return `${names[role]} ${values[0]}\u2013${values[values.length - 1]} in ${values.length} samples`;
  };
  const points = relation.totalMui.text.length;
  const words = (kind) => METHOD_WORDS[kind].choices[methods[kind]];
  const implication = methods.implication === 'product' ? 'its set scaled by its firing strength'
    : 'its set cut at its firing strength';
  const aggregate = count === 1 ? 'the one rule\'s output'
    : methods.aggregation !== 'max' ? `${words('aggregation')} of the ${count} outputs`
      : count === 2 ? 'the larger of the two outputs' : `the largest of the ${count} outputs`;
  return `${COUNT_WORDS[count] ?? count} rule${count === 1 ? ' relates' : 's relate'} ${names.speed} and ` +
    `${names.distance} to ${names.brake}: ${rules.join('; ')}. AND is ${words('and')}, OR ${words('or')}; ` +
    `implication takes ${words('implication')}: a rule's output is ${implication}; Total_Mui is ${aggregate}; ` +
    `the crisp ${names.brake} is ${crispWords(relation)} of Total_Mui over the ${names.brake} samples, on a grid of ` +
    `${points} points (${['speed', 'distance', 'brake'].map(axis).join(', ')}). Every number on this page ` +
    `is the program's own, as it writes them to its files, with ${relation.digits} significant digits.`;
}

// The line the program prints for the grid point.
export function answerLine(relation, s, d, b) {
  return 'Total_Mui = ' + relation.totalMui.text[relation.index(s, d, b)];
}

// The crisp brake at (s, d) by the rule base's defuzzification over the
// brake samples, or null where no rule fires.
function crispBrake(relation, s, d) {
  return relation.crisp.values[relation.pairIndex(s, d)];
}

// What makes up the answer at (s, d, b): each rule's grades, firing strength
// and output over the brake samples, and their aggregate.
export function explain(relation, s, d, b) {
  const brakes = relation.axes.brake;
  const first = relation.index(s, d, brakes[0]);
  const at = relation.index(s, d, b);
  const pair = relation.pairIndex(s, d);
  const [i, j, k] = [['speed', s], ['distance', d], ['brake', b]].map(([role, v]) => relation.sampleIndex(role, v));
  const samples = (column) => brakes.map((_, n) => column.values[first + n]);
  const rules = relation.rules.map((rule) => ({
    name: rule.name,
    sets: rule.sets,
    weight: rule.weight,
    connective: rule.connective,
    muSpeed: rule.sets.speed.grades.text[i],
    muDistance: rule.sets.distance.grades.text[j],
    muBrake: rule.sets.brake.grades.text[k],
    firing: rule.firing.text[pair],
    fires: rule.firing.values[pair] > 0,
    output: rule.output.text[at],
    outputs: samples(rule.output),
  }));
  const crisp = crispBrake(relation, s, d);
  return {
    s, d, b, rules,
    total: relation.totalMui.text[at],
    totals: samples(relation.totalMui),
    crisp,
    crispText: crispBrakeText(relation, s, d),
    // Why there is no crisp brake, where there is none.
    noCrisp: noCrispBrakeAt(relation, s, d),
  };
}

// How Total_Mui is taken from the rules' outputs.
export function largest(relation) {
  const count = relation.rules.length;
  if (count === 1) return 'the one output';
  if (relation.methods.aggregation === 'sum') return 'their sum';
  if (relation.methods.aggregation === 'probor') return 'their probabilistic sum';
  return count === 2 ? 'the larger' : 'the largest';
}

// A rule's grades in words, and how they make its firing strength.
export function firingWords(relation, rule) {
  const { names } = relation;
  return `${rule.name} fires ${rule.firing}: ${names.speed} ${rule.muSpeed}, ${names.distance} ${rule.muDistance} ` +
    `(the grades in ${names.speed} ${rule.sets.speed.name} and ${names.distance} ${rule.sets.distance.name}; ` +
    `${connectiveWords(relation, rule.connective)}` +
    `${rule.weight < 1 ? `, times its weight ${rule.weight}` : ''})`;
}

// The explanation in words, one line each.
export function explanationLines(relation, why) {
  const { names, axes } = relation;
  const lines = why.rules.map((rule) => firingWords(relation, rule));
  if (why.rules.every((rule) => !rule.fires)) {
    lines.push(`no rule fires at ${names.speed} ${why.s}, ${names.distance} ${why.d}: Total_Mui is 0 at every ` +
               `${names.brake}, and the rule base commands no ${names.brake} here`);
    return lines;
  }
  const outputs = why.rules.map((rule) => (relation.methods.implication === 'product'
    ? `${rule.name} gives ${rule.firing} \u00d7 ${rule.muBrake} = ${rule.output}`
    : `${rule.name} gives the smaller of ${rule.firing} and ${rule.muBrake}, ${rule.output}`));
  lines.push(`at ${names.brake} ${why.b}: ${outputs.join(', ')} (implication takes ` +
             `${METHOD_WORDS.implication.choices[relation.methods.implication]}); Total_Mui = ${why.total}, ${largest(relation)}`);
  lines.push(why.crispText === null ? why.noCrisp
    : `crisp ${names.brake} ${why.crispText} (${crispWords(relation)} of Total_Mui over ${names.brake} ` +
      `${relation.numberText(axes.brake[0])} to ${relation.numberText(axes.brake.at(-1))})`);
  return lines;
}

// The explanation of a point between the grid points (`between`, from the
// module's explainAt) in the shape of explain()'s, at the grid's brake `b`:
// what the rule viewer shows there.
export function explainBetweenPoint(relation, between, b) {
  const k = relation.axes.brake.indexOf(b);
  const rules = relation.rules.map((rule, r) => ({
    name: rule.name,
    sets: rule.sets,
    weight: rule.weight,
    connective: rule.connective,
    muSpeed: between.rules[r].muSpeed.text,
    muDistance: between.rules[r].muDistance.text,
    firing: between.rules[r].firing.text,
    fires: between.rules[r].firing.value > 0,
    output: between.samples[k].outputs[r].text,
    outputs: between.samples.map((sample) => sample.outputs[r].value),
  }));
  return {
    s: between.s, d: between.d, b, rules,
    total: between.samples[k].total.text,
    totals: between.samples.map((sample) => sample.total.value),
    crisp: between.crisp?.value ?? null,
    crispText: between.crisp?.text ?? null,
    noCrisp: between.crisp === null ? noCrispBrakeText(relation, rules.filter((rule) => rule.fires).map((rule) => rule.name)) : null,
  };
}

// grid.csv as fuzzybrake-plot writes it: the coordinates, their grades, the
// first rule's output and the aggregate, the files' own text, CR LF line ends.
export function gridCsv(relation) {
  const columns = relation.rules[0].columns;
  const order = [columns.speed, columns.distance, columns.brake, columns.muSpeed, columns.muDistance,
                 columns.muBrake, columns.muRule, relation.totalMui];
  const names = [relation.names.speed, relation.names.distance, relation.names.brake];
  const rows = [[...names, ...names.map((name) => `mu_${name}`), 'rule1_output', 'total_mui'].join(',')];
  for (let i = 0; i < relation.totalMui.text.length; ++i) rows.push(order.map((c) => c.text[i]).join(','));
  return rows.map((row) => row + '\r\n').join('');
}

// control-surface.csv as fuzzybrake-plot writes it: its crisp brake from
// Total_Mui as written, %.12g, empty where no rule fires.
export function controlSurfaceCsv(relation) {
  const { names } = relation;
  const rows = [`${names.speed},${names.distance},crisp_${names.brake}`];
  for (const s of relation.axes.speed) {
    for (const d of relation.axes.distance) {
      const crisp = relation.writtenCrisp[relation.pairIndex(s, d)];
      rows.push(`${s},${d},${crisp === null ? '' : relation.numberText(crisp, 12)}`);
    }
  }
  return rows.map((row) => row + '\r\n').join('');
}

// What grey means on each map at the chosen brake, and, where no rule (on
// the right: rule 1) fires at any brake at the chosen cell, that too.
export function greyKeys(relation, s, d, b) {
  const { speed, distance, brake } = relation.names;
  const pair = relation.pairIndex(s, d);
  const fires = (rule) => rule.firing.values[pair] > 0;
  const first = relation.rules[0];
  const number = (v) => relation.numberText(v);
  const here = `at ${speed} ${number(s)}, ${distance} ${number(d)}`;
  return {
    total: `grey: Total_Mui is 0 at ${brake} ${number(b)}` +
           (relation.rules.some(fires) ? '' : `; ${here} no rule fires at any ${brake}`),
    rule1: `grey: ${first.name}'s output is 0 at ${brake} ${number(b)}` +
           (fires(first) ? '' : `; ${here} ${first.name} does not fire at any ${brake}`),
  };
}

// What each chart shows, in words, for those who cannot see it: the sets,
// the maps and the surface at the grid point (`why`, from explain()), the
// rule viewer at the point it shows (`viewed`: the grid point's, or one
// between the grid points).
export function chartDescriptions(relation, why, viewed = why) {
  const { names } = relation;
  const number = (v) => relation.numberText(v);
  const brakes = relation.axes.brake.map(number).join(', ');
  const { s, d, b } = why;
  const pointOf = (at) => `${at === why ? 'the chosen point' : 'the point shown'}, ${names.speed} ${number(at.s)}, ` +
                          `${names.distance} ${number(at.d)}`;
  const point = pointOf(why);
  const crispOf = (at) => (at.crispText === null ? at.noCrisp : `crisp ${names.brake} ${at.crispText}`);
  const rows = {};
  viewed.rules.forEach((rule, r) => {
    rows[`why-rule-${r + 1}`] =
      `${rule.name} at ${pointOf(viewed)}: grade ${rule.muSpeed} in ${rule.sets.speed.name}, ` +
      `grade ${rule.muDistance} in ${rule.sets.distance.name}, so it fires ${rule.firing}; ` +
      `its output over ${names.brake} ${brakes}: ${rule.outputs.map(number).join(', ')}.`;
  });
  const sets = (role, value) => {
    const k = relation.sampleIndex(role, value);
    return `The ${names[role]} sets: ` + relation.sets[role].map((set) =>
      `${set.name}, grade ${set.grades.text[k]} at ${names[role]} ${number(value)}`).join('; ') + '.';
  };
  const over = `over ${names.speed} and ${names.distance}`;
  return {
    ...rows,
    'why-aggregate': `Total_Mui over ${names.brake} ${brakes} at ${pointOf(viewed)}: ` +
                     `${viewed.totals.map(number).join(', ')}; at ${names.brake} ${number(b)}, the chosen one, ` +
                     `${viewed.total}; ${crispOf(viewed)}.`,
    'set-speed': sets('speed', s),
    'set-distance': sets('distance', d),
    'set-brake': sets('brake', b),
    'map-total': `Total_Mui ${over} at ${names.brake} ${number(b)}; at ${point} it is ${why.total}.`,
    'map-rule1': `${why.rules[0].name}'s output ${over} at ${names.brake} ${number(b)}; ` +
                 `at ${point} it is ${why.rules[0].output}.`,
    'surface-map': `The crisp ${names.brake} ${over}; at ${point}, ${crispOf(why)}.`,
    'surface-3d': `The crisp ${names.brake} as a surface ${over}; at ${point}, ${crispOf(why)}.`,
  };
}
