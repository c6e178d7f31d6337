// A value over speed x distance as a map of cells, one a grid point, with
// its colour scale beside it and the chosen point ringed. A new point moves
// the ring; a new colouring (another brake, another scale) recolours the
// cells; neither draws the map anew. A click or tap on a cell asks the query there,
// once.

import { scaleLinear } from 'd3-scale';
import { interpolateViridis } from 'd3-scale-chromatic';
import {
  CHOSEN_COLOUR, INK, NO_RULE_GREY, cellRange, drawAxis, gridTicks, makeFrame, pointerIn, pressAt, span, tappedPoint,
  ticksOver,
} from './chart_frame.js';

const HEIGHT = 420;
// Room at the top for the save buttons.
const MARGIN = { top: 30, right: 78, bottom: 46, left: 56 };
const RAMP_STEPS = 10;

// The grid value nearest to v.
const nearest = (values, v) => values.reduce((best, x) => (Math.abs(x - v) < Math.abs(best - v) ? x : best));

// `colouring(relation, key)`: for each (speed, distance) in the relation's
// pair order, the text the pointer shows and the colour, with the colour
// scale's domain and title, and where given its colours over 0 to 1 (`ramp`,
// viridis otherwise) and a mark for some cells (`marks`: 'filled', 'open'
// or null each); `key` names a colouring, so that the same one is
// not laid on again. `hover(s, d, text, key)`: the words for the value under the pointer.
export function makeMapChart(element, { title, file, colouring, hover, onChoose }) {
  const frame = makeFrame(element, { title, file });
  let built = null;

  function build(relation, width) {
    const svg = frame.svg;
    svg.selectAll('*').remove();
    frame.size(width, HEIGHT);
    frame.named(relation.names);
    const { speed, distance } = relation.axes;
    const x = scaleLinear(cellRange(speed), [MARGIN.left, width - MARGIN.right]);
    const y = scaleLinear(cellRange(distance), [HEIGHT - MARGIN.bottom, MARGIN.top]);
    const [cellWidth, cellHeight] = [x(speed[1]) - x(speed[0]), y(distance[0]) - y(distance[1])];
    svg.append('rect').attr('x', MARGIN.left).attr('y', MARGIN.top).attr('width', width - MARGIN.left - MARGIN.right)
      .attr('height', HEIGHT - MARGIN.top - MARGIN.bottom).attr('fill', NO_RULE_GREY);
    const cells = svg.append('g').node();
    const rects = [];
    for (const s of speed) {
      for (const d of distance) {
        const rect = document.createElementNS('http://www.w3.org/2000/svg', 'rect');
        rect.setAttribute('x', (x(s) - cellWidth / 2).toFixed(2));
        rect.setAttribute('y', (y(d) - cellHeight / 2).toFixed(2));
        // A hair wider than a cell, so that no seam shows between two.
        rect.setAttribute('width', (cellWidth + 0.4).toFixed(2));
        rect.setAttribute('height', (cellHeight + 0.4).toFixed(2));
        cells.append(rect);
        rects.push(rect);
      }
    }
    drawAxis(svg, { side: 'bottom', scale: x, values: gridTicks(speed), title: relation.names.speed, at: [0, HEIGHT - MARGIN.bottom],
                    length: width - MARGIN.right + MARGIN.left });
    drawAxis(svg, { side: 'left', scale: y, values: ticksOver(span(distance), 5), title: relation.names.distance,
                    at: [MARGIN.left, 0], length: HEIGHT - MARGIN.bottom + MARGIN.top });
    const ramp = svg.append('g').attr('transform', `translate(${width - MARGIN.right + 12},0)`);
    const marks = svg.append('g').attr('class', 'marks');
    const ring = svg.append('circle').attr('r', 7).attr('fill', 'none').attr('stroke', CHOSEN_COLOUR)
      .attr('stroke-width', 3);
    built = { relation, width, axes: axesOf(relation), x, y, rects, ramp, marks, ring, key: null, texts: null,
              point: null };
  }

  function colour(relation, key) {
    const { texts, colours, domain, rampTitle, ramp: rampColour = interpolateViridis, marks = [] } =
      colouring(relation, key);
    built.rects.forEach((rect, k) => rect.setAttribute('fill', colours[k]));
    // The same axes may come with another output's name.
    frame.named(relation.names);
    mark(relation, marks);
    built.texts = texts;
    built.key = key;
    // The colour scale: a strip of its colours and an axis of its values.
    const { ramp } = built;
    ramp.selectAll('*').remove();
    const scale = scaleLinear(domain, [HEIGHT - MARGIN.bottom, MARGIN.top]);
    const band = (HEIGHT - MARGIN.bottom - MARGIN.top) / RAMP_STEPS;
    for (let k = 0; k < RAMP_STEPS; ++k) {
      ramp.append('rect').attr('y', HEIGHT - MARGIN.bottom - (k + 1) * band).attr('width', 12).attr('height', band + 0.4)
        .attr('fill', rampColour((k + 0.5) / RAMP_STEPS));
    }
    drawAxis(ramp, { side: 'right', scale, values: ticksOver(domain, 5), title: rampTitle, at: [12, 0],
                     length: HEIGHT - MARGIN.bottom + MARGIN.top });
  }

  // A dot, filled or open, at the centre of each cell that has a mark.
  function mark(relation, marks) {
    const { speed, distance } = relation.axes;
    built.marks.selectAll('*').remove();
    marks.forEach((kind, k) => {
      if (!kind) return;
      const [s, d] = [speed[Math.floor(k / distance.length)], distance[k % distance.length]];
      built.marks.append('circle').attr('class', `mark ${kind}`).attr('r', 3).attr('cx', built.x(s))
        .attr('cy', built.y(d)).attr('stroke', INK).attr('stroke-width', 1.2)
        .attr('fill', kind === 'filled' ? INK : 'none');
    });
  }

  // The grid point under the pointer, or null outside the cells.
  function pointAt(event) {
    if (!built) return null;
    const [px, py] = pointerIn(frame.svg.node(), event);
    const { x, y, relation } = built;
    const [sx, dy] = [x.invert(px), y.invert(py)];
    const [sLow, sHigh] = x.domain();
    const [dLow, dHigh] = y.domain();
    if (sx < sLow || sx > sHigh || dy < dLow || dy > dHigh) return null;
    return { s: nearest(relation.axes.speed, sx), d: nearest(relation.axes.distance, dy) };
  }
  const words = (point) => hover(point.s, point.d, built.texts[built.relation.pairIndex(point.s, point.d)], built.key,
                                 built.relation.names);
  let pressed = null;
  // The cell whose value a tap left beside the finger, and the colouring it
  // was read in: it stays until the map shows something else.
  let tapped = null;
  frame.svg.on('pointermove', (event) => {
    const point = pointAt(event);
    frame.tip(point && words(point), event);
  }).on('pointerleave', (event) => {
    // A finger that lifts leaves the map too: what it tapped stays in view.
    if (event.pointerType === 'mouse') frame.tip(null);
  }).on('pointerdown', (event) => {
    pressed = event.button === 0 ? pressAt(event, pointAt(event)) : null;
  }).on('pointerup', (event) => {
    const point = tappedPoint(pressed, event);
    pressed = null;
    if (!point) return;
    frame.tip(words(point), event);
    tapped = { point: `${point.s},${point.d}`, relation: built.relation, key: built.key };
    onChoose(point);
  }).on('pointercancel', () => { pressed = null; });

  return {
    // The chart's box at the size it will be drawn, nothing drawn yet.
    reserve(relation, width) {
      if (!built) frame.size(width, HEIGHT);
    },
    show(relation, { s, d, key }, width) {
      // Another rule base on the same axes recolours the cells it has.
      if (!built || built.width !== width || built.axes !== axesOf(relation)) build(relation, width);
      if (built.relation !== relation || built.key !== key) {
        built.relation = relation;
        colour(relation, key);
      }
      if (built.point !== `${s},${d}`) {
        built.point = `${s},${d}`;
        built.ring.attr('cx', built.x(s)).attr('cy', built.y(d));
      }
      if (tapped && (tapped.point !== built.point || tapped.relation !== relation || tapped.key !== key)) {
        tapped = null;
        frame.tip(null);
      }
    },
  };
}

