// The charts, drawn by plotly.js: the sets, the maps for one brake, the
// control surface and the rule viewer of one point. Each function draws into
// an element from data it is given; none computes the relation.

import Plotly from './plotly.js';
import { crispBrakeText, largest } from './query.js';

const NO_RULE_GREY = '#d9d9d9';
// One colour a rule, as many as the page lets a rule base have.
const RULE_COLOURS = ['#2a788e', '#e07b39', '#6a3d9a', '#33a02c', '#b15928', '#1f78b4', '#e31a1c', '#7f7f7f'];
const TOTAL_COLOUR = '#440154';
const CHOSEN_COLOUR = '#d62728';
const FONT = { family: 'system-ui, "Segoe UI", Roboto, "DejaVu Sans", sans-serif', size: 13 };

// Each chart's mode bar: its PNG, and the way back to the first view; few
// buttons, so that a keyboard reaches the page's own controls soon.
function config(name, reset = 'resetScale2d') {
  return {
    displaylogo: false,
    responsive: true,
    modeBarButtons: [['toImage', reset]],
    toImageButtonOptions: { filename: 'fuzzybrake-' + name, scale: 2 },
  };
}

// Titles stand at the left, clear of the mode bar at the right.
function title(text) {
  return { text, x: 0.01, xanchor: 'left', font: { size: 15 } };
}

function axis(title, extra = {}) {
  return { title: { text: title }, zeroline: false, ...extra };
}

// The outline of a triangular set over the whole axis, from its corners.
function setOutline(set, axisValues) {
  return {
    x: [axisValues[0], set.lowerFoot, set.peak, set.upperFoot, axisValues[axisValues.length - 1]],
    y: [0, 0, 1, 0, 0],
  };
}

// Grid rows of `values` (in grid order over speed x distance) for a heatmap:
// one row per distance, one column per speed.
function byDistance(relation, valueAt) {
  const { speed, distance } = relation.axes;
  return distance.map((d) => speed.map((s) => valueAt(s, d)));
}

// -- the sets ------------------------------------------------------------------

// The sets of every rule for one variable, with the program's grades at the
// grid samples as dots.
export function drawSets(element, relation, variable, gradeField) {
  const values = relation.axes[variable];
  const samplePoint = (v) => ({ speed: 0, distance: 0, brake: 0, [variable]: v });
  const traces = [];
  relation.rules.forEach((rule, r) => {
    const set = rule.sets[variable];
    traces.push({ ...setOutline(set, values), mode: 'lines', name: `${rule.name}: ${set.name}`,
                  line: { color: RULE_COLOURS[r], width: 2.5 }, hoverinfo: 'skip' });
    const grades = values.map((v) => {
      const p = samplePoint(v);
      return rule.columns[gradeField].text[relation.index(p.speed, p.distance, p.brake)];
    });
    traces.push({ x: values, y: grades.map(Number), text: grades, mode: 'markers', showlegend: false,
                  name: `${set.name}, sampled`, marker: { color: RULE_COLOURS[r], size: 7 },
                  hovertemplate: `${variable} %{x}: grade %{text} in ${set.name}<extra></extra>` });
  });
  const layout = {
    title: title(`The ${variable} sets`), font: FONT, margin: { t: 40, r: 10, b: 45, l: 50 },
    xaxis: axis(variable), yaxis: axis('grade', { range: [-0.05, 1.08], tickvals: [0, 0.5, 1] }),
    legend: { orientation: 'h', y: -0.3 }, height: 340,
  };
  return Plotly.react(element, traces, layout, config(`${variable}-sets`));
}

