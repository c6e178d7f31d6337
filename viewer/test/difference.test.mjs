// What an edit changed, in fuzzybrake-view.html, and the eight column files
// of the rule base in force as one zip: the program's page, then two edits
// through the rule editor's fields towards the variant rule base
// (tests/variant/braking_rules.h). Expected values come from the tests'
// oracle, which evaluates the program's header and each edited rule base on
// its own; the zip is opened by Python's zipfile, not by the library that
// made it.
//
//     node --test test/difference.test.mjs
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test as nodeTest } from 'node:test';
import { BROWSERS, TIMEOUT, control, offeredFile, openPage, test, zipEntries } from './browser.mjs';
import { differenceWords } from '../page/difference.js';

const env = process.env;
const python = env.FUZZYBRAKE_PLOT_PYTHON || 'python3';
const VARIANT_HEADER = join(env.FUZZYBRAKE_ORACLE, '..', 'variant', 'braking_rules.h');
const COLUMN_NAMES = ['speed', 'mu_speed', 'distance', 'mu_distance', 'brake', 'mu_brake', 'rule1_output', 'total_mui'];
const POINTS = ['lower foot', 'peak', 'upper foot'];
const FILE_NAMES = Array.from({ length: 8 }, (_, n) => `fout${n + 1}.txt`);

const runPython = (script) => execFileSync(python, ['-c', script], { maxBuffer: 1 << 27 }).toString();

// What the oracle says of two edits of the program's rule base: rule 2's
// distance set as the variant's; and then rule 2 dropped for the variant's
// third rule, its speed set cut at the speed range's end (the page takes no
// set past a range). For each, the rules, the column files, and each pair's
// crisp brake of it and of the program's rule base, as a number and as text
// (null where no rule fires); and the largest difference where both fire,
// as text.
function oracleFigures() {
  const script = `
import json, sys
sys.path.insert(0, ${JSON.stringify(env.FUZZYBRAKE_ORACLE)})
from rule_base_oracle import Evaluation, Rule, RuleBase, read_header
program = read_header(${JSON.stringify(env.FUZZYBRAKE_RULE_BASE_HEADER)})
variant = read_header(${JSON.stringify(VARIANT_HEADER)})
first, second = program.rules[:2]
moved = Rule((second.sets[0], variant.rules[1].sets[1], second.sets[2]), second.set_identifiers)
third = variant.rules[2]
end = program.variables[0].last
cut = Rule(((third.sets[0][0], third.sets[0][1], min(third.sets[0][2], end)),) + third.sets[1:], third.set_identifiers)
p = Evaluation(program)
pairs = p.input_pairs()
theirs = [p.crisp(*pair) for pair in pairs]
def figures(rules):
    e = Evaluation(RuleBase(program.variables, rules, program.digits))
    ours = [e.crisp(*pair) for pair in pairs]
    both = [abs(a - b) for a, b in zip(ours, theirs) if a is not None and b is not None and e.text(a) != e.text(b)]
    texts = lambda crisp: [None if c is None else [float(c), e.text(c)] for c in crisp]
    return {"rules": [[float(c) for s in r.sets for c in s] for r in rules], "columns": e.column_lines(),
            "program": texts(theirs), "edited": texts(ours), "largestText": e.text(max(both, default=0))}
print(json.dumps({"pairs": [list(pair) for pair in pairs], "moved": figures((first, moved)),
                  "swapped": figures((first, cut))}))`;
  return JSON.parse(runPython(script));
}

// Where the two crisp brakes differ: both command one, written apart, or
// only one does.
function differences({ program, edited }) {
  const both = [];
  const oneSided = [];
  program.forEach((p, k) => {
    const v = edited[k];
    if (p === null && v === null) return;
    if (p === null || v === null) {
      oneSided.push(k);
      return;
    }
    if (p[1] !== v[1]) both.push(k);
  });
  return { both, oneSided };
}

