// The charts, drawn by plotly.js: the sets, the maps for one brake, the
// control surface and the rule viewer of one point. Each function draws into
// an element from data it is given; none computes the relation. The charts'
// names, keys and descriptions are the page's text, beside each chart, so
// that they are read before this library has started, wrap at any width and
// print whole.
//
// What follows the chosen point (its rings, lines, dots, labels and the rule
// viewer's bars) is drawn as layout shapes and annotations over traces that
// are made once: a new point then hands plotly.js the same traces, and it
// redraws those shapes alone instead of recomputing and drawing every trace.

import { scales } from 'plotly.js/src/components/colorscale/scales.js';
import Plotly, { withSurface } from './plotly_partial.js';

const NO_RULE_GREY = '#d9d9d9';
// One colour a rule, as many as the page lets a rule base have.
const RULE_COLOURS = ['#2a788e', '#e07b39', '#7b4fa0', '#3b8b3b', '#b5495b', '#8a6d1f', '#1f78b4', '#7f7f7f'];
const TOTAL_COLOUR = '#440154';
const CHOSEN_COLOUR = '#d62728';
const FONT = { family: 'system-ui, "Segoe UI", Roboto, "DejaVu Sans", sans-serif', size: 13 };
// Mode-bar icons at more than 3:1 against their background, on screen at all times.
const MODE_BAR = { color: '#5f6368', activecolor: '#1d1d1f', bgcolor: 'rgba(255, 255, 255, 0.9)' };
// Below this width a rule's three panels stand one above the other.
const STACKED_BELOW = 480;

export const ruleColour = (r) => RULE_COLOURS[r % RULE_COLOURS.length];
// A rule keeps its colour when others are dropped: the page gives its slot.
const colourOf = (relation, r) => ruleColour(relation.rules[r].colourSlot ?? r);

// Where the charts are laid out for paper: a fixed width that fits A4 and
// Letter inside the print margins; null on screen, where they fill their box.
let printWidth = null;
export function setPrintWidth(width) {
  printWidth = width;
}
function sized(layout) {
  return printWidth === null ? { ...layout, autosize: true } : { ...layout, autosize: false, width: printWidth };
}

// Each chart's mode bar: its PNG, and, where it has one, the explicit way to
// zoom and back; few buttons, so that a keyboard reaches the page's own
// controls soon. No drag zooms by default: on a touch screen a swipe over a
// chart scrolls the page and a tap selects.
function config(name, buttons = ['toImage']) {
  return {
    displaylogo: false,
    displayModeBar: true,
    responsive: printWidth === null,
    showTips: false,
    doubleClick: false,
    modeBarButtons: [buttons],
    toImageButtonOptions: { filename: 'fuzzybrake-' + name, scale: 2 },
  };
}
const ZOOM_BUTTONS = ['toImage', 'zoom2d', 'resetScale2d'];

// Tick values as arrays made once: plotly.js tells a changed array from an
// unchanged one by identity, and a new array redraws that axis's ticks.
const GRADE_TICKS = [0, 0.5, 1];
const DISTANCE_TICKS_3D = [0, 250, 500, 750];
const BRAKE_TICKS_3D = [2, 4, 6, 8, 10];
const madeEveryOther = new WeakMap();
function everyOther(values) {
  if (!madeEveryOther.has(values)) madeEveryOther.set(values, values.filter((_, k) => k % 2 === 0));
  return madeEveryOther.get(values);
}

function axis(title, extra = {}) {
  return { title: { text: title }, zeroline: false, ...extra };
}

// An axis over the grid's values with half a step to spare on each side, so
// that a heatmap's cells are whole and its range never depends on what is drawn.
function cellRange(values) {
  const half = (values[1] - values[0]) / 2 || 0.5;
  return [values[0] - half, values[values.length - 1] + half];
}

const span = (values) => [values[0], values[values.length - 1]];

