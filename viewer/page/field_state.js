// The field view's part of the page's state (state.js) and the actions
// that change it. A rule base of the field (any inputs, outputs, shapes and
// kinds, which the program-shaped model does not take) is in force while
// `state.field` is not null:
//
//   text            the FIS text of the rule base in force, as opened or as written after an edit
//   name            the file it came from (save writes under this name)
//   point           the query's point, a number per input
//   typed           the text typed in an input's field that is not a point yet ({ v, text, message }), or null
//   sampling        how the outputs' ranges are sampled: 'sum', 'octave' or 'fuzzylite'
//   samples         N, the samples of each output's range
//   samplesTyped    the samples field's text while it is no count ({ text, message }), or null
//   surface         the map's and the surface's inputs and output ({ x, y, output }), by index
//   problem         why the last edit was refused ({ message, serial }), or null
//   turning         the surface turns by a touch drag (which otherwise scrolls the page)
//   drag            the editor's drag whose edits are one step of undo ({ gesture, past }), or null
//   past, future    the texts undone and redone, latest last
//
// The module holds one rule base of the field at a time: the host below
// puts the text asked for in it where it holds another.

export const DEFAULT_SAMPLING = 'octave';
export const SAMPLINGS = ['sum', 'octave', 'fuzzylite'];
// The texts kept for undo.
const MAX_UNDO = 200;

// The module's field system (system.js's systemOf) and the text it holds.
export function makeFieldHost(field) {
  let held = null;
  let system = null;
  const host = {
    field,
    // The system in force as plain data, read once for each text held.
    system() {
      if (system?.text !== held) system = { text: held, data: field.system() };
      return system.data;
    },
    // The rule base `text` in force: true, or false where the module refuses it.
    hold(text) {
      if (text === held) return true;
      if (!field.load(text).ok) return false;
      held = text;
      return true;
    },
    // A file's text: { ok, sampling, samples } or { ok: false, obstacles }; refused, the one in force stays.
    load(text) {
      let result;
      try {
        result = field.load(text);
      } catch (error) {
        // More than the module's input holds.
        return { ok: false, obstacles: [{ line: 0, reason: error.message }] };
      }
      if (result.ok) held = text;
      return result;
    },
    // The edit [method, ...args] made to the rule base `text`: { ok, text } (the text written
    // after it, with `options`' sampling) or { ok: false, message }.
    edit(text, [method, ...args], options) {
      if (!host.hold(text)) return { ok: false, message: 'the rule base in force could not be read back' };
      if (typeof field[method] !== 'function') return { ok: false, message: `no edit is called ${method}` };
      const result = field[method](...args);
      if (!result.ok) return result;
      held = field.write(options);
      return { ok: true, text: held };
    },
  };
  return host;
}

// The middle of a variable's range.
const middle = ({ range: [low, high] }) => (low + high) / 2;
const within = ({ range: [low, high] }, value) => Number.isFinite(value) && value >= low && value <= high;

// The point kept where the inputs keep their ranges: a value beyond a new
// range goes to its middle, a new input starts at its middle.
export function pointFor(inputs, point) {
  return inputs.map((input, v) => (within(input, point[v]) ? point[v] : middle(input)));
}

// The map's choice kept where the system still has those variables.
export function surfaceFor(system, surface) {
  const inputs = system.inputs.length;
  const x = surface && surface.x < inputs ? surface.x : 0;
  const y = surface && surface.y < inputs && surface.y !== x ? surface.y : (inputs > 1 ? (x === 0 ? 1 : 0) : x);
  const output = surface && surface.output < system.outputs.length ? surface.output : 0;
  return { x, y, output };
}

// The number a field's text stands for, or NaN: an empty field is no number.
const typedNumber = (text) => (typeof text === 'number' ? text : (text.trim() === '' ? NaN : Number(text)));