// The golden columns of the program's rule base, each as a file's bytes.
function goldenFiles() {
  const [header, ...rows] = readFileSync(join(env.FUZZYBRAKE_ORACLE, '..', 'golden', 'columns.txt'), 'utf8')
    .trim().split('\n');
  const names = header.split(' ');
  const cells = rows.map((row) => row.split(' '));
  return COLUMN_NAMES.map((name) => cells.map((row) => row[names.indexOf(name)] + '\n').join(''));
}

// The zip's eight files, each held to its expected text; the first line apart named.
function assertColumnFiles(zip, expected) {
  assert.equal(zip.name, 'fuzzybrake-columns.zip');
  const files = zipEntries(zip.bytes, python);
  assert.deepEqual(Object.keys(files), FILE_NAMES);
  FILE_NAMES.forEach((name, n) => {
    const [got, due] = [files[name].toString('latin1'), expected[n]];
    if (got === due) return;
    const [gotLines, dueLines] = [got.split('\n'), due.split('\n')];
    const line = gotLines.findIndex((text, i) => text !== dueLines[i]);
    assert.fail(`${name}, line ${line + 1}: ${JSON.stringify(gotLines[line])} where ` +
                `${JSON.stringify(dueLines[line])} is due`);
  });
}

// Types into the field a label names as a user does, and commits it with
// Enter (Firefox driven by WebDriver BiDi sends no change for a Tab away).
async function typeInto(page, name, value) {
  const field = await control(page, name);
  // What it holds selected, so that the typing replaces it.
  await field.evaluate((input) => { input.focus(); input.select(); });
  await page.keyboard.type(String(value));
  await page.keyboard.press('Enter');
}

// The change map's cells and marks: each cell's fill in pair order, and the
// pairs of the cells under the filled and the open marks.
const changeMap = (page) => page.$eval('#map-difference svg', (svg) => {
  const rects = [...svg.querySelector('g:not(.axis):not(.marks)').children];
  const boxes = rects.map((rect) => rect.getBoundingClientRect());
  const under = (mark) => {
    const box = mark.getBoundingClientRect();
    const [x, y] = [box.left + box.width / 2, box.top + box.height / 2];
    return boxes.findIndex((cell) => x > cell.left && x < cell.right && y > cell.top && y < cell.bottom);
  };
  const marks = (kind) => [...svg.querySelectorAll(`.marks .${kind}`)].map(under).sort((a, b) => a - b);
  return { cells: rects.map((rect) => rect.getAttribute('fill')), filled: marks('filled'), open: marks('open') };
});

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const rgb = (colour) => colour.match(/\d+/g).map(Number);

let oracle;
before(() => { oracle = oracleFigures(); });