// The outline of a triangular set over the whole axis, from its corners.
function setOutline(set, axisValues) {
  return {
    x: [axisValues[0], set.lowerFoot, set.peak, set.upperFoot, axisValues[axisValues.length - 1]],
    y: [0, 0, 1, 0, 0],
  };
}

// Rows for a heatmap: one per distance, one column per speed.
function byDistance(relation, valueAt) {
  const { speed, distance } = relation.axes;
  return distance.map((d) => speed.map((s) => valueAt(s, d)));
}

// -- the sets ------------------------------------------------------------------

// The sets of all rules for one variable, with the program's grades at the
// grid samples as dots. The legend sits in a bottom margin sized for one
// line per rule, so that the three charts' plots are of one height however
// their legends wrap.
export function drawSets(element, relation, variable, gradeField, chosen) {
  const values = relation.axes[variable];
  const legendHeight = 22 * relation.rules.length;
  const layout = sized({
    font: FONT, margin: { t: 30, r: 10, b: 50 + legendHeight, l: 50 }, height: 290 + legendHeight,
    modebar: MODE_BAR, dragmode: false,
    xaxis: axis(variable, { range: padded(span(values)), fixedrange: true }),
    yaxis: axis('grade', { range: [-0.05, 1.08], tickvals: GRADE_TICKS, fixedrange: true }),
    legend: { orientation: 'h', yref: 'container', y: 0, yanchor: 'bottom', x: 0 },
    shapes: [{ type: 'line', x0: chosen, x1: chosen, yref: 'paper', y0: 0, y1: 1,
               line: { color: CHOSEN_COLOUR, width: 1.5, dash: 'dot' } },
             ...setHandles(relation, variable)],
  });
  return Plotly.react(element, setTraces(relation, variable, gradeField), layout, config(`${variable}-sets`));
}

// Each rule's set as a shape a user may take: a click on its outline makes
// it active, and its three corners can then be dragged. setMoved() reads
// where they went.
function setHandles(relation, variable) {
  return relation.rules.map((rule, r) => {
    const { lowerFoot, peak, upperFoot } = rule.sets[variable];
    return { type: 'path', path: `M${lowerFoot},0L${peak},1L${upperFoot},0`, editable: true, layer: 'above',
             name: `rule-${r + 1}`, line: { color: colourOf(relation, r), width: 6 }, opacity: 0.25 };
  });
}

// The variable and its new value after the chosen speed or distance was
// dragged in a rule's chart, from plotly.js's relayout event and the chart's
// shapes; null when the event is about something else.
export function chosenLineMoved(element, event) {
  for (const key of Object.keys(event)) {
    const match = /^shapes\[(\d+)\]\.x0$/.exec(key);
    const shape = match && element.layout.shapes[Number(match[1])];
    if (!shape?.name?.startsWith('chosen ')) continue;
    return { variable: shape.name.slice('chosen '.length), value: (Number(shape.x0) + Number(shape.x1)) / 2 };
  }
  return null;
}

// The rule and the set's new points after a corner of a set was dragged, from
// plotly.js's relayout event, or null when the event is about something else.
// The grades of the corners stay 0, 1 and 0: only where they stand moves.
export function setMoved(event) {
  for (const [key, path] of Object.entries(event)) {
    const match = /^shapes\[(\d+)\]\.path$/.exec(key);
    if (!match || Number(match[1]) < 1) continue;
    const xs = [...String(path).matchAll(/[ML]\s*(-?[\d.e+-]+)\s*,/gi)].map((m) => Number(m[1]));
    if (xs.length === 3) return { rule: Number(match[1]) - 1, points: xs };
  }
  return null;
}

