// between.js and the module's explanation of any (speed, distance) in
// Node: the grades, firing strengths, both centroids and the words, held to
// the tests' oracle; on a grid point, the rest of the page's crisp brake.
//
//   node --test test/between.test.mjs   (from the build's viewer folder)

import { test, before } from 'node:test';
import assert from 'node:assert/strict';

import { betweenLines } from '../page/between.js';
import { PAIRS, PROGRAM, host, olderRulesText, oracle, step } from './program.mjs';

let model;
let relation;
before(async () => {
  model = await host();
  relation = model.relation(model.programText);
});

const crispOf = (lines) => lines.map((line) => /^crisp \S+ (\S+) /.exec(line)?.[1]).find(Boolean) ?? 'none';

test('at every grid point asked between the grid points, the crisp brake is the grid\'s', () => {
  // Each set widened off the grid: Total_Mui has more digits than are written.
  const rules = PROGRAM.rules.map((rule) => rule.map(([low, peak, high], v) =>
    [low - 1.3 * step(v), peak + 0.3 * step(v), high + 1.7 * step(v)]));
  const made = model.edit(model.programText, (r) => r.loadOlderRules(olderRulesText(rules)));
  assert.equal(made.ok, true, made.message);
  const wide = model.relation(made.text);
  const differing = [];
  for (const s of wide.axes.speed) {
    for (const d of wide.axes.distance) {
      const [here, there] = [wide.crisp.text[wide.pairIndex(s, d)] ?? 'none', crispOf(betweenLines(wide, wide.explainAt(s, d)))];
      if (here !== there) differing.push(`(${s}, ${d}): ${here} and ${there}`);
    }
  }
  assert.deepEqual(differing, []);
});

test('a point between the grid points: its grades, both centroids, and that the program answers only grid points', () => {
  // Half a step past the pair where the most rules fire, in both inputs.
  const [s, d] = PAIRS.most.map((value, v) => value + step(v) / 2);
  const [speed, distance, brake] = PROGRAM.names;
  const expected = oracle(`(lambda x, y: {
    "rules": [[e.text(e.firing(r, x, y)), e.text(grade(r.sets[0], x)), e.text(grade(r.sets[1], y))]
              for r in e.rule_base.rules],
    "crisp": crisp_text(x, y),
    "continuous": (lambda n, last: (lambda mus: sum(w * z * m for w, z, m in mus) / sum(w * m for w, _, m in mus))(
        [(1 if k in (0, n) else 4 if k % 2 else 2, float(first) + (last - float(first)) * k / n,
          max(float(grade(r.sets[2], Fraction(float(first) + (last - float(first)) * k / n))) * float(e.firing(r, x, y))
              for r in e.rule_base.rules))
         for k in range(n + 1)]))(20000, float(e.output.last)),
    })(Fraction(${s}), Fraction(${d}))`.replace(/first/g, 'e.output.first'));
  const lines = betweenLines(relation, relation.explainAt(s, d));
  assert.equal(lines[0], `at ${speed} ${s}, ${distance} ${d}, between the grid points: the program answers only grid ` +
                         'points, so this is the rule base alone');
  expected.rules.forEach(([firing, first, second], r) => {
    assert.ok(lines[r + 1].startsWith(`rule ${r + 1} fires ${firing}: ${speed} ${first}, ${distance} ${second} (`), lines[r + 1]);
  });
  assert.equal(crispOf(lines), expected.crisp ?? 'none', lines.join('\n'));
  const samples = PROGRAM.axes[2].length;
  assert.ok(lines.some((line) => line.startsWith(`crisp ${brake} ${expected.crisp} (`) &&
                                 line.includes(`over the ${samples} ${brake} samples`)), lines.join('\n'));
  // The continuous centroid, by Simpson's rule on a grid far finer than the aggregate's kinks.
  const continuous = Number(lines.join('\n').match(/continuous \S+ ([0-9.e+-]+) /)[1]);
  assert.ok(Math.abs(continuous - expected.continuous) < 5e-5, `continuous centroid ${continuous}, ${expected.continuous}`);
});

test('a grid point asked between the grid points says the program answers it too, with the page\'s crisp brake', () => {
  const [s, d] = PAIRS.most;
  const lines = betweenLines(relation, relation.explainAt(s, d));
  assert.match(lines[0], /, a grid point: the program answers it too$/);
  assert.equal(crispOf(lines), relation.crisp.text[relation.pairIndex(s, d)]);
});
