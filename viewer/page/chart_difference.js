// The map of the change in the crisp brake, the rule base in force's minus
// the program's, over speed x distance: a diverging scale centred on no
// change, grey where neither commands a brake, and a mark where only one
// does. It is the maps' chart (chart_maps.js) with a colouring of its own.

import { interpolateRdBu } from 'd3-scale-chromatic';
import { NO_RULE_GREY } from './chart_frame.js';
import { changeText, oneSided } from './difference.js';

// More brake in red, less in blue, no change in the scale's white middle.
const diverging = (t) => interpolateRdBu(1 - t);

// A mark for each side that alone commands a brake.
const ONE_SIDED_MARKS = { 'in force': 'filled', program: 'open' };

// For makeMapChart's `colouring`: the change at each pair in the relation's
// pair order, on a scale as wide as the largest change each way.
export function differenceColouring(relation) {
  const { comparison, names } = relation;
  const count = relation.axes.speed.length * relation.axes.distance.length;
  const rampTitle = `change in crisp ${names.brake}`;
  if (!comparison) {
    return { texts: new Array(count).fill('no comparison on another grid'), colours: new Array(count).fill(NO_RULE_GREY),
             domain: [-1, 1], rampTitle, ramp: diverging, marks: [] };
  }
  const reach = comparison.largest > 0 ? comparison.largest : 1;
  const [ours, theirs] = [comparison.inForce, comparison.program];
  const sides = oneSided(comparison);
  const colours = ours.values.map((v, k) => {
    if (v === null || theirs.values[k] === null) return NO_RULE_GREY;
    // The same text is no change, whatever the doubles' last bits.
    const change = ours.text[k] === theirs.text[k] ? 0 : v - theirs.values[k];
    return diverging(0.5 + change / (2 * reach));
  });
  return {
    texts: ours.values.map((_, k) => changeText(comparison, k, names)),
    colours, domain: [-reach, reach], rampTitle, ramp: diverging,
    marks: sides.map((side) => (side === null ? null : ONE_SIDED_MARKS[side])),
  };
}
