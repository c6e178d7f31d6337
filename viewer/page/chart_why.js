// The rule viewer of one point: a chart per rule (its speed set and its
// distance set, each with the point's grade, and its output over the brake
// samples), and the aggregate with its crisp brake. The sets and axes are
// drawn once a rule base and width; a new point moves the lines, the dots
// and the bars. In a rule's chart the chosen speed and distance are each a
// slider: a press-and-drag, or the arrow keys (a tenth of a grid step), ask
// the point there, between the grid points, and every rule's row follows.

import { scaleLinear } from 'd3-scale';
import {
  CHOSEN_COLOUR, GRADE_TICKS, INK, TOTAL_COLOUR, cellRange, clippedGroup, drawAxis, holdTouch, makeFrame, padded, pointerIn,
  ruleColour, setOutline, span,
} from './chart_frame.js';

// Below this width a rule's three panels stand one above the other.
const STACKED_BELOW = 480;
const MARGIN = { top: 10, right: 14, bottom: 42, left: 36 };
const BAND = 24;

// Bars of 0.6 of a step over `at`, made once, their heights set by `place`.
function makeBars(parent, at, x, y) {
  const width = (x(at[1]) - x(at[0])) * 0.6;
  const rects = at.map((b) => parent.append('rect').attr('x', x(b) - width / 2).attr('width', width));
  return (heights, colourOf) => rects.forEach((rect, k) => {
    const top = y(Math.max(0, heights[k]));
    rect.attr('y', top).attr('height', y(0) - top).attr('fill', colourOf(at[k]));
  });
}

// A chart's show(relation, why, width): drawn anew by `build` for another
// rule base or width, its marks placed by `place` for another point only.
// `drawn()` is what was built.
function pointShower(drawn, build, place) {
  return (relation, why, width) => {
    if (drawn()?.relation !== relation || drawn().width !== width) build(relation, width);
    drawn().why = why;
    const point = `${why.s},${why.d},${why.b}`;
    if (drawn().point === point) return;
    drawn().point = point;
    place(relation, why);
  };
}

// The bar under the pointer in words: `bars()` gives the bars' scales, their
// brakes and `words(k)` for the k-th, or null before they are drawn.
function tipBars(frame, bars) {
  frame.svg.on('pointermove', (event) => {
    const shown = bars();
    if (!shown) return;
    const { x, y, brakes, words } = shown;
    const [px, py] = pointerIn(frame.svg.node(), event);
    const half = (x(brakes[1]) - x(brakes[0])) * 0.3;
    const k = py >= y(1.3) && py <= y(0) ? brakes.findIndex((b) => Math.abs(x(b) - px) <= half) : -1;
    frame.tip(k < 0 ? null : words(k), event);
  }).on('pointerleave', () => frame.tip(null));
}

// A dotted line over a panel's height, at a value that `place` sets.
function makeLine(parent, x, y, colour = CHOSEN_COLOUR, dashed = true) {
  const line = parent.append('line').attr('y1', y(0)).attr('y2', y(1.3)).attr('stroke', colour)
    .attr('stroke-width', dashed ? 1.5 : 2).attr('stroke-dasharray', dashed ? '2 3' : null);
  return (value) => line.attr('x1', x(value)).attr('x2', x(value));
}

// A rule's chart is taller where its panels stand one above the other.
const ruleChartHeight = (width) => (width < STACKED_BELOW ? 480 : 190);

