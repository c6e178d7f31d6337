// What every chart has: an SVG that fills its box, a label for the value
// under the pointer, two buttons that save it (SVG and PNG), its colours and
// its axes. The charts are named and described by their figures, in the
// page's text; the SVG itself is a picture of that text and is hidden from
// screen readers, unless a chart is a control of its own (the 3-D surface).

import { axisBottom, axisLeft, axisRight } from 'd3-axis';
import { scaleLinear } from 'd3-scale';
import { select } from 'd3-selection';

import { SHARED } from './names.js';

export const FONT = 'system-ui, "Segoe UI", Roboto, "DejaVu Sans", sans-serif';
export const NO_RULE_GREY = '#d9d9d9';
export const TOTAL_COLOUR = '#440154';
export const CHOSEN_COLOUR = '#d62728';
export const INK = '#1d1d1f';
export const FAINT = '#5f6368';
// One colour a rule, as fuzzybrake-plot draws them; past them the colours come round again.
const RULE_COLOURS = SHARED.ruleColours;
// A rule keeps its colour when others are dropped: the page gives each rule its slot.
export const ruleColour = (relation, r) => RULE_COLOURS[(relation.rules[r].colourSlot ?? r) % RULE_COLOURS.length];

export const GRADE_TICKS = [0, 0.5, 1];

// An axis over the grid's values with half a step to spare on each side, so
// that a map's cells and a bar's width are whole.
export function cellRange(values) {
  const half = (values[1] - values[0]) / 2 || 0.5;
  return [values[0] - half, values[values.length - 1] + half];
}
export const span = (values) => [values[0], values[values.length - 1]];
// A little room beyond an axis's ends, so that a dot at the end is whole.
export function padded([low, high]) {
  const pad = (high - low) * 0.03;
  return [low - pad, high + pad];
}
export const everyOther = (values) => values.filter((_, k) => k % 2 === 0);
// Ticks of a grid's axis: every other sample, or round numbers where the samples are too many to write.
const MOST_WRITTEN_SAMPLES = 21;
export const gridTicks = (values) => (values.length > MOST_WRITTEN_SAMPLES ? ticksOver(span(values), 6) : everyOther(values));
// About `count` round values from low to high.
export const ticksOver = ([low, high], count) => scaleLinear().domain([low, high]).ticks(count);

// The outline of a triangular set over the whole axis, from its corners, as an SVG path.
export function setOutline(set, axisValues, x, y) {
  const points = [[axisValues[0], 0], [set.lowerFoot, 0], [set.peak, 1], [set.upperFoot, 0],
                  [axisValues[axisValues.length - 1], 0]];
  return 'M' + points.map(([v, g]) => `${x(v).toFixed(1)},${y(g).toFixed(1)}`).join('L');
}

// An axis in `parent` at `at`, its ticks at `values` written as the numbers
// they are (1000, not 1,000), each tick named for its axis (xtick, ytick) and
// the axis's title beside it.
export function drawAxis(parent, { side, scale, values, title, at, length }) {
  const make = { bottom: axisBottom, left: axisLeft, right: axisRight }[side];
  const group = parent.append('g').attr('class', `axis ${side}`).attr('transform', `translate(${at[0]},${at[1]})`)
    .call(make(scale).tickValues(values).tickFormat(String).tickSizeOuter(0));
  group.attr('font-family', null).attr('font-size', null);
  // A colour scale's ticks (on the right) are told from the value axes' by their name.
  group.selectAll('.tick').classed({ bottom: 'xtick', left: 'ytick', right: 'ztick' }[side], true);
  group.selectAll('.tick text').attr('fill', INK);
  group.select('.domain').attr('stroke', FAINT);
  group.selectAll('.tick line').attr('stroke', FAINT);
  if (title) {
    const titled = group.append('text').attr('class', 'axis-title').attr('fill', INK).text(title);
    if (side === 'bottom') titled.attr('x', length / 2).attr('y', 32).attr('text-anchor', 'middle');
    else titled.attr('transform', `translate(${side === 'left' ? -31 : 40},${length / 2}) rotate(-90)`)
      .attr('text-anchor', 'middle');
  }
  return group;
}

// A group in `parent` whose drawing is cut at `box` ({ left, right, top,
// bottom }), a clip path of its own in `svg`: a set whose feet lie beyond its
// variable's range is drawn to its axes' ends, not over them or the next panel.
let clipsMade = 0;
export function clippedGroup(svg, parent, { left, right, top, bottom }) {
  const id = `fuzzybrake-clip-${++clipsMade}`;
  svg.append('defs').append('clipPath').attr('id', id).append('rect')
    .attr('x', left).attr('y', top).attr('width', right - left).attr('height', bottom - top);
  return parent.append('g').attr('clip-path', `url(#${id})`);
}

