// Every number that a chart shows, as a text table: the sampled grades of the
// sets, and a value over speed x distance. Each table stands in a box of its
// own that scrolls sideways where the page is narrower than the table.

const boxed = (table) => `<div class="table-box" tabindex="0" role="region" aria-label="${table.caption}">` +
                         `<table><caption>${table.caption}</caption>${table.rows}</table></div>`;

// The sampled grades for each variable: a row per sample, a column per rule's set.
export function setsTable(relation) {
  const fields = { speed: 'muSpeed', distance: 'muDistance', brake: 'muBrake' };
  const first = relation.axes;
  return Object.entries(fields).map(([variable, field]) => {
    const at = (v) => relation.index(variable === 'speed' ? v : first.speed[0],
                                     variable === 'distance' ? v : first.distance[0],
                                     variable === 'brake' ? v : first.brake[0]);
    const head = `<tr><th scope="col">${variable}</th>` +
                 relation.rules.map((rule) => `<th scope="col">${rule.name}: ${rule.sets[variable].name}</th>`)
                   .join('') + '</tr>';
    const rows = relation.axes[variable].map((v) => `<tr><th scope="row">${v}</th>` +
      relation.rules.map((rule) => `<td>${rule.columns[field].text[at(v)]}</td>`).join('') + '</tr>');
    return boxed({ caption: `The ${variable} sets, sampled`, rows: head + rows.join('') });
  }).join('');
}

// A value over speed x distance: a row per distance, a column per speed.
export function gridTable(relation, textAt, caption) {
  const { speed, distance } = relation.axes;
  const head = '<tr><th scope="col">distance \\ speed</th>' + speed.map((s) => `<th scope="col">${s}</th>`).join('') +
               '</tr>';
  const rows = distance.map((d) => `<tr><th scope="row">${d}</th>` +
                                   speed.map((s) => `<td>${textAt(s, d)}</td>`).join('') + '</tr>');
  return boxed({ caption, rows: head + rows.join('') });
}
