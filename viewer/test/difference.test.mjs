// What an edit changed, in fuzzybrake-view.html, and the eight column files
// of the rule base in force as one zip: the program's page, then two edits
// through the rule editor's sets and rules towards the variant rule base
// (tests/variant/braking_rules.h), the second of which makes its rules
// exactly, on the program's grid; and a FIS file on another grid, which
// cannot be compared.
// Expected values come from the tests' oracle, which evaluates the
// program's header, the variant's and the edited rule base on its own; the
// zip is opened by Python's zipfile, not by the library that made it.
//
//     node --test test/difference.test.mjs
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe } from 'node:test';
import { BROWSERS, TIMEOUT, control, keptToItself, offeredFile, openPage, test, zipEntries } from './browser.mjs';
import { PROGRAM, oracle as askOracle } from './program.mjs';

const env = process.env;
const python = env.FUZZYBRAKE_PLOT_PYTHON || 'python3';
const VARIANT_HEADER = join(env.FUZZYBRAKE_ORACLE, '..', 'variant', 'braking_rules.h');
const CORPUS = join(env.FUZZYBRAKE_ORACLE, '..', 'fuzz', 'fis-corpus');
const POINTS = ['lower foot', 'peak', 'upper foot'];
const [SPEED, DISTANCE, BRAKE] = PROGRAM.names;
const FILE_NAMES = Array.from({ length: 8 }, (_, n) => `fout${n + 1}.txt`);

const runPython = (script) => execFileSync(python, ['-c', script], { maxBuffer: 1 << 27 }).toString();

