// The field view's rule viewer, drawn as the field's tools draw theirs: a
// row per rule and a column per variable (the inputs, then the outputs),
// each cell a small SVG of the rule's set with its grade at the point (an
// input's set filled up to its grade, the point's red line; an output's set
// as the rule implies it, or a value output's value as a bar of the rule's
// weight), and a last row of each output's aggregate with its crisp value.
// An input's red line is dragged by a mouse, by a finger (which holds the
// page still) or moved by the arrow keys once focused. Its table is built
// once for the rule base's shape (its variables, which rules leave which
// out), and written in place for an edit of a set, a name or a range, and
// for each point: only the cells whose set or grade moved are drawn anew.

import { scaleLinear } from 'd3-scale';
import { CHOSEN_COLOUR, FAINT, INK, drawAxis, holdTouch, makeFrame, ticksOver } from './chart_frame.js';
import { ruleSentence } from './field_words.js';

const SVG = 'http://www.w3.org/2000/svg';
const CELL = { width: 92, height: 42, top: 12, side: 3 };
// Points along an input's range at which its sets are drawn.
const CURVE_POINTS = 61;
// The most points of an implied set or an aggregate drawn across a cell.
const DRAWN_POINTS = 121;
const SET_COLOUR = '#2a788e';
const FILL = 'rgba(42, 120, 142, 0.35)';
const KEY_STEPS = 100;

const make = (name, attributes = {}, parent = null) => {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  parent?.append(node);
  return node;
};

// Values spread evenly over a range, its ends included.
export const spread = ([low, high], count) =>
  Float64Array.from({ length: count }, (_, k) => (k === count - 1 ? high : low + (high - low) * k / (count - 1)));

// The x and y of a cell over `range` and grades 0 to 1.
function cellScales(range) {
  const [low, high] = range;
  const x = (value) => CELL.side + (high > low ? (value - low) / (high - low) : 0.5) * (CELL.width - 2 * CELL.side);
  const y = (grade) => CELL.height - 1 - Math.max(0, Math.min(1, grade)) * (CELL.height - 1 - CELL.top);
  const invert = (px) => low + (px - CELL.side) / (CELL.width - 2 * CELL.side) * (high - low);
  return { x, y, invert };
}

// A closed path under the grades `ys` at the places `xs`, every `stride`-th point.
function areaPath(xs, ys, scale, cap = Infinity) {
  const count = xs.length;
  if (count === 0) return '';
  const stride = Math.max(1, Math.ceil(count / DRAWN_POINTS));
  let d = `M${scale.x(xs[0]).toFixed(1)},${scale.y(0).toFixed(1)}`;
  for (let k = 0; k < count; k += stride) d += `L${scale.x(xs[k]).toFixed(1)},${scale.y(Math.min(cap, ys[k]) || 0).toFixed(1)}`;
  const last = count - 1;
  if (last % stride !== 0) d += `L${scale.x(xs[last]).toFixed(1)},${scale.y(Math.min(cap, ys[last]) || 0).toFixed(1)}`;
  return `${d}L${scale.x(xs[last]).toFixed(1)},${scale.y(0).toFixed(1)}Z`;
}
const linePath = (xs, ys, scale) => areaPath(xs, ys, scale).replace(/^M[^L]*L/, 'M').replace(/L[^L]*Z$/, '');

// The range a value output's cells span: its range, and every value a rule gives it.
function valueSpan(output, explanation, o) {
  let [low, high] = output.range;
  for (const rule of explanation.rules) {
    const value = rule.outputs[o]?.value;
    if (Number.isFinite(value)) [low, high] = [Math.min(low, value), Math.max(high, value)];
  }
  return [low, high];
}

// Whether a cell's words fit on one line of it, by the widths of a grade's
// 11 px characters, a little over any font's (a text's own length would
// have the browser lay out the table at each of its writes).
const NARROW = new Set(['.', ',', '-', ' ']);
const fitsCell = (words) => [...words].reduce((width, c) => width + (NARROW.has(c) ? 4 : c === '\u00d7' ? 9.5 : 7.2), 0) <=
  CELL.width - 6;

// What the table's cells are made of: where it differs, the table is made
// anew; a set edited, a name or a range changed, is written into it in place.
const layoutOf = (system, isValueOutput) => JSON.stringify([
  system.inputs.length, system.outputs.map((output) => isValueOutput(output)),
  system.rules.map((rule) => [...rule.antecedent, ...rule.consequent].map((p) => p.set < 0)),
]);

