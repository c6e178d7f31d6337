// The charts, drawn in SVG with d3's modules: the rule viewer of the point,
// the sets, the maps for one brake and the control surface, as a map and
// in 3-D. show() brings every chart to the page's state at once, in the
// frame of the change: each chart keeps what it drew and changes only what
// differs (the marks of a point, the colours of a map's cells); a chart is
// drawn anew only for another rule base or another width. None computes
// the relation: each draws what the module gave.

import { differenceColouring } from './chart_difference.js';
import { makeMapChart, crispColouring, gradeColouring } from './chart_maps.js';
import { makeSetsChart } from './chart_sets.js';
import { makeSurfaceChart } from './chart_surface.js';
import { makeAggregateChart, makeRuleChart } from './chart_why.js';


// The next task after the next frame: what was written before has been painted.
const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));

// `onChoose({ s, d })`: a grid point asked on a map or on the surface;
// `onSetMoved(variable, { set, points, gesture })`: a set's corners dragged, at each move of one gesture;
// `onChosenLine(variable, value)`: the chosen speed or distance dragged in a rule's chart;
// `onFirstDrawn()`: every chart drawn, the first time.
export function makeCharts({ onChoose, onSetMoved, onChosenLine, onFirstDrawn }) {
  const made = new Map();
  let printWidth = null;
  let last = null;
  // At load the page's words are painted first, each chart's box already
  // at its size, and the charts drawn into them after that paint.
  let drawnOnce = false;
  let drawPending = false;
  // The page's width when the charts' widths were read.
  let pageWidth = null;

  const kinds = {
    'why-aggregate': (element) => ({ chart: makeAggregateChart(element),
                                     show: (chart, relation, state, why, width) => chart.show(relation, why, width) }),
    'set-speed': (element) => setsView(element, 'speed', 'muSpeed', 's'),
    'set-distance': (element) => setsView(element, 'distance', 'muDistance', 'd'),
    'set-brake': (element) => setsView(element, 'brake', 'muBrake', 'b'),
    'map-total': (element) => gradeMapView(element, 'Total_Mui', 'total-mui', (relation) => relation.totalMui),
    'map-rule1': (element) => gradeMapView(element, "rule 1's output", 'rule-1-output',
                                           (relation) => relation.rules[0].columns.muRule),
    'map-difference': (element) => ({
      chart: makeMapChart(element, {
        title: (names) => `the map of the change in the crisp ${names.brake}`, file: 'crisp-brake-change', onChoose,
        colouring: differenceColouring,
        hover: (s, d, text, key, names) => `${names.speed} ${s}, ${names.distance} ${d}: ${text}`,
      }),
      show: (chart, relation, state, why, width) => chart.show(relation, { s: state.s, d: state.d, key: 'change' }, width),
    }),
    'surface-map': (element) => ({
      chart: makeMapChart(element, {
        title: (names) => `the crisp ${names.brake} as a map`, file: 'control-surface-map', onChoose,
        colouring: (relation, key) => crispColouring(relation, key === 'whole'),
        hover: (s, d, text, key, names) => `${names.speed} ${s}, ${names.distance} ${d}: crisp ${names.brake} ${text}`,
      }),
      show: (chart, relation, state, why, width) =>
        chart.show(relation, { s: state.s, d: state.d, key: state.wholeBrakeRange ? 'whole' : 'occurring' }, width),
    }),
    'surface-3d': (element) => ({
      chart: makeSurfaceChart(element, { onChoose }),
      show: (chart, relation, state, why, width) => chart.show(relation, {
        s: state.s, d: state.d, whole: Boolean(state.wholeBrakeRange), turning: Boolean(state.turning),
      }, width),
    }),
  };
  function setsView(element, variable, gradeField, key) {
    return { chart: makeSetsChart(element, { variable, gradeField, onSetMoved }),
             show: (chart, relation, state, why, width) => chart.show(relation, state[key], width) };
  }
  function gradeMapView(element, name, file, column) {
    return {
      chart: makeMapChart(element, {
        title: `the map of ${name}`, file, onChoose, colouring: gradeColouring(column),
        hover: (s, d, text, brake, names) => `${names.speed} ${s}, ${names.distance} ${d}, ${names.brake} ${brake}: ${text}`,
      }),
      show: (chart, relation, state, why, width) => chart.show(relation, { s: state.s, d: state.d, key: state.b }, width),
    };
  }
  function ruleView(element, r) {
    return { chart: makeRuleChart(element, { r, onChosenLine }),
             show: (chart, relation, state, why, width) => chart.show(relation, why, width) };
  }

  // A chart for each element that stands for one, made where the element is new.
  function viewOf(id, relation) {
    const element = document.getElementById(id);
    if (!element) return null;
    if (made.get(id)?.element !== element) {
      const rule = /^why-rule-(\d+)$/.exec(id);
      made.set(id, { element, ...(rule ? ruleView(element, Number(rule[1]) - 1) : kinds[id](element)) });
    }
    return relation && made.get(id);
  }

  function show(relation, state, why) {
    last = [relation, state, why];
    // The charts of figures that have left the page (a rule dropped, the
    // rule viewer made anew) are let go with them.
    for (const [id, view] of made) {
      if (!view.element.isConnected) made.delete(id);
    }
    const ids = [...relation.rules.map((_, r) => `why-rule-${r + 1}`), ...Object.keys(kinds)];
    const views = ids.map((id) => viewOf(id, relation)).filter(Boolean);
    // The widths are read for a new chart and after the page is re-laid
    // only, and all before any chart draws: a read after a change would
    // make the browser lay the page out there and then, not once before it paints.
    pageWidth ??= document.documentElement.clientWidth;
    for (const view of views) view.width ??= view.element.clientWidth;
    // A chart in a hidden section (the field view shows in place of the
    // program's) has no box to be laid out in: it is drawn once it has one.
    if (printWidth === null && views.every((view) => view.width === 0)) {
      for (const view of views) view.width = null;
      return;
    }
    if (!drawnOnce) {
      for (const view of views) view.chart.reserve(relation, printWidth ?? view.width);
      if (drawPending) return;
      drawPending = true;
      afterPaint(() => {
        drawnOnce = true;
        show(...last);
        onFirstDrawn?.();
      });
      return;
    }
    views.forEach((view) => view.show(view.chart, relation, state, why, printWidth ?? view.width));
    // For whoever waits for the charts of a point (the page's tests) or times a change (the benchmark).
    document.body.dataset.drawnPoint = `${state.s},${state.d},${state.b}`;
    document.body.dataset.drawnWidth = String(pageWidth);
    document.body.dataset.drawnViews = String(Number(document.body.dataset.drawnViews ?? 0) + 1);
  }

  // A re-laid page (another window width, a scroll bar come or gone): each
  // chart whose box changed width is laid out for it, in the next frame, so
  // that no drawing happens while the browser is still measuring.
  let relaid = false;
  new ResizeObserver(() => {
    const width = document.documentElement.clientWidth;
    if (pageWidth === null || width === pageWidth || relaid) return;
    pageWidth = width;
    relaid = true;
    requestAnimationFrame(() => {
      relaid = false;
      for (const view of made.values()) view.width = null;
      if (last && printWidth === null) show(...last);
    });
  }).observe(document.documentElement);

  return {
    show,
    // Every chart's width read anew at the next show(): its box was hidden meanwhile.
    relayout() {
      pageWidth = null;
      for (const view of made.values()) view.width = null;
    },
    // On paper every chart is laid out at the paper's width; null: back to the screen's.
    setPrintWidth(width) {
      printWidth = width;
      if (last) show(...last);
    },
  };
}
