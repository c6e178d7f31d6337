// Model: the page's state and the named actions that alone change it. The
// state is a plain object, never changed in place: each action makes the
// next one, and the page renders it (render.js). The relation is not kept
// here: the module derives it from the rule base in force (data.js).
//
//   s, d, b          the grid point asked; b is also the brake shown in the maps
//   at               a (speed, distance) between the grid points, or null;
//                    `typed` keeps the text of the field it was typed in
//   ruleBase         the rule base in force, as the module's address text
//   past, future     the rule bases undone and redone, latest last, each
//                    { text, file }: its text and the file it came from
//   pending          the fields that hold what cannot be used yet
//                    ({ key, message, typed }); they keep the text typed
//   file             the FIS file whose rule base, or an edit of it, is in
//                    force ({ name, text }: its name, the text it opened as), or null
//   fileNote         why a file could not be opened ({ text, serial }), or null
//   wholeBrakeRange  the crisp brake's map and surface over the whole range
//   turning          the surface turns by touch
//   focus            where the focus goes after the rule editor was made anew
//                    ({ to, rule, serial }), or null
//   link             the last copy of a link to this view ({ copied, serial }), or null
//   addressNote      why the address could not be read, or null
//   drag             the drag of a set's corner last seen ({ gesture, before,
//                    past, future }: the rule base ({ text, file }) and the
//                    history before it), or null
//   field            a rule base of the field in force in its own view
//                    (field_state.js), or null: the program-shaped one is
//
// The variables are keyed by role (data.js): s the first input, d the
// second, b the output, whatever the rule base calls them.

import { VARIABLE_KEYS } from './data.js';
import { makeFieldActions } from './field_state.js';

const KEYS = ['s', 'd', 'b'];
const ROLE_OF_KEY = { s: 'speed', d: 'distance' };
// The program's page opens at (20, 700, 4).
const FIRST_POINT = { s: 20, d: 700, b: 4 };
// The rule bases kept for undo.
const MAX_UNDO = 200;

// The value of `key` on the grid `values`: `wanted` where it is a sample,
// else the middle sample.
const onGrid = (values, wanted) => (values.includes(wanted) ? wanted : values[Math.floor((values.length - 1) / 2)]);

// The state of a page that shows the rule base `ruleBase` (its relation
// `relation`) at (20, 700, 4), or at the grid's middle where that is not on the grid.
export function initialState(relation, ruleBase) {
  const { axes } = relation;
  return {
    ...Object.fromEntries(KEYS.map((key, v) => [key, onGrid(axes[VARIABLE_KEYS[v]], FIRST_POINT[key])])), at: null,
    ruleBase, past: [], future: [], pending: [], file: null, fileNote: null,
    wholeBrakeRange: false, turning: false, focus: null, link: null, addressNote: null, drag: null, field: null,
  };
}

// The obstacles of a file that neither model takes, each with its line, in
// the one line of the page's note on the file: the first few, and how many
// more, as a binary file chosen by mistake has one on nearly every line.
const OBSTACLES_SAID = 5;
export function obstacleWords(obstacles) {
  const said = obstacles.slice(0, OBSTACLES_SAID).map(({ line, reason }) => (line > 0 ? `line ${line}: ${reason}` : reason));
  const more = obstacles.length - said.length;
  return [...said, ...(more > 0 ? [`and ${more} more`] : [])].join('; ');
}

