// View and input: the rule editor, a field for each point of each set and
// a button to drop each rule, and the words of what differs from the
// program's rule base and why a set cannot be used. The page's state holds
// the rule base in force; these functions make the controls and the words,
// and the module judges every set. The variables are keyed by role (data.js)
// and named as the rule base names them.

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

const setsKept = (a, b) => VARIABLES.filter((_, v) => pointsOf(a, v).every((x, p) => x === pointsOf(b, v)[p])).length;

// Which of the program's rules each rule in force is (its index), or -1 for
// a rule added: the match in order that keeps the most sets as they were,
// and of those the one that matches the most rules. It depends on the rule
// bases alone, so that an address reopened says what the page said.
export function programOrigins(program, rules) {
  // best[i][j]: the most [sets kept, rules matched] from rule i and program rule j on.
  const best = Array.from({ length: rules.length + 1 }, () => new Array(program.length + 1).fill([0, 0]));
  const better = (a, b) => a[0] > b[0] || (a[0] === b[0] && a[1] > b[1]);
  const matched = (i, j) => [best[i + 1][j + 1][0] + setsKept(rules[i], program[j]), best[i + 1][j + 1][1] + 1];
  for (let i = rules.length - 1; i >= 0; --i) {
    for (let j = program.length - 1; j >= 0; --j) {
      best[i][j] = [matched(i, j), best[i + 1][j], best[i][j + 1]].reduce((a, b) => (better(b, a) ? b : a));
    }
  }
  const origins = [];
  for (let i = 0, j = 0; i < rules.length;) {
    if (j < program.length && !better(best[i + 1][j], matched(i, j)) && !better(best[i][j + 1], matched(i, j))) {
      origins.push(j++);
      ++i;
    } else if (j < program.length && better(best[i][j + 1], best[i + 1][j])) {
      ++j;
    } else {
      origins.push(-1);
      ++i;
    }
  }
  return origins;
}

// Each rule's colour, as an index into the charts' colours: a rule of the
// program's keeps its own, an added one takes the next unused after them.
export function colourSlots(program, rules) {
  let added = program.length;
  return programOrigins(program, rules).map((origin) => (origin >= 0 ? origin : added++));
}

// What differs from the program's rule base, one phrase each: "rule 1
// dropped", "rule 2 is now rule 1", "rule 2 distance: 260, 460, 660 instead
// of 300, 500, 700", "rule 3 added (...)". A rule in force is named by its
// place now; a dropped one by its place in the program's.
export function differences(program, rules, names) {
  const origins = programOrigins(program, rules);
  const phrases = program.flatMap((_, j) => (origins.includes(j) ? [] : [`rule ${j + 1} dropped`]));
  rules.forEach((rule, r) => {
    const origin = origins[r];
    if (origin < 0) {
      phrases.push(`rule ${r + 1} added (` +
                   VARIABLES.map((name, v) => `${names[name]} ${listed(pointsOf(rule, v))}`).join('; ') + ')');
      return;
    }
    if (origin !== r) phrases.push(`rule ${origin + 1} is now rule ${r + 1}`);
    VARIABLES.forEach((name, v) => {
      const [now, was] = [pointsOf(rule, v), pointsOf(program[origin], v)];
      if (now.some((point, p) => point !== was[p])) {
        phrases.push(`rule ${r + 1} ${names[name]}: ${listed(now)} instead of ${listed(was)}`);
      }
    });
  });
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
// `onChange(rule, variable)` hears that a field of that set has changed;
// `onDrop(rule)` a rule to drop. Every text is set as text, never as markup.
// Each word of a point stays with its field on a line of its own.
export function makeRuleEditors(container, rules, names, { onChange, onDrop }) {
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
      heading.textContent = names[name];
      row.append(heading);
      POINTS.forEach((point, p) => {
        const id = `rule-${r + 1}-${name}-${point.replace(' ', '-')}`;
        const label = document.createElement('label');
        label.htmlFor = id;
        label.className = 'point-label';
        label.textContent = `rule ${r + 1} ${names[name]} ${point}`;
        const field = document.createElement('input');
        Object.assign(field, { id, type: 'number', step: 'any', value: String(rule[v * 3 + p]) });
        field.dataset.rule = String(r);
        field.dataset.index = String(v * 3 + p);
        field.addEventListener('change', () => onChange(r, v));
        const hint = document.createElement('span');
        hint.className = 'point-hint';
        hint.setAttribute('aria-hidden', 'true');
        hint.textContent = point;
        const together = document.createElement('span');
        together.className = 'point-field';
        together.append(label, hint, field);
        row.append(together);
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

// The three points of rule `rule`'s set of `variable` as its fields hold
// them; NaN for a field left empty.
export function typedSet(container, rule, variable) {
  return POINTS.map((point) => {
    const text = container.querySelector(`#rule-${rule + 1}-${VARIABLES[variable]}-${point.replace(' ', '-')}`).value;
    return text.trim() === '' ? NaN : Number(text);
  });
}

// Shows each field the rule base in force, but for those of the sets in
// `problems` ({ rule, variable, problem }), which keep what was typed,
// marked, with the reason beside them and tied to them.
export function showRuleFields(container, inForce, problems, axes, names) {
  const pending = (r, v) => problems.find((p) => p.rule === r && p.variable === v);
  for (const field of container.querySelectorAll('input')) {
    const [r, index] = [Number(field.dataset.rule), Number(field.dataset.index)];
    if (!pending(r, Math.floor(index / 3))) field.value = String(inForce[r][index]);
  }
  inForce.forEach((rule, r) => VARIABLES.forEach((name, v) => {
    const line = container.querySelector(`#rule-${r + 1}-${name}-problem`);
    const found = pending(r, v);
    line.textContent = found ? `${problemText(found.problem, names[name], axes[name])}; until it can be used, ` +
                               `rule ${r + 1}'s ${names[name]} set stays ${listed(pointsOf(rule, v))}` : '';
    for (const field of line.parentElement.querySelectorAll('input')) {
      if (found) {
        field.setAttribute('aria-invalid', 'true');
        field.setAttribute('aria-describedby', line.id);
      } else {
        field.removeAttribute('aria-invalid');
        field.removeAttribute('aria-describedby');
      }
    }
  }));
}
