// The relation as the build wrote it from the rule base: the grid's axes, both
// rules (their sets, their tables as columns of the program's own text, their
// firing strength at each (speed, distance)) and the aggregated Total_Mui.

function linesOf(column) {
  return column.split('\n').slice(0, -1);
}

// A column both as the text the program writes and as numbers.
function readColumn(column) {
  const text = linesOf(column);
  return { text, values: text.map(Number) };
}

function readRule(rule) {
  const columns = {};
  for (const [name, column] of Object.entries(rule.columns)) columns[name] = readColumn(column);
  return { name: rule.name, sets: rule.sets, columns, firing: readColumn(rule.firing) };
}

export function readRelation(json) {
  const raw = JSON.parse(json);
  const { speed, distance, brake } = raw.axes;
  return {
    axes: raw.axes,
    rules: raw.rules.map(readRule),
    totalMui: readColumn(raw.totalMui),
    // Grid order has speed slowest and brake fastest.
    index: (s, d, b) => (speed.indexOf(s) * distance.length + distance.indexOf(d)) * brake.length + brake.indexOf(b),
    pairIndex: (s, d) => speed.indexOf(s) * distance.length + distance.indexOf(d),
  };
}
