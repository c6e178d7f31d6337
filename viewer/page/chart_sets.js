// The sets of one variable: each set's triangle, in the colour of the first
// rule that picks it (a set no rule picks dashed, in grey), the program's
// grades at the grid samples as dots, the chosen value as a dotted line, and
// a handle on each corner that a pointer drags to move it: every rule that
// picks the set follows.

import { scaleLinear } from 'd3-scale';
import {
  CHOSEN_COLOUR, GRADE_TICKS, clippedGroup, drawAxis, holdTouch, makeFrame, nextGesture, padded, pointerIn, ruleColour,
  setOutline, span,
} from './chart_frame.js';

const HEIGHT = 260;
const MARGIN = { top: 12, right: 16, bottom: 46, left: 46 };
// A handle's target, at least 24 px across however small it is drawn, so
// that a finger takes it: a little over, for the drawing is laid out at its
// box's width in whole pixels and scaled to the fraction of one that it has.
const HANDLE_REACH = 13;
const POINTS = ['lowerFoot', 'peak', 'upperFoot'];
const UNPICKED_COLOUR = '#7f7f7f';

// The rules that pick set `set` of `variable`, by index.
const pickers = (relation, variable, set) => relation.rules.flatMap((rule, r) => (rule.sets[variable] === set ? [r] : []));

