// The handles of each membership shape of the field: the points of a set's
// chart that a pointer or a key moves, each standing where its parameters
// put it and giving the parameters after it is moved to (x, y). A handle
// means a point of the set's outline (a corner at grade 0 or 1, a centre, the
// point at a width's grade) wherever the shape has one, so that a set moved
// by its handle passes where the handle was put. Also the words of each
// parameter and the parameters of a new set. Pure: no grade is computed here
// (the module grades every set); only where a shape's parameter lies.
//
// Shapes by their FIS names and parameter orders, as the FIS files write them.

// A Gaussian's grade one width from its centre, e^-1/2, where its width handle stands.
const GAUSS_WIDTH_GRADE = Math.exp(-0.5);
// A sigmoid's slope handle stands where it reaches this grade: ln 9 / a from its centre.
const SLOPE_GRADE = 0.9;
const LN9 = Math.log(9);
// A bell's slope handle stands where it is this high, inside its half-width.
const BELL_SLOPE_GRADE = 0.9;
// A spike's width handle stands a tenth of its width from the centre, at e^-1.
const SPIKE_WIDTH_GRADE = Math.exp(-1);
// The narrowest width or slope run a drag leaves, as a fraction of the
// variable's range: a width of 0 is refused, and an infinite slope too.
const NARROWEST = 1e-3;

// How fast a slope handle may change its slope: at most e^30 over a drag of
// the whole range, 1.35 times a hundredth of it. Where the handle's point
// crowds the half-width or the centre the slope follows the pointer slower
// than the handle would, rather than jump a thousandfold in a few pixels.
const SLOPE_CHANGE_PER_RANGE = 30;
// How far across its centre, as a fraction of the range at least, a sigmoid's slope handle turns it round.
const TURNING_RUN = 0.05;

// The slope `wanted` (of `current`'s sign), kept within the factor a drag of
// `distance` along `range` allows.
function steadied(current, wanted, distance, range) {
  const most = (SLOPE_CHANGE_PER_RANGE * Math.abs(distance)) / ((range[1] - range[0]) || 1);
  const ratio = Math.min(Math.max(Math.log(wanted / current), -most), most);
  return current * Math.exp(ratio);
}

// `x` kept between `low` and `high`, but never kept from where it stands
// now (`current`): a set that a file gave out of order keeps its handles.
function within(x, low, high, current) {
  return Math.min(Math.max(x, Math.min(low, current)), Math.max(high, current));
}
const grade01 = (y) => Math.min(Math.max(y, 0), 1);
const replaced = (params, changes) => params.map((p, i) => (i in changes ? changes[i] : p));
const narrowest = (range) => (range[1] - range[0]) * NARROWEST || NARROWEST;
// A width at least the narrowest, its sign kept (a Gaussian's sigma may be negative).
const widthOf = (distance, current, range) => Math.sign(current || 1) * Math.max(Math.abs(distance), narrowest(range));

