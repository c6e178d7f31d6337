// Every number that a chart shows, as a text table: the sampled grades of the
// sets, and a value over speed x distance; and the rule base in force, as
// paper shows it in place of its fields. Each table stands in a box of its
// own that scrolls sideways where the page is narrower than the table; its
// header row is the table's head, which paper repeats on each page.

// A variable as the rule base names it: the keys are roles (first input,
// second input, output).
const named = (relation, variable) => relation.names?.[variable] ?? variable;

const boxed = (table) => `<div class="table-box" tabindex="0" role="region" aria-label="${table.caption}">` +
                         `<table><caption>${table.caption}</caption><thead>${table.head}</thead>` +
                         `<tbody>${table.rows}</tbody></table></div>`;

// The sampled grades for each variable: a row per sample, a column per rule's set.
export function setsTable(relation) {
  const fields = { speed: 'muSpeed', distance: 'muDistance', brake: 'muBrake' };
  const first = relation.axes;
  return Object.entries(fields).map(([variable, field]) => {
    const at = (v) => relation.index(variable === 'speed' ? v : first.speed[0],
                                     variable === 'distance' ? v : first.distance[0],
                                     variable === 'brake' ? v : first.brake[0]);
    const head = `<tr><th scope="col">${named(relation, variable)}</th>` +
                 relation.rules.map((rule) => `<th scope="col">${rule.name}: ${rule.sets[variable].name}</th>`)
                   .join('') + '</tr>';
    const rows = relation.axes[variable].map((v) => `<tr><th scope="row">${v}</th>` +
      relation.rules.map((rule) => `<td>${rule.columns[field].text[at(v)]}</td>`).join('') + '</tr>');
    return boxed({ caption: `The ${named(relation, variable)} sets, sampled`, head, rows: rows.join('') });
  }).join('');
}

// A value over speed x distance: a row per distance, a column per speed.
export function gridTable(relation, textAt, caption) {
  const { speed, distance } = relation.axes;
  const head = `<tr><th scope="col">${named(relation, 'distance')} \\ ${named(relation, 'speed')}</th>` +
               speed.map((s) => `<th scope="col">${s}</th>`).join('') + '</tr>';
  const rows = distance.map((d) => `<tr><th scope="row">${d}</th>` +
                                   speed.map((s) => `<td>${textAt(s, d)}</td>`).join('') + '</tr>');
  return boxed({ caption, head, rows: rows.join('') });
}

// The rule base in force: for each rule a row per variable, its set's name and corners.
export function ruleBaseTable(relation) {
  const variables = ['speed', 'distance', 'brake'];
  const head = '<tr>' + ['rule', 'variable', 'set', 'lower foot', 'peak', 'upper foot']
    .map((name) => `<th scope="col">${name}</th>`).join('') + '</tr>';
  const rows = relation.rules.flatMap((rule) => variables.map((v, k) => {
    const set = rule.sets[v];
    const name = k === 0 ? `<th scope="rowgroup" rowspan="${variables.length}">${rule.name}</th>` : '';
    return `<tr>${name}<td>${named(relation, v)}</td><td>${set.name}</td>` +
           [set.lowerFoot, set.peak, set.upperFoot].map((x) => `<td>${String(x)}</td>`).join('') + '</tr>';
  }));
  return boxed({ caption: 'The rule base in force', head, rows: rows.join('') });
}
