// Every number that a chart shows, as a text table: the sampled grades of the
// sets, and a value over speed x distance; and the rule base in force, as
// paper shows it in place of its fields. Each table stands in a box of its
// own that scrolls sideways where the page is narrower than the table; its
// header row is the table's head, which paper repeats on each page.

// Text for markup: a name is plain (the module sees to it), and is escaped all the same.
export const escapeText = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

// A variable as the rule base names it: the keys are roles (first input,
// second input, output).
const named = (relation, variable) => escapeText(relation.names?.[variable] ?? variable);

const boxed = (table) => `<div class="table-box" tabindex="0" role="region" aria-label="${table.caption}">` +
                         `<table><caption>${table.caption}</caption><thead>${table.head}</thead>` +
                         `<tbody>${table.rows}</tbody></table></div>`;

// The sampled grades for each variable: a row per sample, a column per set.
export function setsTable(relation) {
  return ['speed', 'distance', 'brake'].map((variable) => {
    const sets = relation.sets[variable];
    const head = `<tr><th scope="col">${named(relation, variable)}</th>` +
                 sets.map((set) => `<th scope="col">${escapeText(set.name)}</th>`).join('') + '</tr>';
    const rows = relation.axes[variable].map((v, k) => `<tr><th scope="row">${v}</th>` +
      sets.map((set) => `<td>${set.grades.text[k]}</td>`).join('') + '</tr>');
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

// The rule base in force: each variable's sets with their corners, then
// the rules, each with the sets it picks.
export function ruleBaseTable(relation) {
  const variables = ['speed', 'distance', 'brake'];
  const cells = (values, tag = 'td') => values.map((value) => `<${tag}>${escapeText(value)}</${tag}>`).join('');
  const setsHead = '<tr>' + ['variable', 'set', 'lower foot', 'peak', 'upper foot']
    .map((name) => `<th scope="col">${name}</th>`).join('') + '</tr>';
  const setRows = variables.flatMap((v) => relation.sets[v].map((set) =>
    `<tr>${cells([relation.names[v], set.name, set.lowerFoot, set.peak, set.upperFoot])}</tr>`));
  const rulesHead = '<tr>' + ['rule', named(relation, 'speed'), 'AND or OR', named(relation, 'distance'),
                              named(relation, 'brake'), 'weight']
    .map((name) => `<th scope="col">${name}</th>`).join('') + '</tr>';
  const ruleRows = relation.rules.map((rule) => `<tr><th scope="row">${rule.name}</th>` +
    cells([rule.sets.speed.name, rule.connective.toUpperCase(), rule.sets.distance.name, rule.sets.brake.name,
           rule.weight]) + '</tr>');
  return boxed({ caption: 'The rule base in force: its sets', head: setsHead, rows: setRows.join('') }) +
         boxed({ caption: 'The rule base in force: its rules', head: rulesHead, rows: ruleRows.join('') });
}
