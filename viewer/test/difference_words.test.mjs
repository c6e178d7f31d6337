// difference.js in Node over the module's comparison (model.js): the words
// of what a rule base changes against the program's, at each pair too, held
// to the oracle's evaluation of the program's rules with one set moved and
// of the variant header's (tests/variant/braking_rules.h), and a rule base
// on another grid, which cannot be compared.
//
//   node --test test/difference_words.test.mjs   (from the build's viewer folder)

import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { changeCell, changeText, differenceWords, oneSided } from '../page/difference.js';
import { PROGRAM, SOURCE, host, movedRules, olderRulesText, oracle, step } from './program.mjs';

const VARIANT = path.join(SOURCE, 'tests', 'variant', 'braking_rules.h');
const names = Object.fromEntries(PROGRAM.roles.map((role, v) => [role, PROGRAM.names[v]]));

let model;
before(async () => { model = await host(); });

// The module's comparison with `rules` (each rule's triangles) in force.
function comparisonOf(rules) {
  const made = model.edit(model.programText, (r) => r.loadOlderRules(olderRulesText(rules)));
  assert.equal(made.ok, true, made.message);
  model.hold(made.text);
  return model.rules.comparison();
}

// The oracle's crisp brakes of `rules` and of the program's at each pair, as
// text (null where no rule fires), and the largest difference where both
// fire and are written apart.
function expectedOf(rules) {
  const program = oracle('[crisp_text(x, y) for x, y in e.input_pairs()]');
  const [edited, crisp, theirs] = [
    oracle('[crisp_text(x, y) for x, y in e.input_pairs()]', rules),
    oracle('[None if c is None else float(c) for c in (e.crisp(x, y) for x, y in e.input_pairs())]', rules),
    oracle('[None if c is None else float(c) for c in (e.crisp(x, y) for x, y in e.input_pairs())]'),
  ];
  const sizes = crisp.map((c, k) => (c !== null && theirs[k] !== null && edited[k] !== program[k] ? Math.abs(c - theirs[k]) : 0));
  const largest = oracle(`e.text(${Math.max(...sizes)})`);
  return { program, edited, largest, differing: edited.filter((t, k) => t !== program[k]).length };
}

const VARIANTS = [
  ['rule 2\'s second-input set moved two steps', () => movedRules(1, 1, -2 * step(1))],
  ['the variant header\'s rules', () => oracle(`[[[float(c) for c in t] for t in r.sets]
                                                 for r in read_header(${JSON.stringify(VARIANT)}).rules]`)],
];

for (const [what, rulesOf] of VARIANTS) {
  test(`${what}: the count, the largest change, each pair's words and cell, and where only one commands`, () => {
    const rules = rulesOf();
    const expected = expectedOf(rules);
    const comparison = comparisonOf(rules);
    assert.deepEqual([comparison.inForce.text, comparison.program.text], [expected.edited, expected.program]);
    const words = differenceWords(comparison, true, names);
    const pairs = PROGRAM.axes[0].length * PROGRAM.axes[1].length;
    assert.ok(words.startsWith(`This rule base changes the crisp ${names.brake} at ${expected.differing} of ${pairs} ` +
                               `points, by at most ${expected.largest}.`), words);
    const sides = oneSided(comparison);
    expected.edited.forEach((ours, k) => {
      const theirs = expected.program[k];
      const side = (ours === null) === (theirs === null) ? null : ours === null ? 'program' : 'in force';
      assert.equal(sides[k], side, `pair ${k}`);
      assert.equal(changeCell(comparison, k), ours === theirs ? '' : `${ours ?? 'none'} / ${theirs ?? 'none'}`, `pair ${k}`);
      const text = changeText(comparison, k, names);
      if (ours === null && theirs === null) assert.equal(text, `neither commands a ${names.brake}`);
      else if (ours === theirs) assert.equal(text, `no change: crisp ${names.brake} ${ours}`);
      else assert.equal(text, `crisp ${names.brake} ${ours ?? 'none'} here, ${theirs ?? 'none'} with the program's`);
    });
    const alone = sides.filter(Boolean).length;
    assert.equal(words.includes('where the other commands nothing'), alone > 0, words);
  });
}

test('the program\'s rule base: no change; one on another grid: no comparison, in the rule base\'s own names', async () => {
  model.hold(model.programText);
  assert.equal(differenceWords(model.rules.comparison(), false, names), 'This is the program\'s rule base: no change.');
  const tipper = readFileSync(path.join(SOURCE, 'tests', 'fuzz', 'fis-corpus', 'tipper'));
  const made = model.edit(model.programText, (r) => r.loadFis(tipper));
  assert.equal(made.ok, true, made.message);
  const relation = model.relation(made.text);
  assert.equal(model.rules.comparison(), null);
  assert.equal(differenceWords(null, true, relation.names),
               `No comparison can be made: this rule base's ${relation.names.speed} and ${relation.names.distance} grid ` +
               'is not the program\'s, and the two are compared on the same grid only.');
});
