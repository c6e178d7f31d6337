// The point query as the program answers it, its explanation in the manner
// of a rule viewer, and the tables fuzzybrake-plot writes, byte for byte.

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
export function noCrispBrakeText(firing) {
  if (firing.length === 0) return 'no rule fires: no crisp brake';
  const names = firing.length === 1 ? firing[0] : `${firing.slice(0, -1).join(', ')} and ${firing[firing.length - 1]}`;
  return `${names}, which fire${firing.length === 1 ? 's' : ''}, ` +
         `give${firing.length === 1 ? 's' : ''} Total_Mui 0 at every brake sample: no crisp brake`;
}

// The names of the rules that fire at the grid pair (s, d).
function firingAt(relation, s, d) {
  const pair = relation.pairIndex(s, d);
  return relation.rules.filter((rule) => rule.firing.values[pair] > 0).map((rule) => rule.name);
}

// Why (s, d) has no crisp brake, in words; null where it has one.
export function noCrispBrakeAt(relation, s, d) {
  return crispBrakeText(relation, s, d) === null ? noCrispBrakeText(firingAt(relation, s, d)) : null;
}

const COUNT_WORDS = ['No', 'One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight'];

// The rule base in one paragraph: its rules, its operators and its grid.
export function ruleBaseSentence(relation) {
  const count = relation.rules.length;
  const rules = relation.rules.map(({ name, sets }) =>
    `${name}, ${sets.speed.name} and ${sets.distance.name} give ${sets.brake.name}`);
  const axis = (name) => {
    const values = relation.axes[name];
    return `${name} ${values[0]}\u2013${values[values.length - 1]} in steps of ${values[1] - values[0]}`;
  };
  const points = relation.totalMui.text.length;
  const aggregate = count === 1 ? 'the one rule\'s output'
    : count === 2 ? 'the larger of the two outputs' : `the largest of the ${count} outputs`;
  return `${COUNT_WORDS[count] ?? count} rule${count === 1 ? ' relates' : 's relate'} the speed of a vehicle ` +
    `and its distance to an obstacle to a brake setting: ${rules.join('; ')}. AND is the minimum, a rule's ` +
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
export function explanationLines(why) {
  const lines = why.rules.map((rule) =>
    `${rule.name} fires ${rule.firing}: speed ${rule.muSpeed}, distance ${rule.muDistance} ` +
    `(the grades in ${rule.sets.speed.name} and ${rule.sets.distance.name}; AND takes the smaller)`);
  if (why.rules.every((rule) => !rule.fires)) {
    lines.push(`no rule fires at speed ${why.s}, distance ${why.d}: Total_Mui is 0 at every brake, ` +
               'and the rule base commands no brake here');
    return lines;
  }
  const outputs = why.rules.map((rule) =>
    `${rule.name} gives ${rule.firing} \u00d7 ${rule.muBrake} = ${rule.output}`);
  lines.push(`at brake ${why.b}: ${outputs.join(', ')}; Total_Mui = ${why.total}, ${largest(why.rules.length)}`);
  lines.push(why.crispText === null ? why.noCrisp
    : `crisp brake ${why.crispText} (the centroid of Total_Mui over brake 0 to 10)`);
  return lines;
}

// grid.csv as fuzzybrake-plot writes it: the coordinates, their grades, the
// first rule's output and the aggregate, the files' own text, CR LF line ends.
export function gridCsv(relation) {
  const columns = relation.rules[0].columns;
  const order = [columns.speed, columns.distance, columns.brake, columns.muSpeed, columns.muDistance,
                 columns.muBrake, columns.muRule, relation.totalMui];
  const rows = ['speed,distance,brake,mu_speed,mu_distance,mu_brake,rule1_output,total_mui'];
  for (let i = 0; i < relation.totalMui.text.length; ++i) rows.push(order.map((c) => c.text[i]).join(','));
  return rows.map((row) => row + '\r\n').join('');
}

// control-surface.csv as fuzzybrake-plot writes it: %.12g, empty where no rule fires.
export function controlSurfaceCsv(relation) {
  const rows = ['speed,distance,crisp_brake'];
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
  const pair = relation.pairIndex(s, d);
  const fires = (rule) => rule.firing.values[pair] > 0;
  const first = relation.rules[0];
  const here = `at speed ${s}, distance ${d}`;
  return {
    total: `grey: Total_Mui is 0 at brake ${b}` +
           (relation.rules.some(fires) ? '' : `; ${here} no rule fires at any brake`),
    rule1: `grey: ${first.name}'s output is 0 at brake ${b}` +
           (fires(first) ? '' : `; ${here} ${first.name} does not fire at any brake`),
  };
}

// What each chart shows at the chosen point, in words, for those who cannot see it.
export function chartDescriptions(relation, why) {
  const { s, d, b } = why;
  const point = `the chosen point, speed ${s}, distance ${d}`;
  const crisp = why.crispText === null ? why.noCrisp : `crisp brake ${why.crispText}`;
  const at = relation.index(s, d, b);
  const rows = {};
  why.rules.forEach((rule, r) => {
    rows[`why-rule-${r + 1}`] =
      `${rule.name} at ${point}: grade ${rule.muSpeed} in ${rule.sets.speed.name}, ` +
      `grade ${rule.muDistance} in ${rule.sets.distance.name}, so it fires ${rule.firing}; ` +
      `its output over brake ${relation.axes.brake.join(', ')}: ${rule.outputs.map((v) => general(v, 6)).join(', ')}.`;
  });
  const sets = (variable, value, field) => `The ${variable} sets: ` + relation.rules.map((rule) =>
    `${rule.sets[variable].name} of ${rule.name}, grade ${rule.columns[field].text[at]} at ${variable} ${value}`)
    .join('; ') + '.';
  return {
    ...rows,
    'why-aggregate': `Total_Mui over brake ${relation.axes.brake.join(', ')} at ${point}: ` +
                     `${why.totals.map((v) => general(v, 6)).join(', ')}; at brake ${b}, the chosen one, ` +
                     `${why.total}; ${crisp}.`,
    'set-speed': sets('speed', s, 'muSpeed'),
    'set-distance': sets('distance', d, 'muDistance'),
    'set-brake': sets('brake', b, 'muBrake'),
    'map-total': `Total_Mui over speed and distance at brake ${b}; at ${point} it is ${why.total}.`,
    'map-rule1': `${why.rules[0].name}'s output over speed and distance at brake ${b}; ` +
                 `at ${point} it is ${why.rules[0].output}.`,
    'surface-map': `The crisp brake over speed and distance; at ${point}, ${crisp}.`,
    'surface-3d': `The crisp brake as a surface over speed and distance; at ${point}, ${crisp}.`,
  };
}
