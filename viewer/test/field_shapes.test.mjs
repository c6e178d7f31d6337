// field_shapes.js in Node: each shape's handles, against the module's own
// grades of the set they give. A handle moved to where it stands leaves the
// set as it was; moved elsewhere, the module takes the set, the handle stands
// where it was put, and where the handle means a point of the outline, the
// module's grade there is the handle's (the set passes where it was put).
//
//   node --test test/field_shapes.test.mjs   (from the build's viewer folder)

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';

import { MEMBERSHIP_SHAPES, handlesOf, newParameters, parameterLabels } from '../page/field_shapes.js';
import { systemOf } from '../page/system.js';
import { host } from './program.mjs';

// One input over 0 to 10 whose first set the cases replace (the browser test's fixture too).
const RANGE = [0, 10];
const FIXTURE = readFileSync(new URL('one-input-shapes.fis', import.meta.url), 'utf8');

// A set of each shape over 0 to 10, each handle with room to move 0.3 either way.
const SETS = {
  trimf: [2, 5, 8],
  trapmf: [1, 3, 6, 9],
  gaussmf: [1.5, 5],
  gauss2mf: [1, 3, 1.5, 6],
  gbellmf: [2, 3, 5],
  sigmf: [2, 5],
  dsigmf: [3, 3, 3, 7],
  psigmf: [3, 3, -3, 7],
  pimf: [1, 3, 6, 9],
  smf: [2, 7],
  zmf: [2, 7],
  rampmf: [2, 7],
  rectmf: [3, 6],
  cosinemf: [5, 4],
  concavemf: [3, 6],
  spikemf: [5, 4],
  discretemf: [1, 0.2, 4, 0.8, 8, 0.3],
};
const MOVES = [[0.3, 0.1], [-0.3, -0.1]];
// Rounding of the handles' arithmetic and of the grades (exp, pow) near them.
const CLOSE = 1e-9;

let field;
before(async () => {
  field = systemOf((await host()).exports);
  assert.deepEqual(field.load(FIXTURE).ok, true);
});

// The module's grades of a set of `shape` with `params` at `xs`; null where it refuses the set.
function gradesOf(shape, params, xs) {
  const set = { name: 'tried', shape, params };
  const done = field.setSet('input', 0, 0, set);
  if (!done.ok) return { refused: done.message };
  return { grades: Array.from(field.grades('input', 0, 0, xs)) };
}

const near = (a, b, scale = 1) => Math.abs(a - b) <= CLOSE * Math.max(1, Math.abs(scale));
function assertNear(actual, expected, what) {
  assert.ok(actual.length === expected.length && actual.every((a, i) => near(a, expected[i], expected[i])),
            `${what}: ${actual.join(' ')} is not ${expected.join(' ')}`);
}

test('every shape of the field has a case, the module\'s parameter count in its labels and its new set', () => {
  assert.deepEqual(Object.keys(SETS), MEMBERSHIP_SHAPES);
  for (const shape of MEMBERSHIP_SHAPES) {
    const fresh = newParameters(shape, RANGE);
    assert.equal(parameterLabels(shape, fresh.length).length, fresh.length, shape);
    assert.equal(new Set(parameterLabels(shape, fresh.length)).size, fresh.length, `${shape}: labels differ`);
    assert.deepEqual(gradesOf(shape, fresh, [5]).refused, undefined, `${shape}'s new set ${fresh}`);
    assert.deepEqual(gradesOf(shape, SETS[shape], [5]).refused, undefined, `${shape} ${SETS[shape]}`);
  }
});