// Writes only what differs: each write of a cell's text or attribute makes
// the browser look at it again, and most cells keep theirs across an edit.
const writeText = (node, text) => { if (node.textContent !== text) node.textContent = text; };
const writeAttribute = (node, name, value) => { if (node.getAttribute(name) !== value) node.setAttribute(name, value); };
const sameValues = (a, b) => a.length === b.length && a.every((value, k) => Object.is(value, b[k]));

// `onPoint(v, value)`: input v's line moved to `value`.
export function makeFieldRuleViewer(container, { onPoint }) {
  let built = null;

  const emptyCell = (svg, title) => {
    make('text', { x: CELL.width / 2, y: CELL.height / 2 + 4, 'text-anchor': 'middle', fill: FAINT }, svg)
      .textContent = 'left out';
    return { svg, title, left: true };
  };

  // The table's rows and cells, nothing of the rule base's names, ranges or sets in them yet.
  function build({ system, isValueOutput }, layout) {
    const table = document.createElement('table');
    const caption = table.createCaption();
    caption.className = 'sr-only';
    caption.textContent = 'The rules at the point: a row per rule, a column per variable';
    const head = table.createTHead().insertRow();
    const corner = document.createElement('th');
    corner.textContent = 'rule';
    head.append(corner);
    const headings = [...system.inputs, ...system.outputs].map(() => {
      const th = document.createElement('th');
      th.scope = 'col';
      head.append(th);
      return th;
    });
    const body = table.createTBody();
    const ruleHeadings = [];
    const inputCells = [];
    const outputCells = [];
    system.rules.forEach((rule, r) => {
      const row = body.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = `rule ${r + 1}`;
      ruleHeadings[r] = th;
      row.append(th);
      inputCells[r] = system.inputs.map((input, v) => {
        const td = row.insertCell();
        const svg = make('svg', { width: CELL.width, height: CELL.height, viewBox: `0 0 ${CELL.width} ${CELL.height}`,
                                  'data-input': v });
        const title = make('title', {}, svg);
        td.append(svg);
        if (rule.antecedent[v].set < 0) return emptyCell(svg, title);
        const fill = make('path', { fill: FILL, stroke: 'none' }, svg);
        const outline = make('path', { fill: 'none', stroke: SET_COLOUR, 'stroke-width': 1.2 }, svg);
        const label = make('text', { x: 2, y: 10, class: 'grade' }, svg);
        const line = make('line', { y1: CELL.top - 2, y2: CELL.height, stroke: CHOSEN_COLOUR, 'stroke-width': 1.5 }, svg);
        const band = make('rect', { y: 0, width: 14, height: CELL.height, fill: 'transparent', class: 'chosen-band',
                                    tabindex: r === firstRuleUsing(system, v) ? 0 : -1, role: 'slider' }, svg);
        band.dataset.input = String(v);
        holdTouch(band);
        return { svg, title, fill, outline, label, line, band };
      });
      outputCells[r] = system.outputs.map((output, o) => {
        const td = row.insertCell();
        td.className = 'output';
        const svg = make('svg', { width: CELL.width, height: CELL.height, viewBox: `0 0 ${CELL.width} ${CELL.height}` });
        const title = make('title', {}, svg);
        td.append(svg);
        if (rule.consequent[o].set < 0) return emptyCell(svg, title);
        const valued = isValueOutput(output);
        const cell = { svg, title, valued };
        if (valued) {
          cell.bar = make('line', { stroke: SET_COLOUR, 'stroke-width': 3 }, svg);
        } else {
          cell.fill = make('path', { fill: FILL, stroke: 'none' }, svg);
          cell.outline = make('path', { fill: 'none', stroke: SET_COLOUR, 'stroke-width': 1.2 }, svg);
        }
        cell.label = make('text', { x: 2, y: 10, class: 'grade' }, svg);
        // A value and its weight too long for one line: the weight on a
        // second, haloed where it crosses the bar.
        if (valued) {
          cell.weightLine = make('text', { x: 2, y: 21, class: 'grade', 'paint-order': 'stroke', stroke: '#fff',
                                           'stroke-width': 3 }, svg);
        }
        return cell;
      });
    });
    const aggregateRow = body.insertRow();
    aggregateRow.className = 'aggregate';
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = 'aggregate';
    aggregateRow.append(th);
    const pointCells = system.inputs.map(() => aggregateRow.insertCell());
    const aggregateCells = system.outputs.map((output) => {
      const td = aggregateRow.insertCell();
      td.className = 'output';
      const svg = make('svg', { width: CELL.width, height: CELL.height, viewBox: `0 0 ${CELL.width} ${CELL.height}` });
      const title = make('title', {}, svg);
      const valued = isValueOutput(output);
      const fill = valued ? null : make('path', { fill: FILL, stroke: SET_COLOUR, 'stroke-width': 1 }, svg);
      const bars = valued ? make('g', {}, svg) : null;
      const line = make('line', { y1: CELL.top - 2, y2: CELL.height, stroke: INK, 'stroke-width': 1.5 }, svg);
      const label = make('text', { x: 2, y: 10, class: 'grade' }, svg);
      td.append(svg);
      return { svg, title, fill, bars, line, label, valued };
    });
    container.replaceChildren(table);
    built = { layout, headings, ruleHeadings, inputCells, outputCells, pointCells, aggregateCells };
  }

  // The rule base's names, ranges and sets written into the cells; a set's
  // outline drawn anew only where the set, its NOT or its range changed.
  function describe({ system, key, grades, numberText }) {
    [...system.inputs, ...system.outputs].forEach((variable, k) => writeText(built.headings[k], variable.name));
    system.rules.forEach((rule, r) => {
      writeAttribute(built.ruleHeadings[r], 'title', ruleSentence(system, rule, r, numberText));
      built.inputCells[r].forEach((cell, v) => {
        if (cell.left) return;
        const input = system.inputs[v];
        const { set, not } = rule.antecedent[v];
        const drawn = JSON.stringify([key.sampling, input.range, input.sets[set].shape, input.sets[set].params, not]);
        if (cell.drawn !== drawn) {
          cell.drawn = drawn;
          cell.scale = cellScales(input.range);
          cell.xs = spread(input.range, CURVE_POINTS);
          cell.curve = grades('input', v, set, cell.xs).map((g) => (not ? 1 - g : g));
          cell.outline.setAttribute('d', linePath(cell.xs, cell.curve, cell.scale));
          cell.shown = null;
        }
        writeAttribute(cell.band, 'aria-valuemin', String(input.range[0]));
        writeAttribute(cell.band, 'aria-valuemax', String(input.range[1]));
        cell.name = `${input.name} ${not ? 'NOT ' : ''}${input.sets[set].name}`;
      });
      built.outputCells[r].forEach((cell, o) => {
        if (cell.left) return;
        const output = system.outputs[o];
        const { set } = rule.consequent[o];
        cell.name = `${output.name} ${output.sets[set].name}`;
        if (cell.valued) return;
        const drawn = JSON.stringify([key.sampling, output.range, output.sets[set].shape, output.sets[set].params]);
        if (cell.drawn === drawn) return;
        cell.drawn = drawn;
        cell.scale = cellScales(output.range);
        const xs = spread(output.range, CURVE_POINTS);
        cell.outline.setAttribute('d', linePath(xs, grades('output', o, set, xs), cell.scale));
        cell.shown = null;
      });
    });
    built.key = key;
    // Every input's cells are written again at the point: their grades may have moved.
    built.shownPoint = null;
  }

  function show(view) {
    const layout = layoutOf(view.system, view.isValueOutput);
    if (!built || built.layout !== layout) build(view, layout);
    if (built.key?.text !== view.key.text || built.key?.sampling !== view.key.sampling) describe(view);
    const { system, explanation, point } = view;
    built.system = system;
    // A number's text asked of the module once a show: the rows share the point and many grades.
    const written = new Map();
    const numberText = (value) => {
      if (!written.has(value)) written.set(value, view.numberText(value));
      return written.get(value);
    };
    const text = (value) => (Number.isNaN(value) ? 'none' : numberText(value));
    // An input's cells change only where its value does.
    const moved = point.map((value, v) => built.shownPoint?.[v] !== value);
    built.shownPoint = [...point];
    system.rules.forEach((rule, r) => {
      const explained = explanation.rules[r];
      built.inputCells[r].forEach((cell, v) => {
        if (!moved[v]) return;
        if (cell.left) {
          writeText(cell.title, `rule ${r + 1}: ${system.inputs[v].name} left out`);
          return;
        }
        const grade = explained.grades[v];
        const at = cell.scale.x(point[v]);
        // The fill where its grade or the set moved; the line, the words and the name at each new point.
        if (!Object.is(cell.shown, grade)) {
          cell.fill.setAttribute('d', areaPath(cell.xs, cell.curve, cell.scale, grade));
          cell.shown = grade;
        }
        writeAttribute(cell.line, 'x1', at.toFixed(1));
        writeAttribute(cell.line, 'x2', at.toFixed(1));
        writeAttribute(cell.band, 'x', (at - 7).toFixed(1));
        writeAttribute(cell.band, 'aria-valuenow', String(point[v]));
        writeAttribute(cell.band, 'aria-label', `${system.inputs[v].name} ${numberText(point[v])}, rule ${r + 1}`);
        writeText(cell.label, text(grade));
        writeText(cell.title, `rule ${r + 1}: ${cell.name}, grade ${text(grade)} at ${numberText(point[v])}`);
      });
      built.outputCells[r].forEach((cell, o) => {
        if (cell.left) return;
        const got = explained.outputs[o] ?? {};
        if (cell.valued) {
          const scale = cellScales(valueSpan(system.outputs[o], explanation, o));
          const x = scale.x(got.value).toFixed(1);
          Object.entries({ x1: x, x2: x, y1: scale.y(0), y2: scale.y(got.weight || 0) })
            .forEach(([k, value]) => writeAttribute(cell.bar, k, Number.isFinite(Number(value)) ? String(value) : '0'));
          const [first, second] = Number.isNaN(got.value) ? ['\u2014', '']
            : fitsCell(`${text(got.value)} \u00d7 ${text(got.weight)}`) ? [`${text(got.value)} \u00d7 ${text(got.weight)}`, '']
              : [text(got.value), `\u00d7 ${text(got.weight)}`];
          writeText(cell.label, first);
          writeText(cell.weightLine, second);
          writeText(cell.title, `rule ${r + 1}: ${cell.name}, value ${text(got.value)}, weight ${text(got.weight)}`);
        } else {
          // The implied set drawn anew only where it moved: a set edit moves the rules that fire on it.
          const positions = explanation.outputs[o].positions;
          const implied = got.grades ?? [];
          if (!cell.shown || !sameValues(cell.shown.positions, positions) || !sameValues(cell.shown.implied, implied)) {
            cell.fill.setAttribute('d', areaPath(positions, implied, cell.scale));
            cell.shown = { positions: Array.from(positions), implied: Array.from(implied) };
          }
          writeText(cell.label, text(explained.firing));
          writeText(cell.title, `rule ${r + 1}: ${cell.name}, cut at ${text(explained.firing)}`);
        }
      });
    });
    built.pointCells.forEach((cell, v) => { cell.textContent = `${system.inputs[v].name} ${numberText(point[v])}`; });
    built.aggregateCells.forEach((cell, o) => {
      const output = system.outputs[o];
      const crisp = explanation.crisp[o];
      const span = cell.valued ? valueSpan(output, explanation, o) : output.range;
      const scale = cellScales(span);
      if (cell.valued) {
        cell.bars.replaceChildren(...explanation.rules.map((rule) => {
          const got = rule.outputs[o];
          if (!got || !Number.isFinite(got.value) || !(got.weight > 0)) return null;
          const x = scale.x(got.value).toFixed(1);
          return make('line', { x1: x, x2: x, y1: scale.y(0), y2: scale.y(got.weight), stroke: SET_COLOUR, 'stroke-width': 2 });
        }).filter(Boolean));
      } else {
        const { positions, aggregate } = explanation.outputs[o];
        cell.fill.setAttribute('d', areaPath(positions, aggregate, scale));
      }
      const x = Number.isNaN(crisp) ? -10 : scale.x(crisp);
      cell.line.setAttribute('x1', x.toFixed(1));
      cell.line.setAttribute('x2', x.toFixed(1));
      cell.label.textContent = Number.isNaN(crisp) ? 'no rule fires' : numberText(crisp);
      cell.title.textContent = `${output.name}: ${Number.isNaN(crisp) ? 'no rule fires' : `crisp ${numberText(crisp)}`}`;
    });
  }

  // A line dragged: by a mouse anywhere in an input's cell, by a finger or a pen from its band.
  let dragging = null;
  const valueAt = (svg, event) => {
    const v = Number(svg.dataset.input);
    const input = built.system.inputs[v];
    const box = svg.getBoundingClientRect();
    const px = (event.clientX - box.left) * CELL.width / box.width;
    const [low, high] = input.range;
    const value = Math.min(high, Math.max(low, cellScales(input.range).invert(px)));
    return { v, value: Number(value.toPrecision(4)) };
  };
  container.addEventListener('pointerdown', (event) => {
    const svg = event.target.closest?.('svg[data-input]');
    if (!svg || !built || event.button !== 0) return;
    if (event.pointerType !== 'mouse' && !event.target.classList.contains('chosen-band')) return;
    const cell = built.inputCells.flat().find((c) => c.svg === svg);
    if (!cell || cell.left) return;
    event.preventDefault();
    svg.setPointerCapture?.(event.pointerId);
    dragging = { svg, pointerId: event.pointerId };
    cell.band.focus({ preventScroll: true });
    const { v, value } = valueAt(svg, event);
    onPoint(v, value);
  });
  container.addEventListener('pointermove', (event) => {
    if (!dragging || event.pointerId !== dragging.pointerId) return;
    const { v, value } = valueAt(dragging.svg, event);
    onPoint(v, value);
  });
  for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    container.addEventListener(end, (event) => {
      if (dragging && event.pointerId === dragging.pointerId) dragging = null;
    });
  }
  container.addEventListener('keydown', (event) => {
    const band = event.target.closest?.('.chosen-band');
    if (!band || !built) return;
    const v = Number(band.dataset.input);
    const input = built.system.inputs[v];
    const [low, high] = input.range;
    const step = (high - low) / KEY_STEPS;
    const now = Number(band.getAttribute('aria-valuenow'));
    const moves = { ArrowRight: step, ArrowUp: step, ArrowLeft: -step, ArrowDown: -step, PageUp: 10 * step, PageDown: -10 * step };
    let value;
    if (event.key in moves) value = now + moves[event.key];
    else if (event.key === 'Home') value = low;
    else if (event.key === 'End') value = high;
    else return;
    event.preventDefault();
    onPoint(v, Math.min(high, Math.max(low, Number(value.toPrecision(12)))));
  });

  return { show };
}

