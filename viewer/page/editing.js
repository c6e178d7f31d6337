// Another rule base in the page: a field for each point of each set, a rule
// added or dropped, what differs from the program's rule base in words, and
// the reason a set cannot be used. The page's state holds the rule base in
// force; these functions make the controls and the words, and the module
// judges every set.

const VARIABLES = ['speed', 'distance', 'brake'];
const POINTS = ['lower foot', 'peak', 'upper foot'];

// Why a set cannot be used, in words, by the module's problem code.
export function problemText(problem, variable, axis) {
  switch (problem) {
    case 1: return 'each point must be a number';
    case 2: return 'the points must be in order: lower foot, then peak, then upper foot';
    case 3: return 'of zero width: each foot must lie away from the peak';
    case 4: return `outside the ${variable} range ${axis[0]} to ${axis[axis.length - 1]}`;
    default: return 'this set cannot be used';
  }
}

const pointsOf = (rule, v) => rule.slice(v * 3, v * 3 + 3);
const listed = (points) => points.join(', ');

// What differs from the program's rule base, one phrase each: "rule 2
// distance: 260, 460, 660 instead of 300, 500, 700".
export function differences(program, rules) {
  const phrases = [];
  rules.forEach((rule, r) => {
    if (r >= program.length) {
      phrases.push(`rule ${r + 1} added (` +
                   VARIABLES.map((name, v) => `${name} ${listed(pointsOf(rule, v))}`).join('; ') + ')');
      return;
    }
    VARIABLES.forEach((name, v) => {
      const [now, was] = [pointsOf(rule, v), pointsOf(program[r], v)];
      if (now.some((point, p) => point !== was[p])) {
        phrases.push(`rule ${r + 1} ${name}: ${listed(now)} instead of ${listed(was)}`);
      }
    });
  });
  for (let r = rules.length; r < program.length; ++r) phrases.push(`rule ${r + 1} dropped`);
  return phrases;
}

// A new rule's sets: the middle of each range, half of it wide.
export function newRule(axes) {
  return VARIABLES.flatMap((name) => {
    const values = axes[name];
    const [low, high] = [values[0], values[values.length - 1]];
    return [low + (high - low) / 4, (low + high) / 2, high - (high - low) / 4];
  });
}

// The editors of every rule: a fieldset per rule with a row per variable and
// a number field per point, each field labelled "rule N speed lower foot".
// `onChange(rule, index, value)` hears a field's new value; `onDrop(rule)` a
// rule to drop. Every text is set as text, never as markup.
export function makeRuleEditors(container, rules, { onChange, onDrop }) {
  const fieldsets = rules.map((rule, r) => {
    const fieldset = document.createElement('fieldset');
    fieldset.className = 'rule-editor';
    const legend = document.createElement('legend');
    legend.textContent = `rule ${r + 1}`;
    fieldset.append(legend);
    VARIABLES.forEach((name, v) => {
      const row = document.createElement('div');
      row.className = 'set-editor';
      const heading = document.createElement('span');
      heading.className = 'set-name';
      heading.textContent = name;
      row.append(heading);
      POINTS.forEach((point, p) => {
        const id = `rule-${r + 1}-${name}-${point.replace(' ', '-')}`;
        const label = document.createElement('label');
        label.htmlFor = id;
        label.className = 'point-label';
        label.textContent = `rule ${r + 1} ${name} ${point}`;
        const field = document.createElement('input');
        Object.assign(field, { id, type: 'number', step: 'any', value: String(rule[v * 3 + p]) });
        field.dataset.rule = String(r);
        field.dataset.index = String(v * 3 + p);
        field.addEventListener('change', () => onChange(r, v * 3 + p, field.value));
        const hint = document.createElement('span');
        hint.className = 'point-hint';
        hint.setAttribute('aria-hidden', 'true');
        hint.textContent = point;
        row.append(label, hint, field);
      });
      const problem = document.createElement('span');
      problem.className = 'set-problem';
      problem.id = `rule-${r + 1}-${name}-problem`;
      problem.setAttribute('role', 'status');
      row.append(problem);
      fieldset.append(row);
    });
    const drop = document.createElement('button');
    drop.type = 'button';
    drop.textContent = `drop rule ${r + 1}`;
    drop.disabled = rules.length === 1;
    drop.addEventListener('click', () => onDrop(r));
    fieldset.append(drop);
    return fieldset;
  });
  container.replaceChildren(...fieldsets);
}

// Shows each set's problem beside its fields, or nothing where it has none.
export function showProblems(container, rules, problems, axes) {
  for (const problemLine of container.querySelectorAll('.set-problem')) problemLine.textContent = '';
  for (const field of container.querySelectorAll('input[aria-invalid]')) field.removeAttribute('aria-invalid');
  for (const { rule, variable, problem } of problems) {
    const name = VARIABLES[variable];
    const line = container.querySelector(`#rule-${rule + 1}-${name}-problem`);
    if (!line) continue;
    line.textContent = `${problemText(problem, name, axes[name])}; the last good rule base stays in force`;
    for (const field of line.parentElement.querySelectorAll('input')) field.setAttribute('aria-invalid', 'true');
  }
}
