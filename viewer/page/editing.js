// View and input: the rule editor, in the field's model. Each variable lists
// its named sets (a name field, a number field for each corner, a button to
// drop a set that no rule picks) and a button to add one; each rule picks a
// set of each variable from a list, with AND or OR and a weight, and a
// button drops it. Also the words of what differs from the program's rule
// base. The page's state holds the rule base in force; these functions make
// the controls and the words, and the module judges every change. Every
// text is set as text, never as markup.

import { VARIABLE_KEYS } from './data.js';
import { ROLES } from './model.js';
import { METHOD_WORDS } from './query.js';

const ROLE_WORDS = ROLES.map((role) => `the ${role}`);
const CORNERS = ['lower foot', 'peak', 'upper foot'];
const cornerId = (v, s, k) => `set-${v}-${s}-${CORNERS[k].replace(' ', '-')}`;

const make = (tag, props = {}) => Object.assign(document.createElement(tag), props);
const listed = (corners) => corners.join(', ');
const cornersOf = (set) => [set.lowerFoot, set.peak, set.upperFoot];

// A field with its label (read by screen readers) and its word beside it on one line.
function labelled(id, labelText, hintText, control) {
  control.id = id;
  const together = make('span', { className: 'point-field' });
  together.append(make('label', { htmlFor: id, className: 'point-label', textContent: labelText }));
  if (hintText) {
    const hint = make('span', { className: 'point-hint', textContent: hintText });
    hint.setAttribute('aria-hidden', 'true');
    together.append(hint);
  }
  together.append(control);
  return together;
}

const problemLine = (id) => {
  const line = make('span', { className: 'set-problem', id });
  line.setAttribute('role', 'status');
  return line;
};

// The rule editor's shape: it is made anew when a set or a rule comes or goes.
export const editorShape = (relation) =>
  `${VARIABLE_KEYS.map((role) => relation.sets[role].length).join(',')};${relation.rules.length}`;

// The editors of the rule base `relation` in `container`. `inputs`:
// { typeSet(v, s, corners, typed), renameSet(v, s, name), addSet(v),
// dropSet(v, s), changeRule(r, change, typed), dropRule(r) }, each heard from
// its control, and maxNameLength, the longest name the module takes.
export function makeRuleEditors(container, relation, inputs) {
  const variables = VARIABLE_KEYS.map((role, v) => {
    const fieldset = make('fieldset', { className: 'variable-editor' });
    fieldset.dataset.variable = String(v);
    fieldset.append(make('legend'));
    relation.sets[role].forEach((_, s) => {
      const row = make('div', { className: 'set-editor' });
      const name = make('input', { type: 'text', maxLength: inputs.maxNameLength, spellcheck: false });
      name.addEventListener('change', () => inputs.renameSet(v, s, name.value));
      row.append(labelled(`set-${v}-${s}-name`, '', 'name', name));
      const corners = CORNERS.map((corner, k) => {
        const field = make('input', { type: 'number', step: 'any' });
        field.addEventListener('change', () => {
          const typed = corners.map((f) => f.value);
          inputs.typeSet(v, s, typed.map((t) => (t.trim() === '' ? NaN : Number(t))), typed);
        });
        row.append(labelled(cornerId(v, s, k), '', corner, field));
        return field;
      });
      const drop = make('button', { type: 'button', className: 'drop-set' });
      drop.addEventListener('click', () => inputs.dropSet(v, s));
      row.append(drop, problemLine(`set-${v}-${s}-problem`));
      fieldset.append(row);
    });
    const add = make('button', { type: 'button', className: 'add-set' });
    add.addEventListener('click', () => inputs.addSet(v));
    fieldset.append(add);
    return fieldset;
  });
  const rules = make('fieldset', { className: 'rules-editor' });
  rules.append(make('legend', { textContent: 'the rules: each picks a set of each variable' }));
  const list = make('div', { className: 'rule-list' });
  relation.rules.forEach((_, r) => {
    const row = make('div', { className: 'rule-editor' });
    row.append(make('span', { className: 'rule-name', textContent: `rule ${r + 1}` }));
    const picks = VARIABLE_KEYS.map((role, v) => {
      const select = make('select');
      select.addEventListener('change', () => {
        const sets = picks.map((p) => Number(p.value));
        inputs.changeRule(r, { sets });
      });
      row.append(labelled(`rule-${r}-${role}`, '', role, select));
      if (v === 0) {
        const connective = make('select');
        connective.append(new Option('AND', 'and'), new Option('OR', 'or'));
        connective.addEventListener('change', () => inputs.changeRule(r, { connective: connective.value }));
        row.append(labelled(`rule-${r}-connective`, `rule ${r + 1} AND or OR`, '', connective));
      }
      return select;
    });
    const weight = make('input', { type: 'number', step: 'any', min: 0, max: 1 });
    weight.addEventListener('change', () => {
      const typed = weight.value;
      inputs.changeRule(r, { weight: typed.trim() === '' ? NaN : Number(typed) }, [typed]);
    });
    row.append(labelled(`rule-${r}-weight`, `rule ${r + 1} weight`, 'weight', weight));
    const drop = make('button', { type: 'button', className: 'drop-rule', textContent: `drop rule ${r + 1}` });
    drop.addEventListener('click', () => inputs.dropRule(r));
    row.append(drop, problemLine(`rule-${r}-problem`));
    list.append(row);
  });
  rules.append(list);
  container.replaceChildren(...variables, rules);
}