// The traces do not change with the point: made once for each rule base, so
// that a redraw moves the line alone.
const madeSetTraces = new WeakMap();
function setTraces(relation, variable, gradeField) {
  if (!madeSetTraces.has(relation)) madeSetTraces.set(relation, new Map());
  const made = madeSetTraces.get(relation);
  if (made.has(variable)) return made.get(variable);
  const values = relation.axes[variable];
  const at = (v) => relation.index(variable === 'speed' ? v : relation.axes.speed[0],
                                   variable === 'distance' ? v : relation.axes.distance[0],
                                   variable === 'brake' ? v : relation.axes.brake[0]);
  const traces = [];
  relation.rules.forEach((rule, r) => {
    const set = rule.sets[variable];
    traces.push({ ...setOutline(set, values), mode: 'lines', name: `${rule.name}: ${set.name}`,
                  line: { color: colourOf(relation, r), width: 2.5 }, hoverinfo: 'skip' });
    const grades = values.map((v) => rule.columns[gradeField].text[at(v)]);
    traces.push({ x: values, y: grades.map(Number), text: grades, mode: 'markers', showlegend: false,
                  name: `${set.name}, sampled`, marker: { color: colourOf(relation, r), size: 7 },
                  hovertemplate: `${variable} %{x}: grade %{text} in ${set.name}<extra></extra>` });
  });
  made.set(variable, traces);
  return traces;
}

// -- the maps for one brake ----------------------------------------------------

// A ring on the chosen cell, its size in pixels at any zoom.
function chosenRing(s, d) {
  return { type: 'circle', xref: 'x', yref: 'y', xsizemode: 'pixel', ysizemode: 'pixel', xanchor: s, yanchor: d,
           x0: -7, x1: 7, y0: -7, y1: 7, line: { color: CHOSEN_COLOUR, width: 3 } };
}

function mapLayout(relation, chosen) {
  const { speed, distance } = relation.axes;
  return sized({
    shapes: [chosenRing(chosen.s, chosen.d)],
    font: FONT, height: 420, margin: { t: 30, r: 10, b: 50, l: 60 }, plot_bgcolor: NO_RULE_GREY,
    modebar: MODE_BAR, dragmode: false,
    xaxis: axis('speed', { range: cellRange(speed), autorange: false, tickvals: everyOther(speed) }),
    yaxis: axis('distance', { range: cellRange(distance), autorange: false }),
  });
}

// Viridis above 0 and grey at 0: a grade of 0 is drawn, so that every cell
// answers a pointer at every brake, even one where nothing fires anywhere.
// The grades are multiples of 0.05, far above the grey's end.
const GRADE_SCALE = [[0, NO_RULE_GREY], [1e-9, scales.Viridis[0][1]], ...scales.Viridis.slice(1)];

// A grade's rows at one brake, made once for each (column, brake): a redraw
// for another point then hands plotly.js the same arrays, and it moves the ring alone.
const madeGradeRows = new WeakMap();
function gradeRows(relation, column, brake) {
  if (!madeGradeRows.has(column)) madeGradeRows.set(column, new Map());
  const byBrake = madeGradeRows.get(column);
  if (!byBrake.has(brake)) {
    const text = byDistance(relation, (s, d) => column.text[relation.index(s, d, brake)]);
    byBrake.set(brake, { text, z: text.map((row) => row.map(Number)) });
  }
  return byBrake.get(brake);
}

// A grade over speed x distance at `brake`, 0 to 1 in viridis, grey where it is 0.
export function drawGradeMap(element, relation, column, brake, chosen, name) {
  const { text, z } = gradeRows(relation, column, brake);
  const heatmap = {
    type: 'heatmap', x: relation.axes.speed, y: relation.axes.distance, z, text,
    colorscale: GRADE_SCALE, zmin: 0, zmax: 1, xgap: 0, ygap: 0,
    colorbar: { title: { text: 'grade', side: 'right' }, thickness: 14 },
    hovertemplate: `speed %{x}, distance %{y}, brake ${brake}: %{text}<extra></extra>`,
  };
  return Plotly.react(element, [heatmap], mapLayout(relation, chosen), config(name, ZOOM_BUTTONS));
}

// -- the control surface ---------------------------------------------------------

