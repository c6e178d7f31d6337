// What the rule base in force changes: its crisp brake against the
// program's at each (speed, distance) of the program's grid, as the module's
// model gives it (model.js comparison()). Words and texts only; the map of
// the change is chart_difference.js's.

// Where only one of the two commands a brake, by pair: 'in force', 'program' or null.
export function oneSided(comparison) {
  const [ours, theirs] = [comparison.inForce.values, comparison.program.values];
  return ours.map((v, k) => {
    if ((v === null) === (theirs[k] === null)) return null;
    return v === null ? 'program' : 'in force';
  });
}

// The words of the change: `edited` where the rule base in force is not
// the program's own.
export function differenceWords(comparison, edited, names) {
  if (!edited) return 'This is the program\'s rule base: no change.';
  if (comparison === null) {
    return `No comparison can be made: this rule base's ${names.speed} and ${names.distance} grid is not ` +
           'the program\'s, and the two are compared on the same grid only.';
  }
  const { differing, pairCount, largestText } = comparison;
  const words = [`This rule base changes the crisp ${names.brake} at ${differing} of ${pairCount} points, ` +
                 `by at most ${largestText}.`];
  const sides = oneSided(comparison);
  const count = (side) => sides.filter((s) => s === side).length;
  const [ours, theirs] = [count('in force'), count('program')];
  const alone = [ours > 0 ? `this rule base alone at ${ours} (\u25cf on the map)` : null,
                 theirs > 0 ? `the program's alone at ${theirs} (\u25cb)` : null].filter(Boolean);
  if (alone.length > 0) {
    words.push(`Of these, one commands a ${names.brake} where the other commands nothing: ${alone.join(', ')}; ` +
               'the most is where both command one.');
  }
  return words.join(' ');
}

// The change at pair k in words, from the module's texts.
export function changeText(comparison, k, names) {
  const [ours, theirs] = [comparison.inForce.text[k], comparison.program.text[k]];
  if (ours === null && theirs === null) return `neither commands a ${names.brake}`;
  if (ours === theirs) return `no change: crisp ${names.brake} ${ours}`;
  const shown = (text) => (text === null ? 'none' : text);
  return `crisp ${names.brake} ${shown(ours)} here, ${shown(theirs)} with the program's`;
}

// The table's cell at pair k: the two crisp brakes where they differ, empty where not.
export function changeCell(comparison, k) {
  const [ours, theirs] = [comparison.inForce.text[k], comparison.program.text[k]];
  return ours === theirs ? '' : `${ours ?? 'none'} / ${theirs ?? 'none'}`;
}