// The sampled grades as a text table, one per variable.
export function setsTable(relation) {
  const fields = { speed: 'muSpeed', distance: 'muDistance', brake: 'muBrake' };
  let html = '';
  for (const [variable, field] of Object.entries(fields)) {
    const values = relation.axes[variable];
    const at = (v) => relation.index(variable === 'speed' ? v : 0, variable === 'distance' ? v : 0,
                                     variable === 'brake' ? v : 0);
    html += `<table><caption>${variable}</caption><tr><th scope="row">${variable}</th>` +
            values.map((v) => `<th scope="col">${v}</th>`).join('') + '</tr>';
    for (const rule of relation.rules) {
      html += `<tr><th scope="row">${rule.sets[variable].name}</th>` +
              values.map((v) => `<td>${rule.columns[field].text[at(v)]}</td>`).join('') + '</tr>';
    }
    html += '</table>';
  }
  return html;
}

// A value over speed x distance as a text table: a row per distance, a column per speed.
export function gridTable(relation, textAt, caption) {
  const { speed, distance } = relation.axes;
  const head = '<tr><th scope="col">distance \\ speed</th>' + speed.map((s) => `<th scope="col">${s}</th>`).join('') +
               '</tr>';
  const rows = distance.map((d) => `<tr><th scope="row">${d}</th>` +
                                   speed.map((s) => `<td>${textAt(s, d)}</td>`).join('') + '</tr>');
  return `<table><caption>${caption}</caption>${head}${rows.join('')}</table>`;
}

// -- the maps for one brake ----------------------------------------------------

function chosenPoint(s, d) {
  return { x: [s], y: [d], mode: 'markers', showlegend: false, hoverinfo: 'skip',
           marker: { symbol: 'circle-open', size: 14, color: CHOSEN_COLOUR, line: { width: 3 } } };
}

// A grade over speed x distance at `brake`, 0 to 1 in viridis, grey where it is 0.
export function drawGradeMap(element, relation, column, brake, chosen, heading, silent) {
  const text = byDistance(relation, (s, d) => column.text[relation.index(s, d, brake)]);
  const z = text.map((row) => row.map((t) => (Number(t) > 0 ? Number(t) : null)));
  const heatmap = {
    type: 'heatmap', x: relation.axes.speed, y: relation.axes.distance, z, text,
    colorscale: 'Viridis', zmin: 0, zmax: 1, hoverongaps: true, xgap: 0, ygap: 0,
    colorbar: { title: { text: 'grade' }, thickness: 14 },
    hovertemplate: `speed %{x}, distance %{y}, brake ${brake}: %{text}<extra></extra>`,
  };
  const layout = {
    title: title(`${heading} at brake ${brake}`), font: FONT, height: 440,
    margin: { t: 40, r: 10, b: 85, l: 60 }, plot_bgcolor: NO_RULE_GREY,
    xaxis: axis('speed', { tickvals: relation.axes.speed.filter((s) => s % 8 === 0) }),
    yaxis: axis('distance'),
    annotations: [{ text: `grey: ${silent}`, xref: 'paper', yref: 'paper', x: 0, y: -0.25,
                    showarrow: false, xanchor: 'left', font: { size: 12, color: '#5f6368' } }],
  };
  return Plotly.react(element, [heatmap, chosenPoint(chosen.s, chosen.d)], layout, config(heading.replace(/\W+/g, '-')));
}

// -- the control surface ---------------------------------------------------------

export function drawSurfaceMap(element, relation, crispAt, chosen) {
  const crisp = byDistance(relation, crispAt);
  const commanded = crisp.flat().filter((c) => c !== null);
  const heatmap = {
    type: 'heatmap', x: relation.axes.speed, y: relation.axes.distance, z: crisp,
    text: byDistance(relation, (s, d) => crispBrakeText(relation, s, d) ?? 'no rule fires'),
    colorscale: 'Viridis', zmin: Math.min(...commanded), zmax: Math.max(...commanded), hoverongaps: true,
    colorbar: { title: { text: 'crisp brake' }, thickness: 14 },
    hovertemplate: 'speed %{x}, distance %{y}: crisp brake %{text}<extra></extra>',
  };
  const layout = {
    title: title('The crisp brake, as a map'), font: FONT, height: 440, plot_bgcolor: NO_RULE_GREY,
    margin: { t: 40, r: 10, b: 85, l: 60 },
    xaxis: axis('speed', { tickvals: relation.axes.speed.filter((s) => s % 8 === 0) }),
    yaxis: axis('distance'),
    annotations: [{ text: 'grey: no rule fires, no brake commanded', xref: 'paper', yref: 'paper', x: 0,
                    y: -0.25, showarrow: false, xanchor: 'left', font: { size: 12, color: '#5f6368' } }],
  };
  return Plotly.react(element, [heatmap, chosenPoint(chosen.s, chosen.d)], layout, config('control-surface-map'));
}

