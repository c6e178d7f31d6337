// View: a (speed, distance) anywhere in the ranges, explained in words with
// the rule base in force: the grades, the firing strengths, Total_Mui at
// each brake sample, the crisp brake over those samples and the same
// defuzzification over a fine grid of the brake range.

import { connectiveWords, crispBrakeText, crispWords, noCrispBrakeText } from './query.js';

// The fine grid of the output that the module takes the continuous crisp value over.
const FINE_SAMPLES = 20001;

export function betweenLines(relation, why) {
  const { speed, distance, brake } = relation.axes;
  const names = relation.names;
  const onGrid = speed.includes(why.s) && distance.includes(why.d);
  const place = `at ${names.speed} ${why.s}, ${names.distance} ${why.d}`;
  const lines = [onGrid
    ? `${place}, a grid point: the program answers it too`
    : `${place}, between the grid points: the program answers only grid points, so this is the rule base alone`];
  why.rules.forEach((rule, r) => {
    const { name, connective, weight } = relation.rules[r];
    lines.push(`${name} fires ${rule.firing.text}: ${names.speed} ${rule.muSpeed.text}, ` +
               `${names.distance} ${rule.muDistance.text} (${connectiveWords(relation, connective)}` +
               `${weight < 1 ? `, times its weight ${weight}` : ''})`);
  });
  lines.push(`Total_Mui at ${names.brake} ${brake[0]} to ${brake[brake.length - 1]}: ` +
             why.samples.map((sample) => sample.total.text).join(', '));
  if (why.crisp === null) {
    lines.push(noCrispBrakeText(relation, why.rules.flatMap((rule, r) => (rule.firing.value > 0 ? [relation.rules[r].name] : []))));
  } else {
    // On a grid point, the crisp brake of the rest of the page. Between them
    // the same, from Total_Mui as computed at that point.
    const samples = `the ${brake.length} ${names.brake} samples`;
    const method = crispWords(relation);
    lines.push(onGrid
      ? `crisp ${names.brake} ${crispBrakeText(relation, why.s, why.d)} (${method} over ${samples} of ` +
        'Total_Mui, as everywhere on this page)'
      : `crisp ${names.brake} ${why.crisp.text} (${method} over ${samples} of Total_Mui at this point)`);
    lines.push(`continuous ${method.replace(/^the /, '')} ${why.continuous.text} (over ${FINE_SAMPLES} ${names.brake} ` +
               `values from ${brake[0]} to ${brake[brake.length - 1]}, as a toolbox with a fine output resolution gives it)`);
  }
  return lines;
}
