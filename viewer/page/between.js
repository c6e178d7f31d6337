// View: a (speed, distance) anywhere in the ranges, explained in words with
// the rule base in force: the grades, the firing strengths, Total_Mui at
// each brake sample, the crisp brake over those samples and the centroid of
// the continuous aggregate.

import { crispBrakeText, noCrispBrakeText } from './query.js';

export function betweenLines(relation, why) {
  const { speed, distance, brake } = relation.axes;
  const names = relation.names;
  const onGrid = speed.includes(why.s) && distance.includes(why.d);
  const place = `at ${names.speed} ${why.s}, ${names.distance} ${why.d}`;
  const lines = [onGrid
    ? `${place}, a grid point: the program answers it too`
    : `${place}, between the grid points: the program answers only grid points, so this is the rule base alone`];
  why.rules.forEach((rule, r) => {
    lines.push(`${relation.rules[r].name} fires ${rule.firing.text}: ${names.speed} ${rule.muSpeed.text}, ` +
               `${names.distance} ${rule.muDistance.text} (AND takes the smaller)`);
  });
  lines.push(`Total_Mui at ${names.brake} ${brake[0]} to ${brake[brake.length - 1]}: ` +
             why.samples.map((sample) => sample.total.text).join(', '));
  if (why.crisp === null) {
    lines.push(noCrispBrakeText(relation, why.rules.flatMap((rule, r) => (rule.firing.value > 0 ? [relation.rules[r].name] : []))));
  } else {
    // On a grid point, the crisp brake of the rest of the page: from Total_Mui
    // as written. Between them there is no written Total_Mui: from Total_Mui
    // as computed, which may differ in the last digit.
    const samples = `the ${brake.length} ${names.brake} samples`;
    lines.push(onGrid
      ? `crisp ${names.brake} ${crispBrakeText(relation, why.s, why.d)} (the centroid over ${samples} of ` +
        'Total_Mui as written, as everywhere on this page)'
      : `crisp ${names.brake} ${why.crisp.text} (the centroid over ${samples} of Total_Mui ` +
        'as computed, before it is written)');
    lines.push(`continuous centroid ${why.continuous.text} (over every ${names.brake} from ${brake[0]} to ` +
               `${brake[brake.length - 1]}, as a toolbox with a fine output resolution gives it)`);
  }
  return lines;
}