export function hasWebGL() {
  try {
    const canvas = document.createElement('canvas');
    return Boolean(canvas.getContext('webgl2') || canvas.getContext('webgl'));
  } catch {
    return false;
  }
}

// The crisp brake as a surface the user can turn, z over the whole brake
// range so that a step of one brake looks like one; holes where no rule fires.
export function drawSurface3d(element, relation, crispAt) {
  const brakes = relation.axes.brake;
  const surface = {
    type: 'surface', x: relation.axes.speed, y: relation.axes.distance, z: byDistance(relation, crispAt),
    colorscale: 'Viridis', showscale: false, connectgaps: false,
    hovertemplate: 'speed %{x}, distance %{y}: crisp brake %{z:.6g}<extra></extra>',
  };
  const layout = {
    title: title('The crisp brake, as a surface (drag to turn)'), font: FONT, height: 440,
    margin: { t: 40, r: 0, b: 0, l: 0 },
    scene: {
      xaxis: { title: { text: 'speed' }, range: [0, 40], tickvals: relation.axes.speed.filter((s) => s % 8 === 0) },
      yaxis: { title: { text: 'distance' }, range: [0, 1000], tickvals: [0, 200, 400, 600, 800, 1000] },
      zaxis: { title: { text: 'crisp brake' }, range: [brakes[0], brakes[brakes.length - 1]], tickvals: [0, 2, 4, 6, 8, 10] },
      camera: { eye: { x: -1.3, y: -1.45, z: 0.75 }, center: { x: 0, y: 0, z: -0.15 } },
      aspectmode: 'manual', aspectratio: { x: 1, y: 1.2, z: 0.6 },
    },
  };
  return Plotly.react(element, [surface], layout, config('control-surface-3d', 'resetCameraDefault3d'));
}

// -- the rule viewer of one point ------------------------------------------------

