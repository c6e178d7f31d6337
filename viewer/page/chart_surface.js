// The crisp brake as a surface in 3-D, drawn by a projection of its own
// into SVG: a quadrilateral between each four grid points, painted from the
// back to the front, holes where no rule fires, the chosen point marked. A
// mouse drag turns it, a touch drag too once turning by touch is on, and
// the arrow keys when it has the focus; a click or tap asks the grid point
// nearest the pointer on the face under it. It prints as it stands.

import { interpolateViridis } from 'd3-scale-chromatic';
import {
  CHOSEN_COLOUR, FAINT, INK, gridTicks, makeFrame, pointerIn, pressAt, span, tappedPoint, ticksOver, withinTap,
} from './chart_frame.js';
import { crispDomain } from './chart_maps.js';

const HEIGHT = 420;
// The box's proportions: speed, distance, brake.
const ASPECT = [1, 1.2, 0.6];
const START = { turn: 0.73, tilt: 0.42 };
const KEY_STEP = Math.PI / 36;
// How far out an edge's name may move to stand free, and by what steps, in the box's half widths.
const NAME_FURTHEST = 2.4;
const NAME_STEP = 0.05;
// A label's box on screen, about: a line of 12 px characters a little wider than any of the font's digits.
const LABEL_CHARACTER = 7.6;
const LABEL_LINE = 14;
const LABEL_GAP = 3;
function labelBox([x, y], words, anchor) {
  const width = words.length * LABEL_CHARACTER;
  const left = anchor === 'middle' ? x - width / 2 : anchor === 'end' ? x - width : x;
  return [left, y - LABEL_LINE / 2, left + width, y + LABEL_LINE / 2];
}
const overlapping = (a, b) => !(a[2] + LABEL_GAP <= b[0] || b[2] + LABEL_GAP <= a[0] || a[3] + LABEL_GAP <= b[1] ||
                                b[3] + LABEL_GAP <= a[1]);