// A handle on corner `i`, standing at grade `y`, that moves it between its neighbours in `order`.
function corner(label, i, y, order) {
  const at = order.indexOf(i);
  return {
    label, moves: [i], exact: true, vertical: false,
    at: (p) => [p[i], y],
    to: (p, x) => {
      const low = at > 0 ? p[order[at - 1]] : -Infinity;
      const high = at < order.length - 1 ? p[order[at + 1]] : Infinity;
      return replaced(p, { [i]: within(x, low, high, p[i]) });
    },
  };
}
// A handle on a centre at grade `y`, free along the axis.
const centre = (label, i, y, exact = true) => ({
  label, moves: [i], exact, vertical: false,
  at: (p) => [p[i], y],
  to: (p, x) => replaced(p, { [i]: x }),
});
// A Gaussian's width `s` about centre `c`, at e^-1/2, on the `side` (+1 right, -1 left).
const gaussWidth = (label, s, c, side) => ({
  label, moves: [s], exact: true, vertical: false,
  at: (p) => [p[c] + side * Math.abs(p[s]), GAUSS_WIDTH_GRADE],
  to: (p, x, _y, range) => replaced(p, { [s]: widthOf((x - p[c]) * side > 0 ? x - p[c] : 0, p[s], range) }),
});
// A sigmoid's slope `a` about centre `c`: where it reaches 0.9, ln 9 / a from
// the centre. It turns round only when moved across the centre as far as it
// stood on its side and a twentieth of the range, or further: a steep
// sigmoid's handle, close to the centre, is not turned by a few pixels' overshoot.
const sigmoidSlope = (label, a, c, exact = true, grade = SLOPE_GRADE, sign = 1) => ({
  label, moves: [a], exact, vertical: false,
  at: (p) => [p[c] + (sign * LN9) / p[a], grade],
  to: (p, x, _y, range) => {
    const run = x - p[c];
    const side = Math.sign(sign * p[a]) || 1;
    const stood = Math.max(LN9 / Math.abs(p[a]), (range[1] - range[0]) * TURNING_RUN);
    if (p[a] === 0 || (Math.sign(run) === -side && Math.abs(run) >= stood)) {
      return replaced(p, { [a]: (sign * LN9) / ((Math.sign(run) || side) * Math.max(Math.abs(run), narrowest(range))) });
    }
    const wanted = (sign * LN9) / (side * Math.max(run * side, narrowest(range)));
    return replaced(p, { [a]: steadied(p[a], wanted, x - (p[c] + (sign * LN9) / p[a]), range) });
  },
});
// A point of a discrete set, moved anywhere between its neighbours' x and within grades 0 to 1.
const discretePoint = (k) => ({
  label: `point ${k + 1}`, moves: [2 * k, 2 * k + 1], exact: true, vertical: true,
  at: (p) => [p[2 * k], p[2 * k + 1]],
  to: (p, x, y) => {
    const low = k > 0 ? p[2 * k - 2] : -Infinity;
    const high = 2 * k + 2 < p.length ? p[2 * k + 2] : Infinity;
    return replaced(p, { [2 * k]: within(x, low, high, p[2 * k]), [2 * k + 1]: grade01(y) });
  },
});