// A chart's frame in `element`: the SVG (a d3 selection), the label for the
// value under the pointer, and the save buttons named after `title`, a text
// or made from the variables' names (for a rule base of other names, see
// named()). The file saved is fuzzybrake-`file`.svg or .png.
export function makeFrame(element, { title, file }) {
  element.replaceChildren();
  element.classList.add('drawn-chart');
  const tools = select(element).append('div').attr('class', 'save');
  const svg = select(element).append('svg').attr('xmlns', 'http://www.w3.org/2000/svg')
    .attr('font-family', FONT).attr('font-size', 12).attr('aria-hidden', 'true');
  const tip = select(element).append('div').attr('class', 'tip').attr('aria-hidden', 'true').property('hidden', true);
  const buttons = ['SVG', 'PNG'].map((type) => tools.append('button').attr('type', 'button').text(type)
    .on('click', () => save(svg.node(), `fuzzybrake-${file}`, type)));
  const named = (names) => {
    const words = typeof title === 'function' ? title(names) : title;
    buttons.forEach((button) => button.attr('aria-label', `save ${words} as ${button.text()}`));
  };
  if (typeof title !== 'function') named(null);
  return {
    svg,
    // The save buttons named for the rule base drawn, by its variables' `names`.
    named,
    // Sizes the drawing: its view box is its size, so that it is drawn at
    // one CSS pixel a unit on screen and scales to the paper's width.
    size(width, height) {
      svg.attr('viewBox', `0 0 ${width} ${height}`).attr('width', width).attr('height', height);
    },
    // The value under the pointer, `text` at the pointer's place in the
    // chart, kept inside the chart's box; null hides it.
    tip(text, event) {
      const node = tip.node();
      if (text === null) {
        node.hidden = true;
        return;
      }
      node.textContent = text;
      node.hidden = false;
      const box = element.getBoundingClientRect();
      const x = event.clientX - box.left;
      const y = event.clientY - box.top;
      const left = Math.max(0, Math.min(x + 12, box.width - node.offsetWidth));
      node.style.left = `${left}px`;
      node.style.top = `${Math.max(0, y - node.offsetHeight - 10)}px`;
    },
  };
}

// A press that ends within this many pixels of where it began is a tap or
// a click. It asks the point that was under it when it pressed: the page
// may be re-laid before the press ends, and the place of its end (or of a
// click that a browser sends after it) may then lie over another point.
const TAP_SLOP = 4;
export const pressAt = (event, point) => ({ x: event.clientX, y: event.clientY, point });
export const withinTap = (pressed, event) => Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) < TAP_SLOP;
export const tappedPoint = (pressed, event) => (pressed && withinTap(pressed, event) ? pressed.point : null);

// A touch that starts on `node`, a part of a chart that a finger drags, is
// kept from scrolling the page: Chromium does not honour touch-action on an
// element inside an SVG (only on the svg itself), and would take the drag
// for a scroll a few moves in.
export function holdTouch(node) {
  node.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
}

// A number for each drag, from its press to its release, for the page to tell one from the next.
let gestures = 0;
export const nextGesture = () => ++gestures;

// The pointer's place in the SVG's own units.
export function pointerIn(svgNode, event) {
  const box = svgNode.getBoundingClientRect();
  const [, , width, height] = svgNode.getAttribute('viewBox').split(' ').map(Number);
  return [(event.clientX - box.left) * width / box.width, (event.clientY - box.top) * height / box.height];
}

function offer(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The chart as a file of its own: the SVG on a white ground, or that drawn
// at twice its size into a PNG.
function save(svgNode, name, type) {
  const copy = svgNode.cloneNode(true);
  copy.removeAttribute('aria-hidden');
  const [, , width, height] = copy.getAttribute('viewBox').split(' ').map(Number);
  const ground = document.createElementNS('http://www.w3.org/2000/svg', 'rect');
  Object.entries({ width, height, fill: '#fff' }).forEach(([key, value]) => ground.setAttribute(key, value));
  copy.prepend(ground);
  const text = new XMLSerializer().serializeToString(copy);
  const svgBlob = new Blob([text], { type: 'image/svg+xml' });
  if (type === 'SVG') return offer(`${name}.svg`, svgBlob);
  const image = new Image();
  const url = URL.createObjectURL(svgBlob);
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = width * 2;
    canvas.height = height * 2;
    const context = canvas.getContext('2d');
    context.scale(2, 2);
    context.drawImage(image, 0, 0);
    URL.revokeObjectURL(url);
    canvas.toBlob((png) => offer(`${name}.png`, png), 'image/png');
  };
  image.src = url;
  return null;
}