describe('each handle of each shape', () => {
  for (const shape of MEMBERSHIP_SHAPES) {
    const params = SETS[shape];
    const handles = handlesOf(shape, params);
    test(`${shape}: ${handles.map((h) => h.label).join(', ')}`, () => {
      assert.ok(handles.length >= Math.min(2, params.length), `${shape} has handles`);
      // Every parameter is moved by some handle.
      assert.deepEqual([...new Set(handles.flatMap((h) => h.moves))].sort(), params.map((_, i) => i));
      for (const handle of handles) {
        const [x, y] = handle.at(params);
        assert.deepEqual(handle.to(params, x, y, RANGE), params, `${handle.label} let go where it stands`);
        assertNear(handle.to(params, x + 1e-12, y, RANGE), params, `${handle.label} moved a hair`);
        if (handle.exact) {
          assertNear(gradesOf(shape, params, [x]).grades, [y], `${handle.label} stands on the outline`);
        }
        for (const [dx, dy] of MOVES) {
          const put = [x + dx, handle.vertical ? y + dy : y];
          const moved = handle.to(params, put[0], put[1], RANGE);
          const what = `${handle.label} moved to (${put})`;
          assert.deepEqual(moved.filter((_, i) => !handle.moves.includes(i)),
                           params.filter((_, i) => !handle.moves.includes(i)), `${what} moves its parameters alone`);
          assertNear(handle.at(moved), put, `${what} stands there`);
          const { grades, refused } = gradesOf(shape, moved, [put[0]]);
          assert.equal(refused, undefined, `${what}: ${moved}`);
          if (handle.exact) assertNear(grades, [put[1]], `${what}: the grade there`);
        }
      }
    });
  }
});

// A handle stops at its neighbour, a width at the narrowest, a grade within 0 to 1.
test('a handle dragged past what bounds it stops there', () => {
  const cases = [
    ['trimf', 'left foot', [9, 0], [5, 5, 8]],
    ['trimf', 'peak', [0, 1], [2, 2, 8]],
    ['trapmf', 'right shoulder', [2, 1], [1, 3, 3, 9]],
    ['gauss2mf', 'left centre', [8, 1], [1, 6, 1.5, 6]],
    ['gaussmf', 'width', [5, 0], [0.01, 5]],
    ['cosinemf', 'width', [1, 0], [5, 0.02]],
    ['discretemf', 'point 2', [9, 2], [1, 0.2, 8, 1, 8, 0.3]],
    ['discretemf', 'point 1', [-3, -1], [-3, 0, 4, 0.8, 8, 0.3]],
  ];
  for (const [shape, label, [x, y], expected] of cases) {
    const handle = handlesOf(shape, SETS[shape]).find((h) => h.label === label);
    assertNear(handle.to(SETS[shape], x, y, RANGE), expected, `${shape} ${label} to (${x}, ${y})`);
  }
});

test('a sigmoid\'s slope handle moved across its centre, past where it stood mirrored, turns the sigmoid round', () => {
  const slope = handlesOf('sigmf', SETS.sigmf).find((h) => h.label === 'slope');
  const turned = slope.to(SETS.sigmf, 3.5, 0.9, RANGE);
  assert.ok(turned[0] < 0, `${turned}`);
  assertNear(gradesOf('sigmf', turned, [3.5]).grades, [0.9], 'the grade at the handle');
});

// A drag of a slope's handle of a few pixels changes the slope a little: a bell's b steepened by a
// handle near its half-width, or a steep sigmoid's handle pulled over its centre, would jump.
test('a slope handle changes its slope in proportion to the drag, and keeps its sign short of the mirror', () => {
  // How far each is dragged, as fractions of the range: about 3, 10 and 30 pixels of a wide chart.
  const drags = [0.003, 0.01, 0.03];
  const cases = [['gbellmf', [2, 3, 5], 'slope', 1], ['sigmf', [-20, 5], 'slope', 0], ['dsigmf', [30, 3, 3, 7], 'first slope', 0]];
  for (const [shape, params, label, i] of cases) {
    const handle = handlesOf(shape, params).find((h) => h.label === label);
    const [x] = handle.at(params);
    // Towards the centre for a sigmoid (steeper), towards the half-width for a bell (steeper too).
    const toward = shape === 'gbellmf' ? 1 : -Math.sign(x - params[i + 1]);
    let last = 1;
    for (const drag of drags) {
      const moved = handle.to(params, x + toward * drag * (RANGE[1] - RANGE[0]), 0.9, RANGE)[i];
      const factor = moved / params[i];
      const what = `${shape} ${label} ${params[i]} dragged ${drag} of the range: ${moved}`;
      assert.ok(factor > 0, `${what} keeps its sign`);
      assert.ok(factor >= last && factor <= 1.5 ** (drag / 0.01), `${what}: at most 1.5 times a hundredth of the range`);
      last = factor;
    }
  }
});

test('a linear output\'s coefficients are named after the inputs, the constant last', () => {
  assert.deepEqual(parameterLabels('linear', 3, ['service', 'food']),
                   ['service coefficient', 'food coefficient', 'constant']);
  assert.deepEqual(newParameters('linear', [0, 30], 2), [0, 0, 15]);
});
