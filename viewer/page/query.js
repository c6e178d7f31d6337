// View: the words of the point query as the program answers it, its
// explanation in the manner of a rule viewer, and the tables
// fuzzybrake-plot writes, byte for byte. The variables are named as the
// rule base names them (relation.names).

// printf's %.Ng for the magnitudes shown here (0 to 1000): N significant
// digits, trailing zeros dropped.
function general(value, digits) {
  return String(Number(value.toPrecision(digits)));
}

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

// The rule base in one paragraph: its rules, its operators and its grid.
export function ruleBaseSentence(relation) {
  const count = relation.rules.length;
  const rules = relation.rules.map(({ name, sets }) =>
    `${name}, ${sets.speed.name} and ${sets.distance.name} give ${sets.brake.name}`);
  const { names } = relation;
  const axis = (role) => {
    const values = relation.axes[role];
    return `${names[role]} ${values[0]}\u2013${values[values.length - 1]} in steps of ${values[1] - values[0]}`;
  };
  const points = relation.totalMui.text.length;
  const aggregate = count === 1 ? 'the one rule\'s output'
    : count === 2 ? 'the larger of the two outputs' : `the largest of the ${count} outputs`;
  return `${COUNT_WORDS[count] ?? count} rule${count === 1 ? ' relates' : 's relate'} ${names.speed} and ` +
    `${names.distance} to ${names.brake}: ${rules.join('; ')}. AND is the minimum, a rule's ` +
    `output is its brake set scaled by its firing strength, and Total_Mui is ${aggregate}, on a grid of ` +
    `${points} points (${['speed', 'distance', 'brake'].map(axis).join(', ')}). Every number on this page ` +
    `is the program's own, as it writes them to its files, with ${relation.digits} significant digits.`;
}

// The line the program prints for the grid point.
export function answerLine(relation, s, d, b) {
  return 'Total_Mui = ' + relation.totalMui.text[relation.index(s, d, b)];
}

// The centroid of Total_Mui over the brake samples at (s, d), as the rule
// base computes it, or null where no rule fires.
function crispBrake(relation, s, d) {
  return relation.crisp.values[relation.pairIndex(s, d)];
}