// Marks the fields of `key` as holding what cannot be used, tied to the line that says why.
function markFields(fields, line, found) {
  for (const field of fields) {
    if (found) {
      field.setAttribute('aria-invalid', 'true');
      field.setAttribute('aria-describedby', line.id);
    } else {
      field.removeAttribute('aria-invalid');
      field.removeAttribute('aria-describedby');
    }
  }
}

// Options named as the sets of a variable, made anew only where the names changed.
function fillSets(select, sets) {
  const names = sets.map((set) => set.name);
  if ([...select.options].map((o) => o.text).join('\n') !== names.join('\n')) {
    select.replaceChildren(...names.map((name, s) => new Option(name, String(s))));
  }
}

// Shows each field the rule base in force, but for those in `pending`
// ({ key, message, typed }), which keep what was typed, marked, with the
// reason beside them and tied to them.
export function showRuleFields(container, relation, pending) {
  const pendingOf = (key) => pending.find((p) => p.key === key);
  const { names } = relation;
  VARIABLE_KEYS.forEach((role, v) => {
    const fieldset = container.querySelector(`fieldset[data-variable="${v}"]`);
    const values = relation.axes[role];
    fieldset.querySelector('legend').textContent =
      `${names[role]}, ${ROLE_WORDS[v]} (${values[0]} to ${values.at(-1)}): its sets`;
    fieldset.querySelector('.add-set').textContent = `add a ${names[role]} set`;
    relation.sets[role].forEach((set, s) => {
      const nameField = container.querySelector(`#set-${v}-${s}-name`);
      const corners = CORNERS.map((_, k) => container.querySelector(`#${cornerId(v, s, k)}`));
      const line = container.querySelector(`#set-${v}-${s}-problem`);
      const namePending = pendingOf(`name-${v}-${s}`);
      const setPending = pendingOf(`set-${v}-${s}`);
      if (!namePending) nameField.value = set.name;
      else if (namePending.typed) nameField.value = namePending.typed[0];
      corners.forEach((field, k) => {
        if (setPending?.typed) field.value = setPending.typed[k];
        else if (!setPending) field.value = String(cornersOf(set)[k]);
      });
      container.querySelector(`label[for="set-${v}-${s}-name"]`).textContent = `${names[role]} set ${s + 1} name`;
      corners.forEach((field, k) => {
        container.querySelector(`label[for="${field.id}"]`).textContent = `${names[role]} ${set.name} ${CORNERS[k]}`;
      });
      const drop = nameField.parentElement.parentElement.querySelector('.drop-set');
      const pickedBy = relation.rules.filter((rule) => rule.sets[role] === set).map((rule) => rule.name);
      drop.textContent = `drop ${names[role]} ${set.name}`;
      drop.disabled = pickedBy.length > 0;
      drop.title = pickedBy.length > 0 ? `${pickedBy.join(', ')} pick${pickedBy.length === 1 ? 's' : ''} it` : '';
      line.textContent = [namePending, setPending].filter(Boolean).map((p) => p.message).join('; ') +
        (setPending ? `; until it can be used, ${names[role]} ${set.name} stays ${listed(cornersOf(set))}` : '');
      markFields([nameField], line, Boolean(namePending));
      markFields(corners, line, Boolean(setPending));
    });
  });
  relation.rules.forEach((rule, r) => {
    const line = container.querySelector(`#rule-${r}-problem`);
    const found = pendingOf(`rule-${r}`);
    VARIABLE_KEYS.forEach((role) => {
      const select = container.querySelector(`#rule-${r}-${role}`);
      fillSets(select, relation.sets[role]);
      select.value = String(rule.sets[role].index);
      container.querySelector(`label[for="${select.id}"]`).textContent = `rule ${r + 1} ${names[role]}`;
      select.previousSibling.textContent = role === 'speed' ? `if ${names[role]} is`
        : role === 'distance' ? `${names[role]} is` : `then ${names[role]} is`;
    });
    container.querySelector(`#rule-${r}-connective`).value = rule.connective;
    const weight = container.querySelector(`#rule-${r}-weight`);
    weight.value = found?.typed ? found.typed[0] : String(rule.weight);
    weight.closest('.rule-editor').querySelector('.drop-rule').disabled = relation.rules.length === 1;
    line.textContent = found ? found.message : '';
    markFields([weight], line, Boolean(found));
  });
}

// -- what differs from the program's rule base --------------------------------

// A rule in words: "speed near20 AND distance near700 -> brake near4", and its weight below 1.
export function ruleWords(relation, rule) {
  const { names } = relation;
  const [first, second, out] = VARIABLE_KEYS.map((role) => `${names[role]} ${rule.sets[role].name}`);
  return `${first} ${rule.connective.toUpperCase()} ${second} \u2192 ${out}` +
         (rule.weight < 1 ? ` (weight ${rule.weight})` : '');
}