// `host`: the module and its rule base (data.js loadModel()); `relationFor(text)`:
// the relation of a rule base's text; `fieldHost`: the module's field system
// (field_state.js makeFieldHost()) with its `limits`, or null where the module has none.
export function makeActions(host, relationFor, fieldHost = null) {
  // One count for every note and focus of the page, the field view's too: the page redraws a note when
  // its serial changes, and two counts from 0 would give two notes one serial.
  let serial = 0;
  const nextSerial = () => ++serial;
  const fieldActions = fieldHost ? makeFieldActions(fieldHost, fieldHost.field.limits(), nextSerial) : null;
  const within = (values, v) => Number.isFinite(v) && v >= values[0] && v <= values[values.length - 1];
  const focusOn = (to, rule = 0) => ({ to, rule, serial: ++serial });
  const axesOf = (state) => relationFor(state.ruleBase).axes;
  const otherPending = (state, key) => state.pending.filter((field) => field.key !== key);

  // The rule base `text` in force, the grid point kept where the new grid
  // has it; the note on the last file opened or refused goes with the rule
  // base it was written beside.
  function inForce(state, text, change = {}) {
    const axes = relationFor(text).axes;
    const point = Object.fromEntries(KEYS.map((key, v) => [key, onGrid(axes[VARIABLE_KEYS[v]], state[key])]));
    const at = state.at && within(axes.speed, state.at.s) && within(axes.distance, state.at.d) ? state.at : null;
    const fileNote = text === state.ruleBase ? state.fileNote : null;
    return { ...state, ...point, at, fileNote, ...change, ruleBase: text };
  }

  // The rule base in force as undo and redo keep it.
  const entry = (state) => ({ text: state.ruleBase, file: state.file });

  // A change of the rule base that can be undone.
  function edited(state, text, change = {}) {
    if (text === state.ruleBase) return { ...state, ...change };
    return inForce(state, text, { past: [...state.past, entry(state)].slice(-MAX_UNDO), future: [], ...change });
  }

  // `change(rules)` (model.js) made to the rule base in force. A change
  // typed in a field (`key`, what was typed) that is refused keeps the
  // field's text, with why; one that is taken clears it.
  function edit(state, change, { key = null, typed = null, after = {} } = {}) {
    const result = host.edit(state.ruleBase, change);
    if (!result.ok) {
      return key === null ? state : { ...state, pending: [...otherPending(state, key), { key, message: result.message, typed }] };
    }
    return edited(state, result.text, { pending: key === null ? state.pending : otherPending(state, key), ...after });
  }

  const ruleNow = (state, r) => {
    const rule = relationFor(state.ruleBase).rules[r];
    return { sets: VARIABLE_KEYS.map((role) => rule.sets[role].index), weight: rule.weight, connective: rule.connective };
  };

  // A name for a new set of `v` that no set of it has.
  const freshName = (state, v) => {
    const taken = new Set(relationFor(state.ruleBase).sets[VARIABLE_KEYS[v]].map((set) => set.name.toLowerCase()));
    let n = 1;
    while (taken.has(`new${n}`)) ++n;
    return `new${n}`;
  };

  // A new set's corners: the middle of the range, half of it wide.
  const middleSet = (values) => {
    const [low, high] = [values[0], values[values.length - 1]];
    return [low + (high - low) / 4, (low + high) / 2, high - (high - low) / 4];
  };

  const fileRefused = (state, text) => ({ ...state, fileNote: { text, serial: ++serial } });

  return {
    // A grid point, or any of its three values; a speed or distance asked
    // on the grid brings the rule viewer back from between the grid points.
    chooseGridPoint(state, change) {
      const axes = axesOf(state);
      const next = { ...state };
      KEYS.forEach((key, v) => {
        if (key in change && axes[VARIABLE_KEYS[v]].includes(change[key])) next[key] = change[key];
      });
      if ('s' in change || 'd' in change) next.at = null;
      return next;
    },

    // `key` (s or d) between the grid points at `value`, a number or the
    // text of the field `field` it was typed in, which keeps that text.
    askBetween(state, key, value, field = null) {
      const number = typeof value === 'number' ? value : (value.trim() === '' ? NaN : Number(value));
      if (!within(axesOf(state)[ROLE_OF_KEY[key]], number)) return state;
      const at = { s: state.at?.s ?? state.s, d: state.at?.d ?? state.d, [key]: number };
      at.typed = field && typeof value === 'string' ? { field, text: value } : null;
      return { ...state, at };
    },

    // A set's three corners as typed in its fields, judged together.
    typeSet: (state, v, s, corners, typed) =>
      edit(state, (rules) => rules.moveSet(v, s, corners), { key: `set-${v}-${s}`, typed }),

    // A set's corners dragged in its chart, brought to a tenth of the
    // variable's grid step; a set that cannot be used is refused. Every move
    // of one drag (`gesture`) is in force as it comes, and the whole drag is
    // one step to undo: back to the rule base before it.
    moveSet(state, role, s, corners, gesture = null) {
      const values = axesOf(state)[role];
      const step = (values[1] - values[0]) / 10;
      const placed = corners.map((x) => Number((Math.round(x / step) * step).toPrecision(6)));
      const v = VARIABLE_KEYS.indexOf(role);
      const next = edit(state, (rules) => rules.moveSet(v, s, placed), { key: `set-${v}-${s}` });
      if (gesture === null) return next;
      const drag = state.drag?.gesture === gesture ? state.drag
        : { gesture, before: entry(state), past: state.past, future: state.future };
      const moved = next.ruleBase !== drag.before.text;
      return { ...next, drag, past: moved ? [...drag.past, drag.before].slice(-MAX_UNDO) : drag.past,
               future: moved ? [] : drag.future };
    },

    renameSet: (state, v, s, name) =>
      edit(state, (rules) => rules.renameSet(v, s, name), { key: `name-${v}-${s}`, typed: [name] }),

    addSet(state, v) {
      const name = freshName(state, v);
      const corners = middleSet(axesOf(state)[VARIABLE_KEYS[v]]);
      return edit(state, (rules) => rules.addSet(v, { name, corners }), { after: { focus: focusOn('set', v) } });
    },

    dropSet: (state, v, s) => edit(state, (rules) => rules.dropSet(v, s), { key: `name-${v}-${s}`,
                                                                           after: { focus: focusOn('add-set', v) } }),

    // A rule's sets, weight or connective (any of them) changed.
    changeRule(state, r, change, typed = null) {
      const rule = { ...ruleNow(state, r), ...change };
      return edit(state, (rules) => rules.changeRule(r, rule), { key: `rule-${r}`, typed });
    },

    addRule(state) {
      return edit(state, (rules) => rules.addRule({ sets: [0, 0, 0], weight: 1, connective: 'and' }),
                  { after: { focus: focusOn('rule', relationFor(state.ruleBase).rules.length) } });
    },

    // The focus goes to the drop button of the rule now in its place (or of
    // the last), or, with one rule left, to the button that adds one.
    dropRule(state, r) {
      const count = relationFor(state.ruleBase).rules.length;
      if (count <= 1) return state;
      return edit(state, (rules) => rules.dropRule(r),
                  { after: { pending: [], focus: count > 2 ? focusOn('drop', Math.min(r, count - 2)) : focusOn('add') } });
    },

    setMethod: (state, kind, choice) => edit(state, (rules) => rules.setMethod(kind, choice), { key: `method-${kind}` }),

    // A FIS file's bytes: in force in the program's view where its model
    // takes them, else in the field view where the field's does; or every
    // obstacle with its line, the page as it was.
    openFis(state, name, bytes) {
      const result = host.edit(state.ruleBase, (rules) => rules.loadFis(bytes));
      if (result.ok) {
        return edited(state, result.text, { pending: [], file: { name, text: result.text }, field: null,
                                            fileNote: { text: `${name} is the rule base in force.`, serial: ++serial } });
      }
      if (!fieldActions) return fileRefused(state, `${name} could not be opened: ${result.message}`);
      const text = new TextDecoder().decode(bytes);
      // An empty file has one obstacle, not each section it lacks.
      if (text.trim() === '') return fileRefused(state, `${name} could not be opened: the file is empty`);
      const loaded = fieldHost.load(text);
      if (!loaded.ok) return fileRefused(state, `${name} could not be opened: ${obstacleWords(loaded.obstacles)}`);
      return fieldActions.openField(state, name, text, loaded);
    },
    fileRefused,

    // The program's rule base, at the grid point; the focus to the rule
    // editor's first field, where the banner's button was.
    backToProgram(state) {
      return { ...edited(state, host.programText, { pending: [], file: null }), at: null, field: null,
               focus: focusOn('first-field') };
    },

    undo(state) {
      if (state.field) return fieldActions.fieldUndo(state);
      if (state.past.length === 0) return state;
      const { text, file } = state.past.at(-1);
      return inForce(state, text, { past: state.past.slice(0, -1), future: [entry(state), ...state.future], file, pending: [] });
    },
    redo(state) {
      if (state.field) return fieldActions.fieldRedo(state);
      if (state.future.length === 0) return state;
      const { text, file } = state.future[0];
      return inForce(state, text, { past: [...state.past, entry(state)], future: state.future.slice(1), file, pending: [] });
    },

    // The field view's own actions (field_state.js), and the editor's action objects.
    ...(fieldActions ?? {}),
    dispatch(state, action) {
      return action?.type === 'field-edit' && fieldActions && state.field ? fieldActions.fieldEdit(state, action.edit, action.gesture ?? null) : state;
    },

    showWholeBrakeRange: (state, whole) => ({ ...state, wholeBrakeRange: whole }),
    turnByTouch: (state, turning) => ({ ...state, turning }),
    linkCopied: (state, copied) => ({ ...state, link: { copied, serial: ++serial } }),

    // The view an address asks for ({ point, at, model, olderRules } or
    // { error }), as far as it can be used; otherwise one line says why,
    // and the program's rule base shows.
    openView(state, view) {
      if (view.error) return { ...state, addressNote: view.error };
      let next = state;
      const text = view.model ?? view.olderRules;
      if (text !== undefined) {
        const result = host.edit(state.ruleBase, (rules) => (view.model ? rules.loadAddress(text) : rules.loadOlderRules(text)));
        if (!result.ok) return { ...state, addressNote: `its rule base cannot be used: ${result.message}` };
        next = inForce(state, result.text);
      }
      const axes = axesOf(next);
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