export function makeRuleChart(element, { r, onChosenLine }) {
  const frame = makeFrame(element, { title: `rule ${r + 1} at the point`, file: `why-rule-${r + 1}` });
  // The picture is hidden from screen readers, the two sliders are not.
  frame.svg.attr('aria-hidden', null).attr('role', 'group').attr('aria-label', `rule ${r + 1} at the point`);
  let built = null;

  function build(relation, width) {
    const svg = frame.svg;
    svg.selectAll('*').remove();
    const stacked = width < STACKED_BELOW;
    const height = ruleChartHeight(width);
    frame.size(width, height);
    const rule = relation.rules[r];
    const colour = ruleColour(relation, r);
    const inner = { width: width - MARGIN.left - MARGIN.right, height: height - MARGIN.top - MARGIN.bottom };
    const gap = stacked ? 56 : 40;
    const picture = svg.append('g').attr('aria-hidden', 'true');
    const sliders = svg.append('g');
    const size = ((stacked ? inner.height : inner.width) - 2 * gap) / 3;
    const panels = ['speed', 'distance', 'brake'].map((variable, k) => {
      const box = stacked
        ? { left: MARGIN.left, right: width - MARGIN.right, top: MARGIN.top + k * (size + gap),
            bottom: MARGIN.top + k * (size + gap) + size }
        : { left: MARGIN.left + k * (size + gap), right: MARGIN.left + k * (size + gap) + size, top: MARGIN.top,
            bottom: height - MARGIN.bottom };
      const values = relation.axes[variable];
      const x = scaleLinear(variable === 'brake' ? cellRange(values) : padded(span(values)), [box.left, box.right]);
      const y = scaleLinear([0, 1.3], [box.bottom, box.top]);
      const group = picture.append('g').attr('class', `subplot ${k === 0 ? 'xy' : `x${k + 1}y${k + 1}`}`);
      const ticks = x.ticks(Math.max(2, Math.floor((box.right - box.left) / 45))).filter((v) => v >= values[0] && v <= values.at(-1));
      drawAxis(group, { side: 'bottom', scale: x, values: ticks, title: relation.names[variable], at: [0, box.bottom],
                        length: box.right - box.left + 2 * box.left });
      group.select('.axis.bottom .axis-title').attr('x', (box.left + box.right) / 2).attr('y', 30);
      drawAxis(group, { side: 'left', scale: y, values: GRADE_TICKS, at: [box.left, 0] });
      const outline = setOutline(rule.sets[variable], values, x, y);
      // The set within its panel, with room below for its line at grade 0.
      const setDrawing = clippedGroup(svg, group, { ...box, bottom: box.bottom + 3 });
      const panel = { variable, x, y, box };
      if (variable === 'brake') {
        setDrawing.append('path').attr('d', outline).attr('fill', 'none').attr('stroke', colour)
          .attr('stroke-width', 1.5).attr('stroke-dasharray', '5 4');
        panel.bars = makeBars(group, values, x, y);
        panel.line = makeLine(group, x, y);
        return panel;
      }
      setDrawing.append('path').attr('d', `${outline}Z`).attr('fill', colour).attr('fill-opacity', 0.3);
      setDrawing.append('path').attr('d', outline).attr('fill', 'none').attr('stroke', colour).attr('stroke-width', 2);
      panel.line = makeLine(group, x, y);
      // A faint band over the chosen value, wide enough to take by hand, to
      // drag between the grid points.
      const name = relation.names[variable];
      panel.band = sliders.append('rect').attr('class', 'chosen-band').attr('y', y(1.3)).attr('height', y(0) - y(1.3))
        .attr('width', BAND).attr('fill', CHOSEN_COLOUR).attr('fill-opacity', 0.12)
        .attr('tabindex', 0).attr('role', 'slider').attr('aria-label', `${rule.name}: the ${name} asked`)
        .attr('aria-valuemin', values[0]).attr('aria-valuemax', values.at(-1))
        .on('pointerdown', (event) => dragLine(event, panel))
        .on('keydown', (event) => stepLine(event, panel));
      holdTouch(panel.band.node());
      panel.dot = group.append('circle').attr('r', 4.5).attr('fill', CHOSEN_COLOUR);
      panel.label = group.append('text').attr('fill', CHOSEN_COLOUR);
      return panel;
    });
    built = { relation, width, panels, point: null };
  }

  function placeLine(panel, value) {
    panel.line(value);
    panel.band?.attr('x', panel.x(value) - BAND / 2).attr('aria-valuenow', value);
  }

  // The arrow keys move the focused line by a tenth of its grid step.
  function stepLine(event, panel) {
    const by = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1 }[event.key];
    if (!by || !built?.why) return;
    event.preventDefault();
    const values = built.relation.axes[panel.variable];
    const tenth = (values[1] - values[0]) / 10;
    const now = panel.variable === 'speed' ? built.why.s : built.why.d;
    const next = Math.min(Math.max((Math.round(now / tenth) + by) * tenth, values[0]), values.at(-1));
    onChosenLine(panel.variable, Number(next.toPrecision(12)));
  }

  // The chosen speed or distance taken by its band and dragged: the page
  // asks the point there, between the grid points, as the pointer moves.
  function dragLine(event, panel) {
    event.preventDefault();
    const node = panel.band.node();
    node.setPointerCapture(event.pointerId);
    const values = built.relation.axes[panel.variable];
    const move = (moved) => {
      const [px] = pointerIn(frame.svg.node(), moved);
      const value = Math.min(Math.max(panel.x.invert(px), values[0]), values.at(-1));
      placeLine(panel, value);
      onChosenLine(panel.variable, value);
    };
    const end = () => {
      node.removeEventListener('pointermove', move);
      node.removeEventListener('pointerup', end);
      node.removeEventListener('pointercancel', end);
    };
    node.addEventListener('pointermove', move);
    node.addEventListener('pointerup', end);
    node.addEventListener('pointercancel', end);
  }

  tipBars(frame, () => built?.why && {
    ...built.panels[2], brakes: built.relation.axes.brake,
    words: (k) => `${built.why.rules[r].name}'s output at ${built.relation.names.brake} ${built.relation.numberText(built.relation.axes.brake[k])}: ` +
                  built.relation.numberText(built.why.rules[r].outputs[k]),
  });

  return {
    // The chart's box at the size it will be drawn, nothing drawn yet.
    reserve(relation, width) {
      if (!built) frame.size(width, ruleChartHeight(width));
    },
    show: pointShower(() => built, build, (relation, why) => {
      const rule = why.rules[r];
      const colour = ruleColour(relation, r);
      built.panels.forEach((panel) => {
        if (panel.bars) {
          panel.bars(rule.outputs, () => colour);
          panel.line(why.b);
          return;
        }
        const value = panel.variable === 'speed' ? why.s : why.d;
        const grade = panel.variable === 'speed' ? rule.muSpeed : rule.muDistance;
        placeLine(panel, value);
        const [cx, cy] = [panel.x(value), panel.y(Number(grade))];
        panel.dot.attr('cx', cx).attr('cy', cy);
        const right = cx > panel.box.left + (panel.box.right - panel.box.left) * 0.7;
        panel.label.attr('x', right ? cx - 5 : cx + 5).attr('y', cy - 5).attr('text-anchor', right ? 'end' : 'start')
          .text(grade);
      });
    }),
  };
}

