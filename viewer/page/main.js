// The page: one state (the chosen grid point) that the controls and a click
// on a map change and every view reads.

import { loadRelation } from './data.js';
import {
  answerLine, controlSurfaceCsv, crispBrake, crispBrakeText, explain, explanationLines, gridCsv, ruleBaseSentence,
} from './query.js';
import {
  drawGradeMap, drawSets, drawSurface3d, drawSurfaceMap, drawWhy, gridTable, hasWebGL, setsTable,
} from './charts.js';

let relation;
const state = { s: 20, d: 700, b: 4 };
const element = (id) => document.getElementById(id);
const crispAt = (s, d) => crispBrake(relation, s, d);

function fillChoices(select, values) {
  select.replaceChildren(...values.map((v) => new Option(String(v), String(v))));
}

// The views of the chosen point; the maps follow its brake.
function showPoint() {
  const { s, d, b } = state;
  element('speed').value = String(s);
  element('distance').value = String(d);
  element('brake').value = String(b);
  element('map-brake').value = String(b);
  element('map-brake-value').value = String(b);
  element('answer').value = answerLine(relation, s, d, b);
  const why = explain(relation, s, d, b);
  element('why-text').textContent = explanationLines(why).join('\n');
  element('maps-table').innerHTML = gridTable(relation, (ts, td) => relation.totalMui.text[relation.index(ts, td, b)],
                                              `Total_Mui at brake ${b}`);
  return Promise.all([
    drawWhy(element('why-chart'), relation, why),
    drawGradeMap(element('map-total'), relation, relation.totalMui, b, state, 'Total_Mui', 'no rule fires'),
    drawGradeMap(element('map-rule1'), relation, relation.rules[0].columns.muRule, b, state,
                 "Rule 1's output", 'rule 1 does not fire'),
    drawSurfaceMap(element('surface-map'), relation, crispAt, state),
  ]);
}

function choose(change) {
  Object.assign(state, change);
  return showPoint();
}

function download(name, text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function fillControls() {
  const { speed, distance, brake } = relation.axes;
  fillChoices(element('speed'), speed);
  fillChoices(element('distance'), distance);
  fillChoices(element('brake'), brake);
}

function connectControls() {
  for (const [id, key] of [['speed', 's'], ['distance', 'd'], ['brake', 'b']]) {
    element(id).addEventListener('change', (event) => choose({ [key]: Number(event.target.value) }));
  }
  element('map-brake').addEventListener('input', (event) => choose({ b: Number(event.target.value) }));
  for (const id of ['map-total', 'map-rule1', 'surface-map']) {
    element(id).on('plotly_click', (event) => {
      const point = event.points[0];
      choose({ s: point.x, d: point.y });
    });
  }
  element('download-grid').addEventListener('click', () => download('grid.csv', gridCsv(relation)));
  element('download-surface').addEventListener('click',
                                               () => download('control-surface.csv', controlSurfaceCsv(relation)));
}

function drawSurface() {
  const target = element('surface-3d');
  if (!hasWebGL()) {
    const note = document.createElement('p');
    note.className = 'no-webgl';
    note.textContent = 'The 3-D surface needs WebGL, which this browser does not offer here; ' +
                       'the map beside it shows the same crisp brake.';
    target.replaceChildren(note);
    return Promise.resolve();
  }
  return drawSurface3d(target, relation, crispAt);
}

// The next frame, once what is drawn so far has been painted.
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function start() {
  ({ relation } = await loadRelation(element('rule-base-module').textContent));
  element('rule-base').textContent = ruleBaseSentence(relation);
  fillControls();
  element('sets-table').innerHTML = setsTable(relation);
  element('surface-table').innerHTML = gridTable(relation, (s, d) => crispBrakeText(relation, s, d) ?? '',
                                                 'The crisp brake; empty where no rule fires');
  const drawn = [showPoint()];
  connectControls();
  await nextFrame();
  drawn.push(drawSets(element('set-speed'), relation, 'speed', 'muSpeed'),
             drawSets(element('set-distance'), relation, 'distance', 'muDistance'),
             drawSets(element('set-brake'), relation, 'brake', 'muBrake'));
  // The 3-D surface takes longest to set up: the rest shows first.
  await nextFrame();
  drawn.push(drawSurface());
  await Promise.all(drawn);
  // For whoever waits for the page (its tests, its benchmark): every chart is drawn.
  document.body.dataset.drawn = String(Math.round(performance.now()));
}

start();