// What the oracle says of two rule bases: the program's with rule 2's
// distance set as the variant's, and the variant header's rules on the
// program's grid (which the editor keeps, whatever the variant's). For each,
// the rules' sets (nine corners a rule), the column files, and each pair's
// crisp brake of it and of the program's rule base, as a number and as text
// (null where no rule fires).
function oracleFigures() {
  const script = `
import json, sys
sys.path.insert(0, ${JSON.stringify(env.FUZZYBRAKE_ORACLE)})
from rule_base_oracle import Evaluation, Rule, RuleBase, read_header
program = read_header(${JSON.stringify(env.FUZZYBRAKE_RULE_BASE_HEADER)})
variant = read_header(${JSON.stringify(VARIANT_HEADER)})
first, second = program.rules[:2]
moved = Rule((second.sets[0], variant.rules[1].sets[1], second.sets[2]), second.set_identifiers)
p = Evaluation(program)
pairs = p.input_pairs()
theirs = [p.crisp(*pair) for pair in pairs]
def figures(rule_base):
    e = Evaluation(rule_base)
    rules = rule_base.rules
    ours = [e.crisp(*pair) for pair in pairs]
    texts = lambda crisp: [None if c is None else [float(c), e.text(c)] for c in crisp]
    return {"rules": [[float(c) for s in r.sets for c in s] for r in rules], "columns": e.column_lines(),
            "program": texts(theirs), "edited": texts(ours)}
print(json.dumps({"pairs": [list(pair) for pair in pairs],
                  "moved": figures(RuleBase(program.variables, (first, moved), program.digits)),
                  "variant": figures(RuleBase(program.variables, variant.rules, program.digits))}))`;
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

// The program's column files, as the tests' oracle writes them.
const programFiles = () => askOracle('e.column_lines()').map((lines) => lines.map((line) => line + '\n').join(''));

// The zip's eight files, each held to its expected text, the first line
// apart named; the rule base's FIS file beside them (own-file.test.mjs holds it).
function assertColumnFiles(zip, expected) {
  assert.equal(zip.name, 'fuzzybrake-columns.zip');
  const files = zipEntries(zip.bytes, python);
  assert.deepEqual(Object.keys(files), [...FILE_NAMES, 'fuzzybrake.fis']);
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

// Types the three corners of the set `name` of the variable named `variable`, lower foot first.
async function typeSet(page, variable, name, corners) {
  for (const [p, point] of POINTS.entries()) await typeInto(page, `${variable} ${name} ${point}`, corners[p]);
}

// Picks in the list a label names the option a user reads as `name`.
async function pick(page, label, name) {
  const list = await control(page, label);
  const value = await list.evaluate((select, name) => [...select.options].find((o) => o.text === name)?.value, name);
  assert.ok(value !== undefined, `"${label}" offers ${name}`);
  await list.select(value);
}

const press = async (page, label) => (await page.waitForSelector(`::-p-text(${label})`)).click();
const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const rgb = (colour) => colour.match(/\d+/g).map(Number);

let oracle;
before(() => { oracle = oracleFigures(); });

for (const { name, options } of BROWSERS) {
  describe(`what an edit changed, and the column files, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(async () => { await opened?.browser.close(); });

    test('the program\'s rule base: no change, an even map, and its zip holds its columns', async () => {
      const { page } = opened;
      assert.equal(await text(page, '#difference-words'), 'This is the program\'s rule base: no change.');
      const map = await changeMap(page);
      assert.equal(map.cells.length, oracle.pairs.length);
      const fired = map.cells.filter((_, k) => oracle.moved.program[k] !== null);
      assert.equal(new Set(fired).size, 1, 'every cell where a brake is commanded in the colour of no change');
      assert.deepEqual([map.filled, map.open], [[], []]);
      assertColumnFiles(await offeredFile(page, 'Download the eight column files (zip)'), programFiles());
    });

    // Rule 2's second-input set, which no other rule of the program picks.
    const rule2Distance = PROGRAM.sets[1][PROGRAM.picked[1][1]].name;
    const moveRule2Distance = (page, rules) => typeSet(page, DISTANCE, rule2Distance, rules[1].slice(3, 6));
    // Each edit from where the one before left the page; each makes its
    // rule base whole, so that it holds on its own too.
    const EDITS = [
      {
        name: `rule 2's ${DISTANCE} set typed to the variant's`, figures: 'moved',
        make: moveRule2Distance,
      },
      {
        name: 'the variant\'s whole rule base built in the editor (its third rule and three sets, its speed set past ' +
              'the range, rule 2\'s distance set moved) is the variant header\'s rules exactly',
        figures: 'variant', oneSided: true,
        make: async (page, rules) => {
          await moveRule2Distance(page, rules);
          for (const [v, variable] of PROGRAM.names.entries()) {
            await press(page, `add a ${variable} set`);
            await typeSet(page, variable, 'new1', rules[2].slice(3 * v, 3 * v + 3));
          }
          await (await page.waitForSelector('#add-rule')).click();
          for (const variable of PROGRAM.names) await pick(page, `rule 3 ${variable}`, 'new1');
          assert.deepEqual(await page.$$eval('#rule-editors [aria-invalid]', (fields) => fields.map((f) => f.id)), [],
                           'every set typed is taken');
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
        // The words of the change are difference_words.test.mjs's: here, that the page shows them.
        assert.match(await text(page, '#difference-words'), /^This rule base changes /);

        const map = await changeMap(page);
        assert.equal(map.cells.length, oracle.pairs.length);
        const bothFire = (k) => figures.program[k] !== null && figures.edited[k] !== null;
        const unchanged = map.cells.filter((_, k) => bothFire(k) && !both.includes(k));
        assert.equal(new Set(unchanged).size, 1, 'the cells of no change share one colour');
        const changed = map.cells.filter((fill, k) => bothFire(k) && fill !== unchanged[0]);
        assert.equal(changed.length, both.length, 'a cell of another colour for each change');
        // Redder than no change for more brake, bluer for less: the scale's
        // middle is itself a shade off grey, and a small change lies near it.
        const redness = (fill) => { const [red, , blue] = rgb(fill); return red - blue; };
        for (const k of both) {
          const more = figures.edited[k][0] > figures.program[k][0];
          assert.equal(redness(map.cells[k]) > redness(unchanged[0]), more,
                       `pair ${oracle.pairs[k]}: ${map.cells[k]} for ${more ? 'more' : 'less'} brake, ${unchanged[0]} for none`);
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
                     `${SPEED} ${s}, ${DISTANCE} ${d}: crisp ${BRAKE} ${figures.edited[at][1]} here, ` +
                     `${figures.program[at][1]} with the program's`);

        assertColumnFiles(await offeredFile(page, 'Download the eight column files (zip)'),
                          figures.columns.map((lines) => lines.map((line) => line + '\n').join('')));
      });
    }

    test('a FIS file on another grid: the words say that no comparison can be made, and the map is grey', async () => {
      const { page } = opened;
      const note = await page.evaluate(() => document.body.dataset.fileNote);
      // Service and food from 0 to 10: not the program's speed and distance grid.
      await (await control(page, 'open a FIS file')).uploadFile(join(CORPUS, 'tipper'));
      await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: TIMEOUT }, note);
      assert.equal(await text(page, '#difference-words'),
                   'No comparison can be made: this rule base\'s service and food grid is not the program\'s, ' +
                   'and the two are compared on the same grid only.');
      const map = await changeMap(page);
      assert.equal(new Set(map.cells).size, 1, 'one colour over the map');
      assert.deepEqual([map.filled, map.open], [[], []]);
    });

    test('no script or console error, no request outside the page, the download under the page\'s policy included', async () => {
      // The column files offered, then a FIS file on another grid opened.
      await keptToItself(options, async (page) => {
        const { bytes } = await offeredFile(page, 'Download the eight column files (zip)');
        assert.equal(bytes.subarray(0, 2).toString('latin1'), 'PK');
        const note = await page.evaluate(() => document.body.dataset.fileNote);
        await (await control(page, 'open a FIS file')).uploadFile(join(CORPUS, 'tipper'));
        await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: TIMEOUT }, note);
      });
    });
  });
}