// The shapes' parameters in words, each with its FIS letter, and their handles.
const SHAPES = {
  trimf: {
    labels: ['left foot a', 'peak b', 'right foot c'],
    handles: () => [corner('left foot', 0, 0, [0, 1, 2]), corner('peak', 1, 1, [0, 1, 2]),
                    corner('right foot', 2, 0, [0, 1, 2])],
  },
  trapmf: {
    labels: ['left foot a', 'left shoulder b', 'right shoulder c', 'right foot d'],
    handles: () => ['left foot', 'left shoulder', 'right shoulder', 'right foot']
      .map((label, i) => corner(label, i, i === 0 || i === 3 ? 0 : 1, [0, 1, 2, 3])),
  },
  gaussmf: {
    labels: ['width sigma', 'centre c'],
    handles: () => [centre('centre', 1, 1), gaussWidth('width', 0, 1, 1)],
  },
  gauss2mf: {
    labels: ['left width sigma1', 'left centre c1', 'right width sigma2', 'right centre c2'],
    handles: () => [gaussWidth('left width', 0, 1, -1), corner('left centre', 1, 1, [1, 3]),
                    corner('right centre', 3, 1, [1, 3]), gaussWidth('right width', 2, 3, 1)],
  },
  gbellmf: {
    labels: ['half-width a', 'slope b', 'centre c'],
    // The half-width's point is at grade 1/2 whatever the slope; the slope's
    // stands inside it where the bell is 0.9: the nearer the half-width, the steeper.
    handles: () => [
      centre('centre', 2, 1),
      { label: 'half-width', moves: [0], exact: true, vertical: false,
        at: (p) => [p[2] + Math.abs(p[0]), 0.5],
        to: (p, x, _y, range) => replaced(p, { 0: widthOf(x > p[2] ? x - p[2] : 0, p[0], range) }) },
      { label: 'slope', moves: [1], exact: true, vertical: false,
        at: (p) => [p[2] + Math.abs(p[0]) * bellRun(Math.abs(p[1]) || 1), BELL_SLOPE_GRADE],
        to: (p, x, _y, range) => {
          const half = Math.abs(p[0]);
          const fraction = Math.min(Math.max((x - p[2]) / half, narrowest(range) / half), 1 - NARROWEST);
          const wanted = Math.log((1 - BELL_SLOPE_GRADE) / BELL_SLOPE_GRADE) / (2 * Math.log(fraction));
          const current = Math.abs(p[1]) || 1;
          return replaced(p, { 1: steadied(current, wanted, x - (p[2] + half * bellRun(current)), range) });
        } },
    ],
  },
  sigmf: {
    labels: ['slope a', 'centre c'],
    handles: () => [centre('centre', 1, 0.5), sigmoidSlope('slope', 0, 1)],
  },
  // The difference and the product of two sigmoids: each sigmoid's handles
  // stand on that sigmoid, which the set follows only where the other is flat.
  dsigmf: {
    labels: ['first slope a1', 'first centre c1', 'second slope a2', 'second centre c2'],
    handles: () => [centre('first centre', 1, 0.5, false), sigmoidSlope('first slope', 0, 1, false),
                    centre('second centre', 3, 0.5, false),
                    sigmoidSlope('second slope', 2, 3, false, SLOPE_GRADE, -1)],
  },
  psigmf: {
    labels: ['first slope a1', 'first centre c1', 'second slope a2', 'second centre c2'],
    handles: () => [centre('first centre', 1, 0.5, false), sigmoidSlope('first slope', 0, 1, false),
                    centre('second centre', 3, 0.5, false), sigmoidSlope('second slope', 2, 3, false)],
  },
  pimf: {
    labels: ['left foot a', 'left shoulder b', 'right shoulder c', 'right foot d'],
    handles: () => ['left foot', 'left shoulder', 'right shoulder', 'right foot']
      .map((label, i) => corner(label, i, i === 0 || i === 3 ? 0 : 1, [0, 1, 2, 3])),
  },
  smf: {
    labels: ['foot a', 'shoulder b'],
    handles: () => [corner('foot', 0, 0, [0, 1]), corner('shoulder', 1, 1, [0, 1])],
  },
  zmf: {
    labels: ['shoulder a', 'foot b'],
    handles: () => [corner('shoulder', 0, 1, [0, 1]), corner('foot', 1, 0, [0, 1])],
  },
  rampmf: {
    labels: ['start (grade 0)', 'end (grade 1)'],
    handles: () => [centre('start', 0, 0), centre('end', 1, 1)],
  },
  rectmf: {
    labels: ['start', 'end'],
    handles: () => [corner('start', 0, 1, [0, 1]), corner('end', 1, 1, [0, 1])],
  },
  cosinemf: {
    labels: ['centre', 'width'],
    handles: () => [
      centre('centre', 0, 1),
      { label: 'width', moves: [1], exact: true, vertical: false,
        at: (p) => [p[0] + p[1] / 2, 0],
        to: (p, x, _y, range) => replaced(p, { 1: 2 * Math.max(x - p[0], narrowest(range)) }) },
    ],
  },
  concavemf: {
    labels: ['inflection (grade 1/2)', 'end (grade 1)'],
    handles: () => [centre('inflection', 0, 0.5), centre('end', 1, 1)],
  },
  spikemf: {
    labels: ['centre', 'width'],
    handles: () => [
      centre('centre', 0, 1),
      { label: 'width', moves: [1], exact: true, vertical: false,
        at: (p) => [p[0] + p[1] / 10, SPIKE_WIDTH_GRADE],
        to: (p, x, _y, range) => replaced(p, { 1: 10 * Math.max(x - p[0], narrowest(range)) }) },
    ],
  },
  discretemf: {
    labels: null,  // x1 y1 x2 y2 ...: by their count, below
    handles: (p) => Array.from({ length: Math.floor(p.length / 2) }, (_, k) => discretePoint(k)),
  },
  // A value output's constant stands on the axis as a spike at grade 1.
  constant: {
    labels: ['value'],
    handles: () => [centre('value', 0, 1, false)],
  },
};