// The first rule that picks a set of input `v` (its line takes the focus by Tab), or -1.
function firstRuleUsing(system, v) {
  return system.rules.findIndex((rule) => rule.antecedent[v].set >= 0);
}

// The output over the one input, as a line: for a rule base of one input, in place of the map and surface.
export function makeFieldLineChart(element) {
  const frame = makeFrame(element, { title: 'the output over the input', file: 'field-line' });
  const HEIGHT = 260;
  const MARGIN = { top: 14, right: 18, bottom: 46, left: 56 };
  return {
    show({ xs, values, inputName, outputName, range, point, width }) {
      const svg = frame.svg;
      svg.selectAll('*').remove();
      frame.size(width, HEIGHT);
      svg.attr('role', 'img').attr('aria-hidden', null).attr('aria-label', `${outputName} over ${inputName}`);
      const finite = Array.from(values).filter(Number.isFinite);
      const low = Math.min(range[0], ...finite);
      const high = Math.max(range[1], ...finite);
      const x = scaleLinear([xs[0], xs[xs.length - 1]], [MARGIN.left, width - MARGIN.right]);
      const y = scaleLinear([low, high], [HEIGHT - MARGIN.bottom, MARGIN.top]);
      drawAxis(svg, { side: 'bottom', scale: x, values: ticksOver([xs[0], xs[xs.length - 1]], 6), title: inputName,
                      at: [0, HEIGHT - MARGIN.bottom], length: width - MARGIN.right + MARGIN.left });
      drawAxis(svg, { side: 'left', scale: y, values: ticksOver([low, high], 5), title: outputName,
                      at: [MARGIN.left, 0], length: HEIGHT - MARGIN.bottom + MARGIN.top });
      let d = '';
      xs.forEach((value, k) => {
        if (!Number.isFinite(values[k])) return;
        const joined = k > 0 && Number.isFinite(values[k - 1]);
        d += `${joined ? 'L' : 'M'}${x(value).toFixed(1)},${y(values[k]).toFixed(1)}`;
      });
      svg.append('path').attr('d', d).attr('fill', 'none').attr('stroke', SET_COLOUR).attr('stroke-width', 2);
      svg.append('line').attr('x1', x(point)).attr('x2', x(point)).attr('y1', MARGIN.top)
        .attr('y2', HEIGHT - MARGIN.bottom).attr('stroke', CHOSEN_COLOUR).attr('stroke-dasharray', '4 3');
    },
  };
}
