// The view in the address's fragment, so that a bookmark, a link or a reload
// reopens it: the chosen grid point, a point between the grid points, and a
// rule base that differs from the program's, in the module's short text:
//
//     #point=24,600,4&at=22.5,610&model=fuzzybrake;speed(0,40)near20(12,20,28)...;1a1.1,2a2.2;min.max.prod.max.centroid
//
// An older page's address gave the rules as nine numbers each, and still opens:
//
//     #rules=12,20,28,500,700,900,2,4,6;20,28,36,260,460,660,3,5,7
//
// Anyone can send a link, so the fragment is read strictly: the four keys,
// each at most once, plain numbers only (as JavaScript writes a number: a
// decimal, or one with an exponent, such as 5e-7), the rule base's text in
// its own characters only, which the module reads strictly in turn, a
// bounded length and rule count. Nothing of it is ever put into the page as markup.

// The characters of the module's address text, a space written as %20.
const MODEL_TEXT = /^[A-Za-z0-9(),;.*+_\-]*$/;
const NUMBER = /^-?\d{1,21}(\.\d{1,21})?(e[+-]\d{1,3})?$/;
const POINTS_PER_RULE = 9;

// The numbers of a comma-separated list of exactly `count`, or null.
function numbers(text, count) {
  const parts = text.split(',');
  if (parts.length !== count || !parts.every((part) => NUMBER.test(part))) return null;
  const values = parts.map(Number);
  return values.every(Number.isFinite) ? values : null;
}

// What the fragment asks for ({ point, at, model, olderRules }, each absent when not
// given), or { error } saying in words why it cannot be read. `maxRules` and
// `maxLength` are the module's limits: the most rules, the most characters.
export function readAddress(fragment, maxRules, maxLength) {
  const text = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  if (text === '') return {};
  if (text.length > maxLength) return { error: `it is longer than ${maxLength} characters` };
  const view = {};
  const seen = new Set();
  for (const pair of text.split('&')) {
    const equals = pair.indexOf('=');
    const key = equals < 0 ? pair : pair.slice(0, equals);
    const value = equals < 0 ? '' : pair.slice(equals + 1);
    if (!['point', 'at', 'rules', 'model'].includes(key)) {
      return { error: 'it names something other than point, at, model and rules' };
    }
    // The two forms of a rule base count as one key.
    const given = key === 'model' || key === 'rules' ? 'a rule base' : key;
    if (seen.has(given)) return { error: `it gives ${given} twice` };
    seen.add(given);
    if (key === 'model') {
      const model = value.replaceAll('%20', ' ');
      if (!MODEL_TEXT.test(model.replaceAll(' ', ''))) return { error: 'its rule base has a character it cannot hold' };
      view.model = model;
    } else if (key === 'rules') {
      const rules = value.split(';');
      if (rules.length > maxRules) return { error: `it has more than ${maxRules} rules` };
      if (rules.some((rule) => numbers(rule, POINTS_PER_RULE) === null)) {
        return { error: `a rule is not ${POINTS_PER_RULE} plain numbers` };
      }
      view.olderRules = value;
    } else {
      view[key] = numbers(value, key === 'point' ? 3 : 2);
      if (view[key] === null) return { error: `${key} is not ${key === 'point' ? 3 : 2} plain numbers` };
    }
  }
  return view;
}

// The fragment of a view; `model`, the rule base's text, only where it is
// not the program's. Each number is written as JavaScript writes it, the
// shortest text that reads back to the same double, which readAddress() takes.
export function writeAddress({ point, at, model }) {
  const parts = [`point=${point.join(',')}`];
  if (at) parts.push(`at=${at.join(',')}`);
  if (model) parts.push(`model=${model.replaceAll(' ', '%20')}`);
  return '#' + parts.join('&');
}