// `fieldHost`: makeFieldHost()'s; `limits`: the module's field.limits(); `nextSerial`: the page's one
// count of notes (state.js), so that a note here never repeats the serial of one there.
export function makeFieldActions(fieldHost, limits, nextSerial) {
  const systemOf = (text) => (fieldHost.hold(text) ? fieldHost.system() : null);
  const options = (field) => ({ sampling: field.sampling, samples: field.samples });

  // The rule base `text` in force in the field view, the point and the map's choice kept where they can be.
  function inForce(field, text, change = {}) {
    const system = systemOf(text);
    return { ...field, ...change, text, typed: null, point: pointFor(system.inputs, field.point),
             surface: surfaceFor(system, field.surface) };
  }

  const withField = (state, field) => ({ ...state, field });
  const [fewestSamples, mostSamples] = limits.samples;

  return {
    // A FIS file's text, that the module's field system took (`loaded`: field.load's answer).
    openField(state, name, text, loaded) {
      const system = fieldHost.system();
      const sampling = loaded.sampling && SAMPLINGS.includes(loaded.sampling) ? loaded.sampling : DEFAULT_SAMPLING;
      const field = {
        text, name, point: system.inputs.map(middle), typed: null,
        sampling, samples: Number.isInteger(loaded.samples) ? loaded.samples : fieldHost.field.defaultSamples(sampling),
        samplesTyped: null, surface: surfaceFor(system, null), problem: null, turning: false, past: [], future: [],
      };
      return { ...state, field, pending: [], fileNote: { text: `${name} is the rule base in force.`, serial: nextSerial() } };
    },

    // Input `v` of the query at `value`, a number or the text typed in its field: a text
    // that is no number in the input's range stays in the field, with why.
    fieldPoint(state, v, value) {
      const { field } = state;
      const system = systemOf(field.text);
      const input = system.inputs[v];
      const number = typedNumber(value);
      if (!within(input, number)) {
        if (typeof value === 'number') return state;
        const [low, high] = input.range;
        return withField(state, { ...field, typed: { v, text: value, message: `${input.name} takes a number from ${low} to ${high}` } });
      }
      const point = field.point.map((p, k) => (k === v ? number : p));
      return withField(state, { ...field, point, typed: typeof value === 'string' ? { v, text: value, message: '' } : null });
    },

    fieldSampling(state, sampling) {
      if (!SAMPLINGS.includes(sampling)) return state;
      // Each tool's own count, unless one was typed: a user of fuzzylite meets its answers.
      const { field } = state;
      const samples = field.samples === fieldHost.field.defaultSamples(field.sampling)
        ? fieldHost.field.defaultSamples(sampling) : field.samples;
      return withField(state, { ...field, sampling, samples });
    },

    // The samples field's text: a whole number within the module's limits, at which the
    // module has room to explain the query (every rule's implied set at every sample),
    // or it stays, with why.
    fieldSamples(state, text) {
      const { field } = state;
      const number = typedNumber(text);
      const refused = (message) => withField(state, { ...field, samplesTyped: { text: String(text), message } });
      if (!Number.isInteger(number) || number < fewestSamples || number > mostSamples) {
        return refused(`samples takes a whole number from ${fewestSamples} to ${mostSamples}`);
      }
      try {
        fieldHost.hold(field.text);
        fieldHost.field.explain(field.point, { sampling: field.sampling, samples: number });
      } catch {
        return refused(`the page has no room to explain ${number} samples of each output for ` +
                       `${fieldHost.system().rules.length} rules: fewer, please`);
      }
      return withField(state, { ...field, samples: number, samplesTyped: null });
    },

    // The map's and the surface's inputs and output ({ x, y, output }, any of them).
    fieldSurface(state, change) {
      const surface = { ...state.field.surface, ...change };
      // The other input takes the place that the one chosen left.
      if ('x' in change && surface.x === state.field.surface.y) surface.y = state.field.surface.x;
      if ('y' in change && surface.y === state.field.surface.x) surface.x = state.field.surface.y;
      return withField(state, { ...state.field, surface });
    },

    fieldTurning: (state, turning) => withField(state, { ...state.field, turning }),

    // An edit of the field's editor ([method, ...args]); refused, the rule base stays, with why.
    // The edits of one drag (`gesture`) are one step of undo: each is in force as it comes.
    fieldEdit(state, edit, gesture = null) {
      const { field } = state;
      const result = fieldHost.edit(field.text, edit, options(field));
      if (!result.ok) return withField(state, { ...field, problem: { message: result.message, serial: nextSerial() } });
      // A dropped input takes its value from the point with it.
      const [method, role, v] = edit;
      const point = method === 'dropVariable' && role === 'input' ? field.point.filter((_, k) => k !== v) : field.point;
      if (result.text === field.text) return withField(state, { ...field, problem: null });
      const past = gesture !== null && field.drag?.gesture === gesture ? field.drag.past
        : [...field.past, field.text].slice(-MAX_UNDO);
      return withField(state, inForce({ ...field, point }, result.text, {
        past, future: [], problem: null, drag: gesture === null ? null : { gesture, past },
      }));
    },

    fieldUndo(state) {
      const { field } = state;
      if (field.past.length === 0) return state;
      return withField(state, inForce(field, field.past.at(-1), {
        past: field.past.slice(0, -1), future: [field.text, ...field.future], problem: null,
      }));
    },
    fieldRedo(state) {
      const { field } = state;
      if (field.future.length === 0) return state;
      return withField(state, inForce(field, field.future[0], {
        past: [...field.past, field.text], future: field.future.slice(1), problem: null,
      }));
    },

    // The FIS text that save writes: the rule base in force with the sampling that gives its numbers.
    fieldText(state) {
      fieldHost.hold(state.field.text);
      return fieldHost.field.write(options(state.field));
    },
  };
}