// The grid's speeds and distances and their names, as a key to tell the axes of one rule base from another's.
const axesOf = ({ axes, names }) => `${names.speed}:${axes.speed.join()};${names.distance}:${axes.distance.join()}`;

// Viridis over 0 to 1, grey at 0: the grades of one column at one brake.
export function gradeColouring(column) {
  return (relation, brake) => {
    const { text: grades } = column(relation);
    const { speed, distance, brake: brakes } = relation.axes;
    // In grid order the brake runs fastest: the pair k's grade at this brake is k brake counts on.
    const [count, at] = [speed.length * distance.length, brakes.indexOf(brake)];
    const texts = new Array(count);
    const colours = new Array(count);
    for (let k = 0; k < count; ++k) {
      texts[k] = grades[k * brakes.length + at];
      const grade = Number(texts[k]);
      colours[k] = grade > 0 ? interpolateViridis(grade) : NO_RULE_GREY;
    }
    return { texts, colours, domain: [0, 1], rampTitle: 'grade' };
  };
}

// The brakes that occur: the crisp brake's smallest and largest, or the
// whole brake range where `whole` (or where one brake occurs everywhere).
export function crispDomain(relation, whole) {
  const occurring = relation.crisp.values.filter((v) => v !== null);
  const full = span(relation.axes.brake);
  if (whole || occurring.length === 0) return full;
  const [low, high] = [Math.min(...occurring), Math.max(...occurring)];
  return high - low < 1e-9 ? full : [low, high];
}

// The crisp brake on its scale, grey where no rule fires.
export function crispColouring(relation, whole) {
  const [low, high] = crispDomain(relation, whole);
  const texts = relation.crisp.text.map((text, k) => text ?? relation.crisp.noCrisp?.[k] ?? 'no rule fires');
  const colours = relation.crisp.values.map((v) => (v === null ? NO_RULE_GREY
    : interpolateViridis(Math.min(1, Math.max(0, (v - low) / (high - low))))));
  return { texts, colours, domain: [low, high], rampTitle: `crisp ${relation.names.brake}` };
}