// `labelsApart`: the axes' labels kept off each other, for rule bases of any
// names and ranges (the program's own surface stands as drawn).
export function makeSurfaceChart(element, { onChoose, labelsApart = false }) {
  const frame = makeFrame(element, { title: (names) => `the crisp ${names.brake} as a surface`, file: 'control-surface-3d' });
  const svgNode = frame.svg.node();
  frame.svg.attr('aria-hidden', null).attr('role', 'img').attr('tabindex', 0).attr('class', 'turnable');
  const view = { ...START };
  let built = null;
  let turningByTouch = false;

  // The surface of `relation`. Drawn before, its faces' paths are taken up
  // again, each given the place and colour of the face it now draws (and
  // those left over dropped): a rule base edited moves its heights, and
  // making some 1600 faces anew costs more than writing them. The faces end
  // in the same order, with the same attributes, as drawn afresh.
  function build(relation, width, whole) {
    const svg = frame.svg;
    const kept = built;
    if (!kept) svg.selectAll('*').remove();
    frame.size(width, HEIGHT);
    frame.named(relation.names);
    svg.attr('aria-label', `The crisp ${relation.names.brake}, as a surface: the arrow keys turn it`);
    const { speed, distance } = relation.axes;
    const domain = crispDomain(relation, whole);
    // Each grid point in the box's units, -ASPECT to +ASPECT; null height where no rule fires.
    const unit = (value, [low, high], aspect) => ((value - low) / (high - low) * 2 - 1) * aspect;
    const points = [];
    speed.forEach((s) => distance.forEach((d) => {
      const crisp = relation.crisp.values[relation.pairIndex(s, d)];
      points.push([unit(s, [speed[0], speed.at(-1)], ASPECT[0]), unit(d, [distance[0], distance.at(-1)], ASPECT[1]),
                   crisp === null ? null : unit(crisp, domain, ASPECT[2]), crisp]);
    }));
    const floor = kept?.floor ?? svg.append('g');
    const faces = kept?.faces ?? svg.append('g').node();
    const spare = kept ? kept.quads.map((quad) => quad.node) : [];
    const quads = [];
    const rows = distance.length;
    for (let i = 0; i + 1 < speed.length; ++i) {
      for (let j = 0; j + 1 < rows; ++j) {
        const corners = [i * rows + j, (i + 1) * rows + j, (i + 1) * rows + j + 1, i * rows + j + 1];
        if (corners.some((k) => points[k][2] === null)) continue;
        const mean = corners.reduce((sum, k) => sum + points[k][3], 0) / 4;
        const colour = interpolateViridis(Math.min(1, Math.max(0, (mean - domain[0]) / (domain[1] - domain[0]))));
        let node = spare[quads.length];
        if (node) {
          if (node.getAttribute('fill') !== colour) {
            node.setAttribute('fill', colour);
            node.setAttribute('stroke', colour);
          }
        } else {
          node = document.createElementNS('http://www.w3.org/2000/svg', 'path');
          node.setAttribute('fill', colour);
          node.setAttribute('stroke', colour);
          node.setAttribute('stroke-width', '0.6');
          node.dataset.quad = String(quads.length);
          faces.append(node);
        }
        quads.push({ node, corners, depth: 0 });
      }
    }
    for (const node of spare.slice(quads.length)) node.remove();
    const axes = kept?.axes ?? svg.append('g');
    const marker = kept?.marker ?? svg.append('g');
    built = { relation, width, whole, domain, points, quads, faces, floor, axes, marker, screen: [], point: null,
              ticks: { speed: gridTicks(speed), distance: ticksOver(span(distance), 4),
                       brake: ticksOver(domain, 5) } };
    project();
  }

  // Where a point of the box falls on screen, and how far back it lies.
  function projector() {
    const [cosTurn, sinTurn, cosTilt, sinTilt] = [Math.cos(view.turn), Math.sin(view.turn), Math.cos(view.tilt),
                                                  Math.sin(view.tilt)];
    const { width } = built;
    const across = Math.hypot(ASPECT[0], ASPECT[1]);
    // As large as the box allows at any turn; the tilt sets the height.
    const scale = Math.min((width - 130) / (2 * across), (HEIGHT - 90) / (2 * (across * sinTilt + ASPECT[2] * cosTilt)));
    return ([x, y, z]) => {
      const turnedX = x * cosTurn - y * sinTurn;
      const turnedY = x * sinTurn + y * cosTurn;
      return [width / 2 + scale * turnedX, HEIGHT / 2 + 10 - scale * (z * cosTilt + turnedY * sinTilt),
              turnedY * cosTilt - z * sinTilt];
    };
  }

  // Every face, the box and its ticks where the view now puts them.
  function project() {
    const at = projector();
    const { points, quads } = built;
    built.screen = points.map((p) => (p[2] === null ? null : at(p)));
    const text = (q) => `${q[0].toFixed(1)},${q[1].toFixed(1)}`;
    for (const quad of quads) {
      const corners = quad.corners.map((k) => built.screen[k]);
      const d = `M${corners.map(text).join('L')}Z`;
      if (quad.node.getAttribute('d') !== d) quad.node.setAttribute('d', d);
      quad.depth = corners.reduce((sum, c) => sum + c[2], 0);
    }
    // Painted from the back to the front.
    putInOrder(built.faces, [...quads].sort((a, b) => b.depth - a.depth).map((quad) => quad.node));
    drawBox(at);
    placeMarker();
  }

  // The box's floor, its nearer edges with the speed and distance ticks, and
  // the brake's ticks up its leftmost corner. With `labelsApart`, a tick
  // that would stand on a label placed before it is left out (the two edges'
  // ends meet at a corner, and the brake's lowest tick stands there too),
  // and an edge's name moves outward until it stands free of its ticks.
  function drawBox(at) {
    const { floor, axes, relation, domain, ticks } = built;
    const [ax, ay, az] = ASPECT;
    const { speed, distance } = relation.axes;
    floor.selectAll('*').remove();
    axes.selectAll('*').remove();
    const corners = [[-ax, -ay], [ax, -ay], [ax, ay], [-ax, ay]].map(([x, y]) => at([x, y, -az]));
    floor.append('path').attr('d', `M${corners.map((c) => `${c[0]},${c[1]}`).join('L')}Z`).attr('fill', '#f4f4f4')
      .attr('stroke', FAINT);
    const label = (place, words, anchor = 'middle') => axes.append('text').attr('x', place[0]).attr('y', place[1])
      .attr('text-anchor', anchor).attr('dominant-baseline', 'middle').attr('fill', INK).text(words);
    const placed = [];
    const free = (place, words, anchor = 'middle') => {
      if (!labelsApart) return true;
      const box = labelBox(place, words, anchor);
      if (placed.some((other) => overlapping(box, other))) return false;
      placed.push(box);
      return true;
    };
    // An edge's name `outward` times the box's half width from its middle, further where it would stand on a label.
    // Kept apart, a name is also moved in from the frame's sides, which would cut a long one.
    const inFrame = ([x, y], words) => {
      if (!labelsApart) return [x, y];
      const half = words.length * LABEL_CHARACTER / 2 + LABEL_GAP;
      return [Math.min(built.width - half, Math.max(half, x)), y];
    };
    const named = (placeAt, outward, words) => {
      let factor = outward;
      while (!free(inFrame(placeAt(factor), words), words) && factor < NAME_FURTHEST) factor += NAME_STEP;
      return inFrame(placeAt(factor), words);
    };
    const toUnit = (value, low, high, aspect) => ((value - low) / (high - low) * 2 - 1) * aspect;
    // The speed along the nearer of its two edges, the distance likewise.
    const yEdge = at([0, -ay, -az])[2] < at([0, ay, -az])[2] ? -ay : ay;
    const xEdge = at([-ax, 0, -az])[2] < at([ax, 0, -az])[2] ? -ax : ax;
    const outward = 1.18;
    const speedTicks = ticks.speed.map((s) => [at([toUnit(s, speed[0], speed.at(-1), ax), yEdge * outward, -az]), String(s)])
      .filter(([place, words]) => free(place, words));
    const distanceTicks = ticks.distance
      .map((d) => [at([xEdge * outward, toUnit(d, distance[0], distance.at(-1), ay), -az]), String(d)])
      .filter(([place, words]) => free(place, words));
    const speedName = named((f) => at([0, yEdge * f, -az]), 1.45, relation.names.speed);
    const distanceName = named((f) => at([xEdge * f, 0, -az]), 1.5, relation.names.distance);
    // A name moved in from the frame may stand on ticks still: those give way to it.
    const names = [[speedName, relation.names.speed], [distanceName, relation.names.distance]]
      .map(([place, words]) => labelBox(place, words, 'middle'));
    const clear = ([place, words]) => !labelsApart || !names.some((box) => overlapping(labelBox(place, words, 'middle'), box));
    for (const [place, words] of speedTicks.filter(clear)) label(place, words);
    label(speedName, relation.names.speed);
    for (const [place, words] of distanceTicks.filter(clear)) label(place, words);
    label(distanceName, relation.names.distance);
    // The brake up the corner furthest left on screen.
    const left = [[-ax, -ay], [ax, -ay], [ax, ay], [-ax, ay]].reduce((best, c) =>
      (at([c[0], c[1], -az])[0] < at([best[0], best[1], -az])[0] ? c : best));
    const [bottom, top] = [at([left[0], left[1], -az]), at([left[0], left[1], az])];
    axes.append('line').attr('x1', bottom[0]).attr('y1', bottom[1]).attr('x2', top[0]).attr('y2', top[1])
      .attr('stroke', FAINT);
    for (const b of ticks.brake) {
      const place = at([left[0], left[1], toUnit(b, domain[0], domain[1], az)]);
      if (free([place[0] - 6, place[1]], String(b), 'end')) label([place[0] - 6, place[1]], String(b), 'end');
    }
    const middle = at([left[0], left[1], 0]);
    // Kept apart, the brake's name stands clear of its widest tick, which may be of five digits or more.
    const widest = Math.max(0, ...ticks.brake.map((b) => String(b).length * LABEL_CHARACTER));
    const titleOffset = labelsApart ? Math.max(38, 6 + widest + LABEL_GAP + LABEL_LINE / 2) : 38;
    axes.append('text').attr('transform', `translate(${middle[0] - titleOffset},${middle[1]}) rotate(-90)`)
      .attr('text-anchor', 'middle').attr('fill', INK).text(`crisp ${relation.names.brake}`);
  }

  function placeMarker() {
    const { marker, relation, point } = built;
    marker.selectAll('*').remove();
    if (!point) return;
    const k = relation.pairIndex(point.s, point.d);
    const { speed, distance } = relation.axes;
    const p = built.points[k];
    const place = projector()([p[0], p[1], p[2] ?? -ASPECT[2]]);
    marker.append('line').attr('x1', place[0]).attr('y1', place[1]).attr('x2', place[0]).attr('y2', place[1] - 34)
      .attr('stroke', CHOSEN_COLOUR).attr('stroke-width', 2);
    marker.append('circle').attr('cx', place[0]).attr('cy', place[1]).attr('r', 4).attr('fill', CHOSEN_COLOUR);
    marker.append('text').attr('x', place[0]).attr('y', place[1] - 38).attr('text-anchor', 'middle')
      .attr('fill', CHOSEN_COLOUR).attr('paint-order', 'stroke').attr('stroke', '#fff').attr('stroke-width', 3)
      .text(p[2] === null ? `chosen: no ${relation.names.brake}` : 'chosen');
    built.markerFor = `${speed.indexOf(point.s)},${distance.indexOf(point.d)}`;
  }

  // The grid point nearest the pointer on the face under it, or null off the surface.
  function pointAt(event) {
    const quad = built?.quads[Number(event.target?.dataset?.quad ?? NaN)];
    if (!quad) return null;
    const [px, py] = pointerIn(svgNode, event);
    const k = quad.corners.reduce((best, c) => {
      const [a, b] = [built.screen[c], built.screen[best]];
      return Math.hypot(a[0] - px, a[1] - py) < Math.hypot(b[0] - px, b[1] - py) ? c : best;
    });
    const { speed, distance } = built.relation.axes;
    const s = speed[Math.floor(k / distance.length)];
    const d = distance[k % distance.length];
    const { text, noCrisp } = built.relation.crisp;
    const names = built.relation.names;
    const number = (v) => built.relation.numberText(v);
    return { s, d, text: `${names.speed} ${number(s)}, ${names.distance} ${number(d)}: ` +
                         `${text[k] === null ? noCrisp?.[k] ?? 'no rule fires' : `crisp ${names.brake} ${text[k]}`}` };
  }

  function turn(by) {
    view.turn += by.turn;
    view.tilt = Math.min(Math.PI / 2 - 0.05, Math.max(0.05, view.tilt + by.tilt));
    if (built) project();
  }

  let pressed = null;
  frame.svg.on('pointerdown', (event) => {
    pressed = { ...pressAt(event, pointAt(event)), lastX: event.clientX, lastY: event.clientY,
                turns: event.pointerType !== 'touch' || turningByTouch, moved: false };
  }).on('pointermove', (event) => {
    if (pressed?.turns && (pressed.moved || !withinTap(pressed, event))) {
      // Held from here on, so that the turn goes on outside the chart; a
      // press without this stays a click on the face under it.
      if (!pressed.moved) svgNode.setPointerCapture(event.pointerId);
      pressed.moved = true;
      turn({ turn: (event.clientX - pressed.lastX) * 0.01, tilt: (event.clientY - pressed.lastY) * 0.01 });
      [pressed.lastX, pressed.lastY] = [event.clientX, event.clientY];
      frame.tip(null);
      return;
    }
    frame.tip(pointAt(event)?.text ?? null, event);
  }).on('pointerup', (event) => {
    const point = pressed && !pressed.moved && tappedPoint(pressed, event);
    pressed = null;
    if (!point) return;
    frame.tip(point.text, event);
    onChoose(point);
  }).on('pointercancel', () => { pressed = null; })
    .on('pointerleave', (event) => { if (event.pointerType === 'mouse') frame.tip(null); })
    .on('keydown', (event) => {
      const by = { ArrowLeft: { turn: -KEY_STEP, tilt: 0 }, ArrowRight: { turn: KEY_STEP, tilt: 0 },
                   ArrowUp: { turn: 0, tilt: KEY_STEP }, ArrowDown: { turn: 0, tilt: -KEY_STEP } }[event.key];
      if (!by) return;
      event.preventDefault();
      turn(by);
    });

  return {
    // The chart's box at the size it will be drawn, nothing drawn yet.
    reserve(relation, width) {
      if (!built) frame.size(width, HEIGHT);
    },
    show(relation, { s, d, whole, turning }, width) {
      turningByTouch = turning;
      svgNode.style.touchAction = turning ? 'none' : 'pan-x pan-y';
      if (!built || built.relation !== relation || built.width !== width || built.whole !== whole) {
        build(relation, width, whole);
      }
      if (built.point?.s === s && built.point?.d === d) return;
      built.point = { s, d };
      placeMarker();
    },
  };
}

// The children of `parent` (the nodes of `order`, in some order) put in
// `order`, moving the fewest: those of the longest run already in order
// stay. A moved node is laid out and styled anew, and an edit of the rule
// base, or a turn by a step, moves only some faces past others.
function putInOrder(parent, order) {
  const place = new Map(Array.from(parent.children, (node, k) => [node, k]));
  // The longest increasing run of the nodes' present places (patience sorting).
  const tails = [];
  const previous = new Int32Array(order.length);
  order.forEach((node, k) => {
    const at = place.get(node);
    let low = 0;
    let high = tails.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (place.get(order[tails[middle]]) < at) low = middle + 1;
      else high = middle;
    }
    previous[k] = low > 0 ? tails[low - 1] : -1;
    tails[low] = k;
  });
  const staying = new Uint8Array(order.length);
  for (let k = tails.at(-1) ?? -1; k >= 0; k = previous[k]) staying[k] = 1;
  for (let k = order.length - 1; k >= 0; --k) {
    if (!staying[k]) parent.insertBefore(order[k], order[k + 1] ?? null);
  }
}