// What makes up the answer at (s, d, b): each rule's grades, firing strength
// and output over the brake samples, and their aggregate.
export function explain(relation, s, d, b) {
  const brakes = relation.axes.brake;
  const first = relation.index(s, d, brakes[0]);
  const at = relation.index(s, d, b);
  const samples = (column) => brakes.map((_, k) => column.values[first + k]);
  const rules = relation.rules.map((rule) => ({
    name: rule.name,
    sets: rule.sets,
    muSpeed: rule.columns.muSpeed.text[at],
    muDistance: rule.columns.muDistance.text[at],
    muBrake: rule.columns.muBrake.text[at],
    firing: rule.firing.text[relation.pairIndex(s, d)],
    fires: rule.firing.values[relation.pairIndex(s, d)] > 0,
    output: rule.columns.muRule.text[at],
    outputs: samples(rule.columns.muRule),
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
export function largest(ruleCount) {
  return ruleCount === 1 ? 'the one output' : ruleCount === 2 ? 'the larger' : 'the largest';
}

// The explanation in words, one line each.
export function explanationLines(relation, why) {
  const { names, axes } = relation;
  const lines = why.rules.map((rule) =>
    `${rule.name} fires ${rule.firing}: ${names.speed} ${rule.muSpeed}, ${names.distance} ${rule.muDistance} ` +
    `(the grades in ${rule.sets.speed.name} and ${rule.sets.distance.name}; AND takes the smaller)`);
  if (why.rules.every((rule) => !rule.fires)) {
    lines.push(`no rule fires at ${names.speed} ${why.s}, ${names.distance} ${why.d}: Total_Mui is 0 at every ` +
               `${names.brake}, and the rule base commands no ${names.brake} here`);
    return lines;
  }
  const outputs = why.rules.map((rule) =>
    `${rule.name} gives ${rule.firing} \u00d7 ${rule.muBrake} = ${rule.output}`);
  lines.push(`at ${names.brake} ${why.b}: ${outputs.join(', ')}; Total_Mui = ${why.total}, ${largest(why.rules.length)}`);
  lines.push(why.crispText === null ? why.noCrisp
    : `crisp ${names.brake} ${why.crispText} (the centroid of Total_Mui over ${names.brake} ` +
      `${axes.brake[0]} to ${axes.brake.at(-1)})`);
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

// control-surface.csv as fuzzybrake-plot writes it: %.12g, empty where no rule fires.
export function controlSurfaceCsv(relation) {
  const { names } = relation;
  const rows = [`${names.speed},${names.distance},crisp_${names.brake}`];
  for (const s of relation.axes.speed) {
    for (const d of relation.axes.distance) {
      const crisp = crispBrake(relation, s, d);
      rows.push(`${s},${d},${crisp === null ? '' : general(crisp, 12)}`);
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
  const here = `at ${speed} ${s}, ${distance} ${d}`;
  return {
    total: `grey: Total_Mui is 0 at ${brake} ${b}` +
           (relation.rules.some(fires) ? '' : `; ${here} no rule fires at any ${brake}`),
    rule1: `grey: ${first.name}'s output is 0 at ${brake} ${b}` +
           (fires(first) ? '' : `; ${here} ${first.name} does not fire at any ${brake}`),
  };
}

// What each chart shows, in words, for those who cannot see it: the sets,
// the maps and the surface at the grid point (`why`, from explain()), the
// rule viewer at the point it shows (`viewed`: the grid point's, or one
// between the grid points).
export function chartDescriptions(relation, why, viewed = why) {
  const { names } = relation;
  const brakes = relation.axes.brake.join(', ');
  const { s, d, b } = why;
  const pointOf = (at) => `${at === why ? 'the chosen point' : 'the point shown'}, ${names.speed} ${at.s}, ` +
                          `${names.distance} ${at.d}`;
  const point = pointOf(why);
  const crispOf = (at) => (at.crispText === null ? at.noCrisp : `crisp ${names.brake} ${at.crispText}`);
  const digits = relation.digits;
  const at = relation.index(s, d, b);
  const rows = {};
  viewed.rules.forEach((rule, r) => {
    rows[`why-rule-${r + 1}`] =
      `${rule.name} at ${pointOf(viewed)}: grade ${rule.muSpeed} in ${rule.sets.speed.name}, ` +
      `grade ${rule.muDistance} in ${rule.sets.distance.name}, so it fires ${rule.firing}; ` +
      `its output over ${names.brake} ${brakes}: ${rule.outputs.map((v) => general(v, digits)).join(', ')}.`;
  });
  const sets = (role, value, field) => `The ${names[role]} sets: ` + relation.rules.map((rule) =>
    `${rule.sets[role].name} of ${rule.name}, grade ${rule.columns[field].text[at]} at ${names[role]} ${value}`)
    .join('; ') + '.';
  const over = `over ${names.speed} and ${names.distance}`;
  return {
    ...rows,
    'why-aggregate': `Total_Mui over ${names.brake} ${brakes} at ${pointOf(viewed)}: ` +
                     `${viewed.totals.map((v) => general(v, digits)).join(', ')}; at ${names.brake} ${b}, the chosen one, ` +
                     `${viewed.total}; ${crispOf(viewed)}.`,
    'set-speed': sets('speed', s, 'muSpeed'),
    'set-distance': sets('distance', d, 'muDistance'),
    'set-brake': sets('brake', b, 'muBrake'),
    'map-total': `Total_Mui ${over} at ${names.brake} ${b}; at ${point} it is ${why.total}.`,
    'map-rule1': `${why.rules[0].name}'s output ${over} at ${names.brake} ${b}; ` +
                 `at ${point} it is ${why.rules[0].output}.`,
    'surface-map': `The crisp ${names.brake} ${over}; at ${point}, ${crispOf(why)}.`,
    'surface-3d': `The crisp ${names.brake} as a surface ${over}; at ${point}, ${crispOf(why)}.`,
  };
}