// Where a bell of slope b is 0.9, as a fraction of its half-width from the centre.
function bellRun(b) {
  return ((1 - BELL_SLOPE_GRADE) / BELL_SLOPE_GRADE) ** (1 / (2 * b));
}

// The shapes of the sets of a chart, by FIS name, in the order of the tools' lists.
export const MEMBERSHIP_SHAPES = [
  'trimf', 'trapmf', 'gaussmf', 'gauss2mf', 'gbellmf', 'sigmf', 'dsigmf', 'psigmf', 'pimf', 'smf', 'zmf',
  'rampmf', 'rectmf', 'cosinemf', 'concavemf', 'spikemf', 'discretemf',
];
// A value output's sets: a constant, a linear function of the inputs, a formula.
export const VALUE_SHAPES = ['constant', 'linear', 'function'];

// Each parameter of a set of `shape` with `count` parameters in words; a
// linear output's coefficients by the inputs' names.
export function parameterLabels(shape, count, inputNames = []) {
  if (shape === 'linear') {
    return Array.from({ length: count }, (_, i) => (i < inputNames.length ? `${inputNames[i]} coefficient` : 'constant'));
  }
  if (shape === 'discretemf') {
    return Array.from({ length: count }, (_, i) => `point ${Math.floor(i / 2) + 1} ${i % 2 === 0 ? 'x' : 'grade'}`);
  }
  return SHAPES[shape]?.labels ?? [];
}

// The handles of a set of `shape` with parameters `params`: each { label,
// moves (the parameters' indices), exact (it stands on the set's outline, at
// its own grade), vertical (it takes y as well as x), at(params) -> [x, y],
// to(params, x, y, range) -> the parameters it gives, moved to (x, y) }.
// `range` is the variable's, for the narrowest width a drag leaves.
export function handlesOf(shape, params) {
  if (!SHAPES[shape]) return [];
  // A handle let go where it stood gives the very parameters it had, not
  // their round trip through its arithmetic.
  return SHAPES[shape].handles(params).map((handle) => ({
    ...handle,
    to: (p, x, y, range) => {
      const [atX, atY] = handle.at(p);
      return x === atX && (!handle.vertical || y === atY) ? [...p] : handle.to(p, x, y, range);
    },
  }));
}

// The parameters of a new set of `shape` over `range`, about its middle:
// as wide as a quarter of the range. A linear output's: every coefficient 0
// but the constant, the middle.
export function newParameters(shape, [low, high], inputCount = 0) {
  const mid = (low + high) / 2;
  const w = (high - low) / 4 || 1;
  const table = {
    trimf: [mid - w, mid, mid + w],
    trapmf: [mid - w, mid - w / 2, mid + w / 2, mid + w],
    gaussmf: [w / 2, mid],
    gauss2mf: [w / 2, mid - w / 4, w / 2, mid + w / 4],
    gbellmf: [w / 2, 2, mid],
    sigmf: [(2 * LN9) / w, mid],
    dsigmf: [(2 * LN9) / w, mid - w, (2 * LN9) / w, mid + w],
    psigmf: [(2 * LN9) / w, mid - w, -(2 * LN9) / w, mid + w],
    pimf: [mid - w, mid - w / 2, mid + w / 2, mid + w],
    smf: [mid - w, mid + w],
    zmf: [mid - w, mid + w],
    rampmf: [mid - w, mid + w],
    rectmf: [mid - w / 2, mid + w / 2],
    cosinemf: [mid, 2 * w],
    concavemf: [mid - w, mid + w],
    spikemf: [mid, 2 * w],
    discretemf: [mid - w, 0, mid, 1, mid + w, 0],
    constant: [mid],
    linear: [...Array(inputCount).fill(0), mid],
    function: [],
  };
  return table[shape] ?? [];
}
