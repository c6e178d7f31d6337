// Model: the page's state and the named actions that alone change it. The
// state is a plain object, never changed in place: each action makes the
// next one, and the page renders it (render.js). The relation is not kept
// here: the module derives it from the rule base in force (data.js).
//
//   s, d, b          the grid point asked; b is also the brake shown in the maps
//   at               a (speed, distance) between the grid points, or null;
//                    `typed` keeps the text of the field it was typed in
//   rules            the rule base in force, nine numbers a rule
//   pending          the sets whose fields hold what cannot be used yet
//                    ({ rule, variable, problem }); their fields keep the text
//   wholeBrakeRange  the crisp brake's map and surface over the whole range
//   turning          the surface turns by touch
//   focus            where the focus goes after the rule editor was made anew
//                    ({ to, rule, serial }), or null
//   link             the last copy of a link to this view ({ copied, serial }), or null
//   addressNote      why the address could not be read, or null
//
// The variables are keyed by role (data.js): s the first input, d the
// second, b the output, whatever the rule base calls them.

import { problemsOf } from './data.js';
import { newRule } from './editing.js';

const ROLE_OF_KEY = { s: 'speed', d: 'distance' };

// The state of a page that shows the program's rule base at (20, 700, 4), or
// at the grid's first point where that is not on the grid.
export function initialState(relation, programRules) {
  const { speed, distance, brake } = relation.axes;
  const onGrid = (values, v) => (values.includes(v) ? v : values[0]);
  return {
    s: onGrid(speed, 20), d: onGrid(distance, 700), b: onGrid(brake, 4), at: null,
    rules: programRules.map((rule) => rule.slice()), pending: [],
    wholeBrakeRange: false, turning: false, focus: null, link: null, addressNote: null,
  };
}

// `module`: the rule-base module, which judges every set; `programRules`:
// the program's own rule base; `axes`: the grid.
export function makeActions(module, programRules, axes) {
  let serial = 0;
  const within = (values, v) => Number.isFinite(v) && v >= values[0] && v <= values[values.length - 1];
  const focusOn = (to, rule = 0) => ({ to, rule, serial: ++serial });

  // `rules` in force where the module finds every set usable; the state as
  // it was where not. Fields made anew for another rule count hold nothing typed.
  function putRuleBase(state, rules, change = {}) {
    if (problemsOf(module, rules, state.rules).length > 0) return state;
    const pending = rules.length !== state.rules.length ? [] : (change.pending ?? state.pending);
    return { ...state, ...change, rules, pending };
  }

  // The set of `variable` of rule `rule` as `points`, a copy of the rules.
  const withSet = (rules, rule, variable, points) => rules.map((set, r) => (r !== rule ? set
    : [...set.slice(0, variable * 3), ...points, ...set.slice(variable * 3 + 3)]));
  const otherPending = (state, rule, variable) =>
    state.pending.filter((set) => set.rule !== rule || set.variable !== variable);

  return {
    // A grid point, or any of its three values; a speed or distance asked
    // on the grid brings the rule viewer back from between the grid points.
    chooseGridPoint(state, change) {
      const next = { ...state };
      for (const [key, role] of [['s', 'speed'], ['d', 'distance'], ['b', 'brake']]) {
        if (key in change && axes[role].includes(change[key])) next[key] = change[key];
      }
      if ('s' in change || 'd' in change) next.at = null;
      return next;
    },

    // `key` (s or d) between the grid points at `value`, a number or the
    // text of the field `field` it was typed in, which keeps that text.
    askBetween(state, key, value, field = null) {
      const number = typeof value === 'number' ? value : (value.trim() === '' ? NaN : Number(value));
      if (!within(axes[ROLE_OF_KEY[key]], number)) return state;
      const at = { s: state.at?.s ?? state.s, d: state.at?.d ?? state.d, [key]: number };
      at.typed = field && typeof value === 'string' ? { field, text: value } : null;
      return { ...state, at };
    },

    putRuleBase,

    // A set's fields changed, its three points judged together as typed: a
    // set that cannot be used stays pending, with the reason, and the set
    // in force stays; one that can is put in force.
    typeSet(state, rule, variable, points) {
      const rules = withSet(state.rules, rule, variable, points);
      const problems = problemsOf(module, rules, state.rules);
      const pending = otherPending(state, rule, variable).concat(problems);
      const next = putRuleBase(state, rules, { pending });
      return next === state ? { ...state, pending } : next;
    },

    // A set's corners dragged in its chart, brought to a tenth of the
    // variable's grid step; a set that cannot be used is refused.
    moveSet(state, role, rule, points) {
      const values = axes[role];
      const step = (values[1] - values[0]) / 10;
      const variable = ['speed', 'distance', 'brake'].indexOf(role);
      const placed = points.map((x) => Number((Math.round(x / step) * step).toPrecision(6)));
      return putRuleBase(state, withSet(state.rules, rule, variable, placed),
                         { pending: otherPending(state, rule, variable) });
    },

    addRule(state) {
      if (state.rules.length >= module.exports.maxRules()) return state;
      return putRuleBase(state, [...state.rules, newRule(axes)]);
    },

    // The focus goes to the drop button of the rule now in its place (or of
    // the last), or, with one rule left, to the button that adds one.
    dropRule(state, rule) {
      const rules = state.rules.filter((_, r) => r !== rule);
      const next = putRuleBase(state, rules);
      if (next === state) return state;
      return { ...next, focus: rules.length > 1 ? focusOn('drop', Math.min(rule, rules.length - 1)) : focusOn('add') };
    },

    // The program's rule base, at the grid point; the focus to the rule
    // editor's first field, where the banner's button was.
    backToProgram(state) {
      return { ...putRuleBase(state, programRules.map((rule) => rule.slice()), { pending: [] }),
               at: null, pending: [], focus: focusOn('first-field') };
    },

    showWholeBrakeRange: (state, whole) => ({ ...state, wholeBrakeRange: whole }),
    turnByTouch: (state, turning) => ({ ...state, turning }),
    linkCopied: (state, copied) => ({ ...state, link: { copied, serial: ++serial } }),

    // The view an address asks for ({ point, at, rules } or { error }), as
    // far as it can be used; otherwise one line says why, and the program's
    // rule base shows.
    openView(state, view) {
      if (view.error) return { ...state, addressNote: view.error };
      let next = state;
      if (view.rules) {
        next = putRuleBase(state, view.rules);
        if (next === state) return { ...state, addressNote: 'its rule base has a set that cannot be used' };
      }
      if (view.point) {
        const [s, d, b] = view.point;
        if (axes.speed.includes(s) && axes.distance.includes(d) && axes.brake.includes(b)) next = { ...next, s, d, b };
      }
      if (view.at) {
        const [s, d] = view.at;
        if (within(axes.speed, s) && within(axes.distance, d)) next = { ...next, at: { s, d, typed: null } };
      }
      return next;
    },
  };
}