// `crisp` and `crispText` in heatmap rows (null and 'no rule fires' where no rule does),
// coloured on the brake's own scale, as the 3-D surface is: a rule base whose
// crisp brake is one value everywhere is one colour.
export function drawSurfaceMap(element, relation, crisp, crispText, chosen) {
  const [zmin, zmax] = span(relation.axes.brake);
  const heatmap = {
    type: 'heatmap', x: relation.axes.speed, y: relation.axes.distance, z: crisp, text: crispText,
    colorscale: 'Viridis', zmin, zmax, hoverongaps: true,
    colorbar: { title: { text: 'crisp brake', side: 'right' }, thickness: 14 },
    hovertemplate: 'speed %{x}, distance %{y}: crisp brake %{text}<extra></extra>',
  };
  return Plotly.react(element, [heatmap], mapLayout(relation, chosen), config('control-surface-map', ZOOM_BUTTONS));
}

// Lets go of what a chart holds (its listeners on the window above all)
// before its element leaves the page.
export function release(element) {
  Plotly.purge(element);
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
// range so that a step of one brake looks like one; holes where no rule
// fires; the chosen point marked. Its hover text is the map's.
export async function drawSurface3d(element, relation, crisp, chosen) {
  await withSurface();
  const { speed, distance, brake } = relation.axes;
  const [cmin, cmax] = span(brake);
  const surface = {
    // A surface's hover knows neither %{text} nor %{customdata}; its heights
    // are the crisp brakes as written, so their digits give the words again.
    type: 'surface', x: speed, y: distance, z: crisp,
    colorscale: 'Viridis', showscale: false, connectgaps: false, cmin, cmax,
    hovertemplate: `speed %{x}, distance %{y}: crisp brake %{z:.${relation.digits}~g}<extra></extra>`,
  };
  const row = distance.indexOf(chosen.d);
  const column = speed.indexOf(chosen.s);
  const height = crisp[row][column];
  const marker = {
    x: chosen.s, y: chosen.d, z: height ?? brake[0], text: height === null ? 'chosen: no brake' : 'chosen',
    showarrow: true, arrowcolor: CHOSEN_COLOUR, arrowwidth: 2, arrowhead: 2, ax: 0, ay: -45,
    font: { color: CHOSEN_COLOUR, size: 13 }, bgcolor: 'rgba(255, 255, 255, 0.85)',
  };
  // Seen from further away in a narrow box, so that the axes stay inside it;
  // a camera that the user turned is kept until the box changes so.
  const narrow = (printWidth ?? element.clientWidth) < 560;
  const eye = narrow ? 1.45 : 1;
  const layout = sized({
    font: FONT, height: 420, margin: { t: 30, r: 0, b: 0, l: 0 }, modebar: MODE_BAR,
    uirevision: narrow ? 'narrow' : 'wide',
    scene: {
      xaxis: { title: { text: 'speed' }, range: span(speed), tickvals: everyOther(speed) },
      // Distance ticks short of the corner that the brake axis starts from, so that the two never meet.
      yaxis: { title: { text: 'distance' }, range: span(distance), tickvals: DISTANCE_TICKS_3D },
      zaxis: { title: { text: 'crisp brake' }, range: span(brake), tickvals: BRAKE_TICKS_3D },
      camera: { eye: { x: -1.3 * eye, y: -1.45 * eye, z: 0.75 * eye }, center: { x: 0, y: 0, z: -0.15 } },
      aspectmode: 'manual', aspectratio: { x: 1, y: 1.2, z: 0.6 },
      annotations: [marker],
    },
  });
  return Plotly.react(element, [surface], layout, config('control-surface-3d', ['toImage', 'resetCameraDefault3d']));
}

// The 3-D surface as it is drawn now, as a PNG data URL: what a printer gets,
// since a WebGL canvas does not print. Null where it is not drawn.
export function surfaceStill(element) {
  const scene = element._fullLayout?.scene?._scene;
  return scene ? scene.toImage('png') : null;
}

// -- the rule viewer of one point ------------------------------------------------

// A little room beyond an axis's ends, so that a marker at the end is whole.
function padded(range) {
  const pad = (range[1] - range[0]) * 0.03;
  return [range[0] - pad, range[1] + pad];
}

// Where a value falls in an axis's range, 0 to 1: the rule viewer's axes
// never zoom, so that its point is placed on the axis's domain, where a shape
// is not cut at the plot's edge (a grade of 0 sits on the axis line).
const along = (value, range) => (value - range[0]) / (range[1] - range[0]);

// A grade's dot with its label, which stays inside the panel: to the left of
// the dot near the right end. The label's hover says what the grade is.
function gradeMarker(value, grade, ranges, axes, hover) {
  const x = along(value, ranges.x);
  const y = along(Number(grade), ranges.y);
  const right = x > 0.7;
  const dot = { type: 'circle', xref: `${axes.x} domain`, yref: `${axes.y} domain`, xsizemode: 'pixel',
                ysizemode: 'pixel', xanchor: x, yanchor: y, x0: -4.5, x1: 4.5, y0: -4.5, y1: 4.5,
                fillcolor: CHOSEN_COLOUR, line: { width: 0 } };
  const label = { xref: `${axes.x} domain`, yref: `${axes.y} domain`, x, y, text: grade, showarrow: false,
                  xanchor: right ? 'right' : 'left', yanchor: 'bottom', xshift: right ? -3 : 3, yshift: 3,
                  font: { color: CHOSEN_COLOUR }, hovertext: hover };
  return { dot, label };
}

// Bars of `heights` over `at`, 0.6 of a step wide, as one path shape a
// colour: a dozen bars are one element for plotly.js to draw, not a dozen.
function barShapes(at, heights, colourOf, axes) {
  const paths = new Map();
  at.forEach((x, k) => {
    const height = Number(heights[k]);
    if (!(height > 0)) return;
    const colour = colourOf(x);
    paths.set(colour, (paths.get(colour) ?? '') + `M${x - 0.3},0V${height}H${x + 0.3}V0Z`);
  });
  return [...paths].map(([colour, path]) => ({ type: 'path', xref: axes.x, yref: axes.y, path, fillcolor: colour,
                                               line: { width: 0 } }));
}

// A rule's set outlines in its three panels: they do not change with the point, made once a rule.
const madeRuleTraces = new WeakMap();
function ruleTraces(relation, rule, colour) {
  if (madeRuleTraces.has(rule)) return madeRuleTraces.get(rule);
  const traces = ['speed', 'distance', 'brake'].map((variable, k) => {
    const axes = { xaxis: 'x' + (k === 0 ? '' : String(k + 1)), yaxis: 'y' + (k === 0 ? '' : String(k + 1)) };
    const outline = { ...setOutline(rule.sets[variable], relation.axes[variable]), ...axes, mode: 'lines',
                      hoverinfo: 'skip' };
    return variable === 'brake'
      ? { ...outline, line: { color: colour, width: 1.5, dash: 'dash' } }
      : { ...outline, fill: 'tozeroy', line: { color: colour, width: 2 } };
  });
  madeRuleTraces.set(rule, traces);
  return traces;
}

// One rule at the point: its speed set, its distance set (each with the
// point's grade) and its brake set scaled by the firing strength, side by
// side, or one above the other in a narrow box.
export function drawWhyRule(element, relation, why, r) {
  const rule = why.rules[r];
  const colour = colourOf(relation, r);
  const stacked = (printWidth ?? element.clientWidth) < STACKED_BELOW;
  const panels = [['speed', 'muSpeed', why.s], ['distance', 'muDistance', why.d], ['brake', null, why.b]];
  const gap = stacked ? 0.12 : 0.06;
  const size = (1 - gap * 2) / 3;
  const domain = (k) => [k * (size + gap), k * (size + gap) + size];
  const layout = sized({ font: FONT, showlegend: false, modebar: MODE_BAR, dragmode: false,
                         height: stacked ? 480 : 190, margin: { t: 28, r: 14, b: 42, l: 36 } });
  const shapes = [];
  const annotations = [];
  panels.forEach(([variable, field, value], k) => {
    const suffix = k === 0 ? '' : String(k + 1);
    const axes = { x: 'x' + suffix, y: 'y' + suffix };
    const ranges = { x: variable === 'brake' ? cellRange(relation.axes.brake) : padded(span(relation.axes[variable])),
                     y: [0, 1.3] };
    const place = stacked ? { y: [1 - domain(k)[1], 1 - domain(k)[0]], x: [0, 1] } : { x: domain(k), y: [0, 1] };
    layout['xaxis' + suffix] = { domain: place.x, anchor: axes.y, range: ranges.x, fixedrange: true, zeroline: false,
                                 title: { text: variable, standoff: 2 } };
    layout['yaxis' + suffix] = { domain: place.y, anchor: axes.x, range: ranges.y, fixedrange: true,
                                 tickvals: GRADE_TICKS, zeroline: false };
    if (field) {
      const { dot, label } = gradeMarker(value, rule[field], ranges, axes,
                                         `${variable} ${value}: grade ${rule[field]} in ${rule.sets[variable].name}`);
      shapes.push(dot);
      annotations.push(label);
    } else {
      shapes.push(...barShapes(relation.axes.brake, rule.outputs, () => colour, axes));
    }
    shapes.push({ type: 'line', xref: axes.x, yref: axes.y, x0: value, x1: value, y0: 0, y1: 1.3,
                  line: { color: CHOSEN_COLOUR, width: 1.5, dash: 'dot' } });
    // A faint band over the chosen speed and distance, wide enough to take
    // by hand (a dotted line is hit only on its dots), to drag between the
    // grid points.
    if (field) {
      shapes.push({ type: 'line', xref: axes.x, yref: axes.y, x0: value, x1: value, y0: 0, y1: 1.3,
                    line: { color: CHOSEN_COLOUR, width: 12 }, opacity: 0.12, editable: true,
                    name: `chosen ${variable}` });
    }
  });
  layout.shapes = shapes;
  layout.annotations = annotations;
  return Plotly.react(element, ruleTraces(relation, relation.rules[r], colour), layout,
                      config(`why-${rule.name.replace(/\W+/g, '-')}`));
}

// The aggregate over the brake samples, the chosen brake's Total_Mui in red
// and the crisp brake as a line. Its one trace, empty, keeps the axes drawn.
const NO_TRACE = [{ x: [], y: [], type: 'scatter', hoverinfo: 'skip' }];
export function drawWhyAggregate(element, relation, why) {
  const brakes = relation.axes.brake;
  const axes = { x: 'x', y: 'y' };
  const shapes = barShapes(brakes, why.totals, (b) => (b === why.b ? CHOSEN_COLOUR : TOTAL_COLOUR), axes);
  const annotations = [];
  if (why.crisp === null) {
    annotations.push({ text: why.noCrisp, x: (brakes[0] + brakes[brakes.length - 1]) / 2,
                       y: 0.6, showarrow: false, font: { size: 14 } });
  } else {
    const right = (why.crisp - brakes[0]) / (brakes[brakes.length - 1] - brakes[0]) > 0.7;
    shapes.push({ type: 'line', x0: why.crisp, x1: why.crisp, y0: 0, y1: 1.3, line: { color: '#111', width: 2 } });
    annotations.push({ text: `crisp brake ${why.crispText}`, x: why.crisp, y: 1.2, showarrow: false,
                       xanchor: right ? 'right' : 'left', xshift: right ? -4 : 4 });
  }
  const layout = sized({
    font: FONT, height: 220, showlegend: false, modebar: MODE_BAR, dragmode: false,
    margin: { t: 28, r: 14, b: 42, l: 44 },
    xaxis: axis('brake', { range: cellRange(brakes), fixedrange: true, tickvals: brakes }),
    yaxis: axis('Total_Mui', { range: [0, 1.3], tickvals: GRADE_TICKS, fixedrange: true }),
    shapes, annotations,
  });
  return Plotly.react(element, NO_TRACE, layout, config('why-aggregate'));
}