export function makeSetsChart(element, { variable, gradeField, onSetMoved }) {
  const frame = makeFrame(element, { title: (names) => `the ${names[variable]} sets`, file: `${variable}-sets` });
  const legend = document.createElement('ul');
  legend.className = 'legend';
  element.append(legend);
  let built = null;

  // Each set's colour: that of the first rule that picks it.
  const setColours = (relation) => relation.sets[variable].map((set) => {
    const [first] = pickers(relation, variable, set);
    return first === undefined ? UNPICKED_COLOUR : ruleColour(relation, first);
  });

  function fillLegend(relation, colours) {
    legend.replaceChildren(...relation.sets[variable].map((set, s) => {
      const item = document.createElement('li');
      item.className = 'legendtext';
      item.style.setProperty('--colour', colours[s]);
      const picked = pickers(relation, variable, set).map((r) => relation.rules[r].name);
      item.textContent = `${set.name}: ${picked.length === 0 ? 'no rule picks it' : picked.join(', ')}`;
      return item;
    }));
  }

  function build(relation, width) {
    const svg = frame.svg;
    svg.selectAll('*').remove();
    frame.size(width, HEIGHT);
    frame.named(relation.names);
    const values = relation.axes[variable];
    const x = scaleLinear(padded(span(values)), [MARGIN.left, width - MARGIN.right]);
    const y = scaleLinear([-0.05, 1.08], [HEIGHT - MARGIN.bottom, MARGIN.top]);
    const ticks = x.ticks(Math.max(2, Math.floor((width - 60) / 60))).filter((v) => v >= values[0] && v <= values.at(-1));
    drawAxis(svg, { side: 'bottom', scale: x, values: ticks, title: relation.names[variable], at: [0, HEIGHT - MARGIN.bottom],
                    length: width - MARGIN.right + MARGIN.left });
    drawAxis(svg, { side: 'left', scale: y, values: GRADE_TICKS, title: 'grade', at: [MARGIN.left, 0],
                    length: HEIGHT - MARGIN.bottom + MARGIN.top });
    const dots = [];
    const sets = relation.sets[variable];
    const colours = setColours(relation);
    // The outlines end at the axis's ends, with room below for a line at grade 0.
    const [left, right] = x.range();
    const drawn = clippedGroup(svg, svg, { left, right, top: 0, bottom: y(0) + 3 });
    const outlines = sets.map((set, s) => {
      const colour = colours[s];
      const outline = drawn.append('path').attr('fill', 'none').attr('stroke', colour).attr('stroke-width', 2.5)
        .attr('stroke-dasharray', colour === UNPICKED_COLOUR ? '6 4' : null)
        .attr('d', setOutline(set, values, x, y));
      values.forEach((v, k) => {
        const grade = set.grades.text[k];
        svg.append('circle').attr('cx', x(v)).attr('cy', y(Number(grade))).attr('r', 3.5).attr('fill', colour);
        dots.push({ x: x(v), y: y(Number(grade)), text: `${relation.names[variable]} ${v}: grade ${grade} in ${set.name}` });
      });
      return outline;
    });
    const line = svg.append('line').attr('y1', MARGIN.top).attr('y2', HEIGHT - MARGIN.bottom)
      .attr('stroke', CHOSEN_COLOUR).attr('stroke-width', 1.5).attr('stroke-dasharray', '2 3');
    const layer = svg.append('g').attr('class', 'shapelayer');
    const handles = sets.map((set, s) => POINTS.map((point, k) => {
      const handle = layer.append('g').attr('class', 'handle')
        .attr('transform', `translate(${x(set[point])},${y(k === 1 ? 1 : 0)})`);
      handle.append('path').attr('d', 'M0,-6L6,0L0,6L-6,0Z').attr('fill', '#fff').attr('stroke', colours[s])
        .attr('stroke-width', 2);
      handle.append('circle').attr('r', HANDLE_REACH).attr('fill', 'transparent');
      handle.on('pointerdown', (event) => drag(event, s, k));
      holdTouch(handle.node());
      return handle;
    }));
    fillLegend(relation, colours);
    built = { relation, width, x, y, line, outlines, handles, dots, chosen: null };
  }

  // A corner dragged: the set is offered to the page as moved at each move
  // of the pointer, one gesture, and every view follows; this chart is drawn
  // anew each time, so the pointer is held by its svg, which stays. Where
  // the page refuses the set, its outline alone follows the pointer, and
  // where the pointer lets go on a refused set, the chart shows the rule base in force again.
  function drag(event, s, k) {
    event.preventDefault();
    const { relation } = built;
    const values = relation.axes[variable];
    const points = POINTS.map((point) => relation.sets[variable][s][point]);
    const node = frame.svg.node();
    node.setPointerCapture(event.pointerId);
    const gesture = nextGesture();
    let refused = false;
    const move = (moved) => {
      const [px] = pointerIn(node, moved);
      points[k] = Math.min(Math.max(built.x.invert(px), values[0]), values.at(-1));
      const offeredTo = built;
      onSetMoved(variable, { set: s, points: [...points], gesture });
      refused = built === offeredTo;
      if (!refused) return;
      const { x, y, outlines, handles } = built;
      handles[s][k].attr('transform', `translate(${x(points[k])},${y(k === 1 ? 1 : 0)})`);
      outlines[s].attr('d', setOutline({ lowerFoot: points[0], peak: points[1], upperFoot: points[2] }, values, x, y));
    };
    const end = () => {
      node.removeEventListener('pointermove', move);
      node.removeEventListener('pointerup', end);
      node.removeEventListener('pointercancel', end);
      if (!refused) return;
      const { chosen } = built;
      build(built.relation, built.width);
      place(chosen);
    };
    node.addEventListener('pointermove', move);
    node.addEventListener('pointerup', end);
    node.addEventListener('pointercancel', end);
  }

  frame.svg.on('pointermove', (event) => {
    if (!built) return;
    const [px, py] = pointerIn(frame.svg.node(), event);
    let best = null;
    for (const dot of built.dots) {
      const distance = Math.hypot(dot.x - px, dot.y - py);
      if (distance < 10 && (!best || distance < best.distance)) best = { ...dot, distance };
    }
    frame.tip(best && best.text, event);
  }).on('pointerleave', () => frame.tip(null));

  function place(chosen) {
    built.chosen = chosen;
    built.line.attr('x1', built.x(chosen)).attr('x2', built.x(chosen));
  }

  return {
    // The chart's box at the size it will be drawn, its legend written, nothing drawn yet.
    reserve(relation, width) {
      if (built) return;
      frame.size(width, HEIGHT);
      fillLegend(relation, setColours(relation));
    },
    show(relation, chosen, width) {
      if (!built || built.relation !== relation || built.width !== width) build(relation, width);
      if (built.chosen !== chosen) place(chosen);
    },
  };
}