// One row per rule (its speed set, its distance set, its brake set scaled by
// the firing strength) and the aggregate under the brake column, with the
// chosen brake's Total_Mui marked and the crisp brake as a line.
export function drawWhy(element, relation, why) {
  const traces = [];
  const shapes = [];
  const annotations = [];
  const columns = [['speed', 'muSpeed', why.s], ['distance', 'muDistance', why.d]];
  const rowCount = why.rules.length + 1;
  const rowHeight = 1 / rowCount;
  const domainY = (row) => [1 - (row + 1) * rowHeight + 0.1, 1 - row * rowHeight - 0.065];
  const domainX = (col) => [col / 3 + 0.04, (col + 1) / 3 - 0.02];
  const layout = { font: FONT, height: 600, showlegend: false, margin: { t: 30, r: 10, b: 40, l: 40 } };
  let axisNumber = 0;
  const addAxes = (row, col, xTitle, xRange) => {
    axisNumber += 1;
    const suffix = axisNumber === 1 ? '' : String(axisNumber);
    layout['xaxis' + suffix] = { domain: domainX(col), anchor: 'y' + suffix, range: xRange,
                                 title: { text: xTitle, standoff: 2 }, zeroline: false };
    layout['yaxis' + suffix] = { domain: domainY(row), anchor: 'x' + suffix, range: [0, 1.3],
                                 tickvals: [0, 0.5, 1], zeroline: false };
    return { xaxis: 'x' + suffix, yaxis: 'y' + suffix, xref: 'x' + suffix, yref: 'y' + suffix };
  };
  const range = (values) => [values[0], values[values.length - 1]];

  why.rules.forEach((rule, r) => {
    const colour = RULE_COLOURS[r];
    annotations.push({ text: `<b>${rule.name}</b>: ${rule.sets.speed.name} AND ${rule.sets.distance.name} ` +
                             `\u2192 ${rule.sets.brake.name}; fires ${rule.firing}`,
                       xref: 'paper', yref: 'paper', x: 0, y: domainY(r)[1] + 0.03, xanchor: 'left', yanchor: 'bottom',
                       showarrow: false, font: { size: 14 } });
    columns.forEach(([variable, field, value], col) => {
      const axes = addAxes(r, col, variable, range(relation.axes[variable]));
      const set = rule.sets[variable];
      const grade = rule[field];
      traces.push({ ...setOutline(set, relation.axes[variable]), ...axes, mode: 'lines', fill: 'tozeroy',
                    line: { color: colour, width: 2 }, hoverinfo: 'skip' });
      traces.push({ x: [value], y: [Number(grade)], ...axes, mode: 'markers+text', text: [grade],
                    textposition: 'top right', marker: { color: CHOSEN_COLOUR, size: 9 },
                    hovertemplate: `${variable} ${value}: grade ${grade} in ${set.name}<extra></extra>` });
      shapes.push({ type: 'line', xref: axes.xref, yref: axes.yref, x0: value, x1: value, y0: 0, y1: 1.3,
                    line: { color: CHOSEN_COLOUR, width: 1.5, dash: 'dot' } });
    });
    const axes = addAxes(r, 2, 'brake', [-0.5, 10.5]);
    traces.push({ ...setOutline(rule.sets.brake, relation.axes.brake), ...axes, mode: 'lines',
                  line: { color: colour, width: 1.5, dash: 'dash' }, hoverinfo: 'skip' });
    traces.push({ x: relation.axes.brake, y: rule.outputs, ...axes, type: 'bar', marker: { color: colour },
                  width: 0.6, hovertemplate: `brake %{x}: ${rule.name} gives %{y}<extra></extra>` });
  });

  const aggregate = addAxes(why.rules.length, 2, 'brake', [-0.5, 10.5]);
  traces.push({ x: relation.axes.brake, y: why.totals, ...aggregate, type: 'bar', width: 0.6,
                marker: { color: relation.axes.brake.map((b) => (b === why.b ? CHOSEN_COLOUR : TOTAL_COLOUR)) },
                hovertemplate: 'brake %{x}: Total_Mui %{y}<extra></extra>' });
  annotations.push({ text: `<b>aggregate</b> (${largest(why.rules.length)}): Total_Mui = ${why.total} at brake ${why.b}`,
                     xref: 'paper', yref: 'paper', x: domainX(2)[0] - 0.03, y: domainY(why.rules.length)[1] + 0.03,
                     xanchor: 'left', yanchor: 'bottom', showarrow: false, font: { size: 14 } });
  if (why.crisp === null) {
    annotations.push({ text: 'no rule fires: no crisp brake', xref: aggregate.xref, yref: aggregate.yref,
                       x: 5, y: 0.6, showarrow: false, font: { size: 14 } });
  } else {
    shapes.push({ type: 'line', xref: aggregate.xref, yref: aggregate.yref, x0: why.crisp, x1: why.crisp,
                  y0: 0, y1: 1.3, line: { color: '#111', width: 2 } });
    annotations.push({ text: ` crisp brake ${why.crispText}`, xref: aggregate.xref, yref: aggregate.yref,
                       x: why.crisp, y: 1.2, xanchor: 'left', showarrow: false });
  }
  annotations.push({ text: `<b>The chosen point</b><br>speed ${why.s}, distance ${why.d}, brake ${why.b}<br>` +
                           `Total_Mui = ${why.total}` + (why.crisp === null ? '' : `, crisp brake ${why.crispText}`),
                     xref: 'paper', yref: 'paper', x: 0.04, y: domainY(why.rules.length)[1], align: 'left',
                     xanchor: 'left', yanchor: 'top', showarrow: false, font: { size: 14 } });
  Object.assign(layout, { shapes, annotations });
  return Plotly.react(element, traces, layout, config('why'));
}