for (const { name, options } of BROWSERS) {
  describe(`what an edit changed, and the column files, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(async () => { await opened?.browser.close(); });

    test('the program\'s rule base: no change, an even map, and its zip holds the golden columns', async () => {
      const { page } = opened;
      assert.equal(await text(page, '#difference-words'), 'This is the program\'s rule base: no change.');
      const map = await changeMap(page);
      assert.equal(map.cells.length, oracle.pairs.length);
      const fired = map.cells.filter((_, k) => oracle.moved.program[k] !== null);
      assert.equal(new Set(fired).size, 1, 'every cell where a brake is commanded in the colour of no change');
      assert.deepEqual([map.filled, map.open], [[], []]);
      assertColumnFiles(await offeredFile(page, 'Download the eight column files (zip)'), goldenFiles());
    });

    // Each edit from where the one before left the page.
    const EDITS = [
      {
        name: 'rule 2\'s distance set typed to the variant\'s', figures: 'moved',
        make: async (page, rules) => {
          for (const [p, point] of POINTS.entries()) await typeInto(page, `rule 2 distance ${point}`, rules[1][3 + p]);
        },
      },
      {
        name: 'rule 2 dropped for the variant\'s third rule', figures: 'swapped', oneSided: true,
        make: async (page, rules) => {
          await (await page.waitForSelector('#add-rule')).click();
          for (const [v, variable] of ['speed', 'distance', 'brake'].entries()) {
            for (const [p, point] of POINTS.entries()) {
              await typeInto(page, `rule 3 ${variable} ${point}`, rules[1][v * 3 + p]);
            }
          }
          await (await page.waitForSelector('::-p-text(drop rule 2)')).click();
        },
      },
    ];
    for (const edit of EDITS) {
      test(`${edit.name}: the words, the map and its readout give the change, and the zip its files`, async () => {
        const { page } = opened;
        const figures = oracle[edit.figures];
        await edit.make(page, figures.rules);
        const { both, oneSided } = differences(figures);
        assert.ok(both.length > 0, 'the edit changes the crisp brake somewhere');
        if (edit.oneSided) assert.ok(oneSided.length > 0, 'somewhere only one of the two commands a brake');
        const words = await text(page, '#difference-words');
        assert.ok(words.startsWith(`This rule base changes the crisp brake at ${both.length + oneSided.length} of ` +
                                   `${oracle.pairs.length} points, by at most ${figures.largestText}.`), words);

        const map = await changeMap(page);
        assert.equal(map.cells.length, oracle.pairs.length);
        const bothFire = (k) => figures.program[k] !== null && figures.edited[k] !== null;
        const unchanged = map.cells.filter((_, k) => bothFire(k) && !both.includes(k));
        assert.equal(new Set(unchanged).size, 1, 'the cells of no change share one colour');
        const changed = map.cells.filter((fill, k) => bothFire(k) && fill !== unchanged[0]);
        assert.equal(changed.length, both.length, 'a cell of another colour for each change');
        // Red for more brake, blue for less.
        for (const k of both) {
          const [red, , blue] = rgb(map.cells[k]);
          const more = figures.edited[k][0] > figures.program[k][0];
          assert.equal(red > blue, more, `pair ${oracle.pairs[k]}: ${map.cells[k]} for ${more ? 'more' : 'less'} brake`);
        }
        // A filled dot where only the edited rule base commands a brake, an open one where only the program's does.
        assert.deepEqual(map.filled, oneSided.filter((k) => figures.edited[k] !== null));
        assert.deepEqual(map.open, oneSided.filter((k) => figures.program[k] !== null));

        // The pointer over the largest change reads both brakes there.
        const size = (k) => Math.abs(figures.edited[k][0] - figures.program[k][0]);
        const at = both.reduce((best, k) => (size(k) > size(best) ? k : best));
        await page.$eval('#map-difference', (chart) => chart.scrollIntoView({ block: 'center' }));
        const centre = await page.$eval('#map-difference svg', (svg, k) => {
          const box = svg.querySelector('g:not(.axis):not(.marks)').children[k].getBoundingClientRect();
          return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
        }, at);
        await page.mouse.move(centre.x, centre.y);
        const [s, d] = oracle.pairs[at];
        await page.waitForFunction(() => !document.querySelector('#map-difference .tip').hidden, { timeout: TIMEOUT });
        assert.equal(await text(page, '#map-difference .tip'),
                     `speed ${s}, distance ${d}: crisp brake ${figures.edited[at][1]} here, ` +
                     `${figures.program[at][1]} with the program's`);

        assertColumnFiles(await offeredFile(page, 'Download the eight column files (zip)'),
                          figures.columns.map((lines) => lines.map((line) => line + '\n').join('')));
      });
    }

    test('no script or console error on the way, the downloads under the page\'s policy included', () => {
      assert.deepEqual([opened.seen.pageErrors, opened.seen.consoleErrors], [[], []]);
    });
  });
}

nodeTest('where the grids differ, the words say that no comparison can be made', () => {
  const names = { speed: 'speed', distance: 'distance', brake: 'brake' };
  assert.match(differenceWords(null, true, names), /^No comparison can be made: .* not the program's/);
});