const AGGREGATE_HEIGHT = 220;
const AGGREGATE_MARGIN = { top: 12, right: 14, bottom: 42, left: 48 };

export function makeAggregateChart(element) {
  const frame = makeFrame(element, { title: 'the aggregate at the point', file: 'why-aggregate' });
  let built = null;

  function build(relation, width) {
    const svg = frame.svg;
    svg.selectAll('*').remove();
    frame.size(width, AGGREGATE_HEIGHT);
    const brakes = relation.axes.brake;
    const x = scaleLinear(cellRange(brakes), [AGGREGATE_MARGIN.left, width - AGGREGATE_MARGIN.right]);
    const y = scaleLinear([0, 1.3], [AGGREGATE_HEIGHT - AGGREGATE_MARGIN.bottom, AGGREGATE_MARGIN.top]);
    drawAxis(svg, { side: 'bottom', scale: x, values: brakes, title: relation.names.brake, at: [0, y(0)],
                    length: width - AGGREGATE_MARGIN.right + AGGREGATE_MARGIN.left });
    drawAxis(svg, { side: 'left', scale: y, values: GRADE_TICKS, title: 'Total_Mui', at: [AGGREGATE_MARGIN.left, 0],
                    length: y(0) + y(1.3) });
    const bars = makeBars(svg, brakes, x, y);
    const crispLine = svg.append('line').attr('y1', y(0)).attr('y2', y(1.3)).attr('stroke', '#111')
      .attr('stroke-width', 2);
    const label = svg.append('text').attr('fill', INK);
    built = { relation, width, x, y, bars, crispLine, label, point: null };
  }

  tipBars(frame, () => built?.why && {
    x: built.x, y: built.y, brakes: built.relation.axes.brake,
    words: (k) => `Total_Mui at ${built.relation.names.brake} ${built.relation.numberText(built.relation.axes.brake[k])}: ` +
      built.relation.numberText(built.why.totals[k]),
  });

  return {
    // The chart's box at the size it will be drawn, nothing drawn yet.
    reserve(relation, width) {
      if (!built) frame.size(width, AGGREGATE_HEIGHT);
    },
    show: pointShower(() => built, build, (relation, why) => {
      const { x, y, bars, crispLine, label } = built;
      const brakes = relation.axes.brake;
      bars(why.totals, (b) => (b === why.b ? CHOSEN_COLOUR : TOTAL_COLOUR));
      if (why.crisp === null) {
        crispLine.attr('visibility', 'hidden');
        label.attr('x', x((brakes[0] + brakes.at(-1)) / 2)).attr('y', y(0.6)).attr('text-anchor', 'middle')
          .attr('font-size', 14).text(why.noCrisp);
        return;
      }
      const right = (why.crisp - brakes[0]) / (brakes.at(-1) - brakes[0]) > 0.7;
      crispLine.attr('visibility', null).attr('x1', x(why.crisp)).attr('x2', x(why.crisp));
      label.attr('x', x(why.crisp) + (right ? -5 : 5)).attr('y', y(1.2)).attr('text-anchor', right ? 'end' : 'start')
        .attr('font-size', null).text(`crisp ${relation.names.brake} ${why.crispText}`);
    }),
  };
}