// Which of the program's rules each rule in force is (its index), or -1: a
// rule in the same words as one of the program's is that one, the first
// such not taken; one that is not, in the place of a program rule that no
// rule in force is, is that one changed.
function programOrigins(program, relation) {
  const programWords = program.rules.map((rule) => ruleWords(program, rule));
  const taken = new Set();
  const origins = relation.rules.map((rule) => {
    const j = programWords.findIndex((words, k) => !taken.has(k) && words === ruleWords(relation, rule));
    if (j >= 0) taken.add(j);
    return j;
  });
  return origins.map((j, r) => {
    if (j >= 0 || r >= program.rules.length || taken.has(r)) return j;
    taken.add(r);
    return r;
  });
}

// Each rule's colour, as an index into the charts' colours: a rule of the
// program's keeps that one's, any other takes the next unused after them.
export function colourSlots(program, relation) {
  let added = program.rules.length;
  return programOrigins(program, relation).map((j) => (j >= 0 ? j : added++));
}

// Whether `relation` is a rule base of its own, not the program's edited:
// it has another name, or a variable of another name, or none of the
// program's sets by name. The page's own edits never rename the rule base
// or its variables: such a rule base came from a file or an address.
export function ofItsOwn(program, relation) {
  if (relation.name !== program.name) return true;
  if (VARIABLE_KEYS.some((role) => relation.names[role] !== program.names[role])) return true;
  return !VARIABLE_KEYS.some((role) => program.sets[role].some((old) => relation.sets[role].some((set) => set.name === old.name)));
}

// A rule base of its own in a few words: "fan, temperature and light to
// fan, 9 rules, from fan.fis", and whether it has been changed since.
export function ownWords(relation, file, ruleBase) {
  const { names } = relation;
  const count = relation.rules.length;
  return `${relation.name}, ${names.speed} and ${names.distance} to ${names.brake}, ${count} rule${count === 1 ? '' : 's'}` +
         (file ? `, from ${file.name}${file.text === ruleBase ? '' : ', changed since'}` : '');
}

// What differs from the program's rule base, one phrase each: "distance
// near500: 260, 460, 660 instead of 300, 500, 700", "brake near6 added
// (4, 6, 8)", "rule 2 dropped", "rule 3 added (...)", "AND takes the
// product, not the minimum", "speed renamed temperature". The program's
// sets are named by the program's variables' names.
export function differences(program, relation) {
  const { names } = relation;
  const phrases = [];
  VARIABLE_KEYS.forEach((role) => {
    if (names[role] !== program.names[role]) phrases.push(`${program.names[role]} renamed ${names[role]}`);
  });
  VARIABLE_KEYS.forEach((role) => {
    const programName = program.names[role];
    const [was, now] = [program.axes[role], relation.axes[role]];
    if (was[0] !== now[0] || was.at(-1) !== now.at(-1) || was.length !== now.length) {
      phrases.push(`${names[role]} sampled ${now[0]} to ${now.at(-1)} ${now.length} times`);
    }
    const before = program.sets[role];
    const after = relation.sets[role];
    const unmatched = after.filter((set) => !before.some((old) => old.name === set.name));
    before.forEach((old) => {
      const set = after.find((s) => s.name === old.name);
      if (set) {
        if (cornersOf(set).some((x, k) => x !== cornersOf(old)[k])) {
          phrases.push(`${names[role]} ${set.name}: ${listed(cornersOf(set))} instead of ${listed(cornersOf(old))}`);
        }
        return;
      }
      // The set in its place now, unless that one is the program's: renamed.
      const renamed = unmatched.find((s) => s.index === old.index);
      if (renamed) {
        unmatched.splice(unmatched.indexOf(renamed), 1);
        phrases.push(`${programName} ${old.name} renamed ${renamed.name}` +
                     (cornersOf(renamed).some((x, k) => x !== cornersOf(old)[k]) ? ` (${listed(cornersOf(renamed))})` : ''));
      } else {
        phrases.push(`${programName} ${old.name} dropped`);
      }
    });
    for (const set of unmatched) phrases.push(`${names[role]} ${set.name} added (${listed(cornersOf(set))})`);
  });
  const origins = programOrigins(program, relation);
  program.rules.forEach((_, j) => {
    if (!origins.includes(j)) phrases.push(`rule ${j + 1} dropped`);
  });
  relation.rules.forEach((rule, r) => {
    const j = origins[r];
    const words = ruleWords(relation, rule);
    if (j < 0) phrases.push(`rule ${r + 1} added (${words})`);
    else if (words !== ruleWords(program, program.rules[j])) phrases.push(`rule ${r + 1}: ${words}`);
    else if (j !== r) phrases.push(`rule ${j + 1} is now rule ${r + 1}`);
  });
  for (const [kind, words] of Object.entries(METHOD_WORDS)) {
    const [was, now] = [program.methods[kind], relation.methods[kind]];
    if (was !== now) phrases.push(`${words.subject} ${words.verb} ${words.choices[now]}, not ${words.choices[was]}`);
  }
  return phrases;
}
