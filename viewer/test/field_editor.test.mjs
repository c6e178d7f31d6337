// The field view's editor in fuzzybrake-view.html, in both engines, driven as
// a user drives it: a set of each shape moved by its handles (the mouse, and
// a finger for a few) and by its fields, the answer `NAME = VALUE` following
// as the command-line evaluator answers the file the page saves; a variable
// added and renamed; NOT set on a rule; undo back to the file exactly; and
// the file saved read again by Octave's toolkit and by fuzzylite.
//
//     node --test test/field_editor.test.mjs
//
// with the environment of viewer.test.mjs, FUZZYBRAKE_EVAL (the evaluator),
// OCTAVE and fuzzylite on the PATH where they are to be asked.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';

import {
  BROWSERS, TIMEOUT, control, describe, framesPassed, offeredDownload, openPage, scrollSettled, test,
} from './browser.mjs';

const env = process.env;
const work = mkdtempSync(join(tmpdir(), 'fuzzybrake-field-editor-'));
after(() => rmSync(work, { recursive: true, force: true }));

// One input whose set `tried` each case gives a shape, one output; a rule
// of the set and one of the set at half weight, for NOT to be set on.
const FIXTURE = fileURLToPath(new URL('one-input-shapes.fis', import.meta.url));
// A Sugeno output of a constant, a linear function of the inputs and a formula.
const VALUES = fileURLToPath(new URL('value-outputs.fis', import.meta.url));
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// Where the query asks: off every new set's middle, so that a move of any handle moves the grade there.
const POINT = '4.5';
const SHAPES = ['trimf', 'trapmf', 'gaussmf', 'gauss2mf', 'gbellmf', 'sigmf', 'dsigmf', 'psigmf', 'pimf', 'smf', 'zmf',
                'rampmf', 'rectmf', 'cosinemf', 'concavemf', 'spikemf', 'discretemf'];
// How far a handle is dragged, in CSS pixels, and how far it may then stand from the pointer.
const DRAG = 24;
const STRAY = 1.5;
// Undos enough for the last test's edits, a drag's every move one edit.
const MOST_UNDOS = 40;

const SAVE_LABEL = 'save the rule base';
const fieldValue = (page, name) => control(page, name).then((field) => field.evaluate((f) => f.value));

// Until the page has drawn what the last event asked for.
const settled = (page) => framesPassed(page, 2);

// The answer the page writes for output `name`: the text after `NAME = `.
async function answerOf(page, name) {
  const text = await page.$eval('#field-answer', (answer) => answer.textContent);
  const found = new RegExp(`(?:^|\\s)${name} = (\\S+)`).exec(text);
  assert.ok(found, `the page answers ${name} = ...: ${text}`);
  return found[1];
}
// The page's text of a number and the evaluator's, to the digits the page writes.
function assertSameNumber(shown, exact, what) {
  const digits = shown.replace(/^-/, '').replace(/e.*$/i, '').replace('.', '').replace(/^0+/, '').length || 1;
  assert.equal(Number(shown), Number(Number(exact).toPrecision(digits)), `${what}: the page's ${shown}, the evaluator's ${exact}`);
}

// The file the page saves, and what the command-line evaluator answers of it at the point.
async function savedAndEvaluated(page) {
  const text = await offeredDownload(page, SAVE_LABEL);
  const file = join(work, 'saved.fis');
  writeFileSync(file, text);
  const sampling = await fieldValue(page, 'sampling');
  const samples = await fieldValue(page, 'samples');
  // The point as the query's fields hold it, an input's field each.
  const point = await page.$$eval('#field-inputs input', (fields) => fields.map((f) => f.value).join(' '));
  const answer = execFileSync(env.FUZZYBRAKE_EVAL, ['--sampling', sampling, '--samples', samples, file],
                              { input: `${point}\n` }).toString().trim();
  return { text, file, answer };
}

async function assertAnswerFollows(page, what, output = 'y') {
  const { answer } = await savedAndEvaluated(page);
  assertSameNumber(await answerOf(page, output), answer, what);
}

// A fixture opened afresh in the field view, the query at `point` (each input's value by its name).
async function openFixture(page, file = FIXTURE, point = { x: POINT }) {
  const drawn = await page.evaluate(() => document.body.dataset.fieldDrawn ?? '');
  await (await control(page, 'open a FIS file')).uploadFile(file);
  await page.waitForFunction((drawn) => (document.body.dataset.fieldDrawn ?? '') !== drawn &&
                               document.querySelector('#field:not([hidden]) #field-editor fieldset'), { timeout: TIMEOUT }, drawn);
  for (const [input, value] of Object.entries(point)) await typeInto(page, input, value);
}

// One edit undone, by the undo button where the view shows one, else by Ctrl+Z.
async function undoOnce(page) {
  const button = await page.evaluateHandle(() => [...document.querySelectorAll('button')]
    .find((b) => b.textContent.trim() === 'undo' && b.offsetParent !== null && !b.disabled) ?? null);
  if (button.asElement()) {
    await button.asElement().click();
  } else {
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
  }
  await settled(page);
}

// The page at `width` px, once the editor's charts are drawn anew for it.
async function atWidth(page, width) {
  const viewport = page.viewport();
  if (viewport.width === width) return;
  const drawn = await page.$eval('#field-editor svg', (svg) => svg.getAttribute('viewBox'));
  await page.setViewport({ ...viewport, width });
  await page.waitForFunction((drawn) => document.querySelector('#field-editor svg').getAttribute('viewBox') !== drawn,
                             { timeout: TIMEOUT }, drawn);
  await settled(page);
}

// Types `text` into the field labelled `name`, as a user does, and sends it with Enter.
async function typeInto(page, name, text) {
  const field = await control(page, name);
  await field.click();
  // What the field held, selected to be typed over (a triple click selects it in Chromium alone).
  await field.evaluate((f) => f.select());
  await field.type(text);
  await field.press('Enter');
  await settled(page);
}

// The handle `label` of the editor's charts, its centre on screen.
async function handleCentre(page, label) {
  const handle = await page.waitForSelector(`#field-editor g.handle[aria-label="${label}"]`, { timeout: TIMEOUT });
  await handle.evaluate((h) => h.scrollIntoView({ block: 'center' }));
  await scrollSettled(page);
  const box = await handle.evaluate((h) => { const b = h.firstChild.getBoundingClientRect(); return { x: b.x + b.width / 2, y: b.y + b.height / 2 }; });
  return box;
}

// Drags handle `label` by `dx` pixels, with the mouse or a finger; gives where it then stands.
async function drag(page, label, dx, by = 'mouse') {
  const start = await handleCentre(page, label);
  const [x, y] = [Math.round(start.x), Math.round(start.y)];
  if (by === 'mouse') {
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 4; ++i) await page.mouse.move(x + (dx * i) / 4, y);
    await page.mouse.up();
  } else {
    await page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 4; ++i) await page.touchscreen.touchMove(x + (dx * i) / 4, y);
    await page.touchscreen.touchEnd();
  }
  await settled(page);
  return { from: { x, y }, to: await handleCentre(page, label) };
}

// The parameters' fields of set `tried`, by their labels, as the page shows them.
const paramsShown = (page) => page.$$eval('#field-editor [data-role="input"][data-variable="0"] .set-editor[data-set="0"] input',
                                          (fields) => fields.slice(1).map((f) => f.value));

// What Octave's toolkit reads of a FIS file: each variable's sets, and the rules.
function octaveReads(file) {
  const script = `pkg load fuzzy-logic-toolkit; fis = readfis('${file}');
    for v = [fis.input fis.output]; printf('%s', v.name); for m = v.mf; printf(' %s:%s:%s', m.name, m.type, num2str(m.params, 17)); end; printf('\\n'); end
    for r = fis.rule; printf('%s %s %g %d\\n', num2str(r.antecedent), num2str(r.consequent), r.weight, r.connection); end`;
  return execFileSync(env.OCTAVE, ['--no-gui', '--quiet', '--norc', '--eval', script], { cwd: work }).toString()
    .trim().split('\n').map((line) => line.trim().replace(/\s+/g, ' '));
}

// What fuzzylite's command reads of a FIS file, in its own language (fll), or null without the command.
function fuzzyliteReads(file) {
  const out = join(work, 'read.fll');
  try {
    execFileSync('fuzzylite', ['-i', file, '-if', 'fis', '-o', out, '-of', 'fll', '-decimals', '17'], { stdio: 'pipe' });
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw new Error(`fuzzylite could not read the file the page saved: ${error.stderr}`);
  }
  return readFileSync(out, 'utf8');
}

for (const { name, options } of BROWSERS) {
  describe(`the field view's editor in ${name}`, { timeout: 20 * TIMEOUT }, () => {
    let opened;
    let page;
    let fileSaved;
    before(async () => {
      // Chromium takes touches where the screen has them; Firefox takes them always.
      opened = await openPage(options, name === 'chromium' ? { width: 1280, height: 900, hasTouch: true }
        : { width: 1280, height: 900 });
      page = opened.page;
      await openFixture(page);
      fileSaved = (await savedAndEvaluated(page)).text;
    });
    after(async () => { await opened?.browser.close(); });

    test('a file of one input heads its chart section by the output over its input', async () => {
      assert.equal(await page.$eval('#field-map-title', (title) => title.textContent), 'The output over its input');
    });

    test('each set\'s line stays within its variable\'s range, the ends of the axis', async () => {
      const spans = await page.$$eval('#field-editor [data-role="input"][data-variable="0"] svg', ([svg]) => {
        const ticks = [...svg.querySelectorAll('g.axis g.tick')].map((tick) => [tick.textContent.trim(), tick.getAttribute('transform')]);
        const xOf = (text) => Number(/translate\(([-\d.]+)/.exec(ticks.find(([said]) => said === text)[1])[1]);
        const lines = [...svg.querySelectorAll('g.outlines path, path.outline')].map((path) => path.getAttribute('d'))
          .filter(Boolean).map((d) => [...d.matchAll(/[ML]([-\d.]+),/g)].map((m) => Number(m[1])));
        return { from: xOf('0'), to: xOf('10'), lines: lines.map((xs) => [Math.min(...xs), Math.max(...xs)]) };
      });
      assert.ok(spans.lines.length > 0, 'the set is drawn');
      for (const [left, right] of spans.lines) {
        assert.ok(left >= spans.from - 1 && right <= spans.to + 1, `a line from ${left} to ${right}, the range from ${spans.from} to ${spans.to}`);
      }
    });

    for (const shape of SHAPES) {
      test(`a ${shape} set moved by each of its handles and by its fields, the answer following`, async () => {
        await (await control(page, 'x tried shape')).select(shape);
        await settled(page);
        await assertAnswerFollows(page, `x tried made ${shape}`);
        const labels = await page.$$eval('#field-editor [data-role="input"][data-variable="0"] g.handle', (handles) => handles
          .filter((h) => h.style.display !== 'none').map((h) => h.getAttribute('aria-label')));
        assert.ok(labels.length >= 2, `${shape} has its handles: ${labels}`);
        for (const label of labels) {
          const before = await paramsShown(page);
          const { from, to } = await drag(page, label, DRAG);
          const after = await paramsShown(page);
          assert.notDeepEqual(after, before, `${label} dragged moves the set`);
          assert.ok(Math.abs(to.x - (from.x + DRAG)) <= STRAY, `${label} stands under the pointer: ${to.x} for ${from.x + DRAG}`);
          await assertAnswerFollows(page, `${label} dragged`);
        }
        // Its fields: the first parameter typed a little lower, the last a
        // little higher (a discrete set's last grade lower), each by its label.
        const fields = await page.$$eval('#field-editor [data-role="input"][data-variable="0"] .set-editor[data-set="0"] input',
                                         (all) => all.slice(1).map((f) => f.labels[0].textContent));
        for (const [typed, by] of [[fields[0], -0.25], [fields.at(-1), shape === 'discretemf' ? -0.05 : 0.25]]) {
          // Typed as a user types it: a few decimals, not 0.30000000000000004.
          const now = String(Math.round((Number(await fieldValue(page, typed)) + by) * 1e6) / 1e6);
          await typeInto(page, typed, now);
          assert.equal(await fieldValue(page, typed), now, `${typed} typed`);
          await assertAnswerFollows(page, `${typed} typed`);
        }
      });
    }

    test('a set moved by a finger holds the page still and follows the finger, on a laptop and at a phone\'s width', async () => {
      const cases = [[1280, 'gaussmf', 'x tried centre'], [1280, 'trapmf', 'x tried right shoulder'],
                     [1280, 'discretemf', 'x tried point 2'], [390, 'gaussmf', 'x tried width'],
                     [390, 'trimf', 'x tried peak']];
      for (const [width, shape, label] of cases) {
        await atWidth(page, width);
        await (await control(page, 'x tried shape')).select(shape);
        await settled(page);
        await handleCentre(page, label);
        const scrolled = await page.evaluate(() => window.scrollY);
        const before = await paramsShown(page);
        const { from, to } = await drag(page, label, DRAG, 'touch');
        assert.equal(await page.evaluate(() => window.scrollY), scrolled, `${label}: the page held still`);
        assert.notDeepEqual(await paramsShown(page), before, `${label} moved by a finger`);
        assert.ok(Math.abs(to.x - (from.x + DRAG)) <= STRAY, `${label} stands under the finger`);
        await assertAnswerFollows(page, `${label} moved by a finger at ${width} px`);
      }
      await atWidth(page, 1280);
    });

    test('a handle moved by the arrow keys, a tenth of the axis with Shift', async () => {
      await (await control(page, 'x tried shape')).select('trimf');
      await settled(page);
      const peak = await page.waitForSelector('#field-editor g.handle[aria-label="x tried peak"]');
      await peak.evaluate((handle) => handle.focus());
      const before = Number(await fieldValue(page, 'x tried peak b'));
      await page.keyboard.press('ArrowRight');
      await settled(page);
      await page.keyboard.down('Shift');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.up('Shift');
      await settled(page);
      const after = Number(await fieldValue(page, 'x tried peak b'));
      assert.ok(Math.abs(after - (before + 0.1 - 1)) < 1e-9, `the peak from ${before} to ${after}`);
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'x tried peak',
                   'the focus stays on the handle');
      await assertAnswerFollows(page, 'the peak moved by keys');
    });

    test('a refused parameter is said beside its field, which keeps what was typed', async () => {
      await (await control(page, 'x tried shape')).select('gaussmf');
      await settled(page);
      const problem = () => page.$eval('#field-editor [data-set="0"] .set-problem', (line) => line.textContent);
      const inForce = await fieldValue(page, 'x tried width sigma');
      await typeInto(page, 'x tried width sigma', '0');
      assert.match(await problem(), /width of 0/, 'the refusal in words');
      assert.equal(await fieldValue(page, 'x tried width sigma'), '0');
      // Another edit taken: the refused field shows the rule base in force again.
      await typeInto(page, 'x tried centre c', '4.25');
      assert.equal(await problem(), '');
      assert.equal(await fieldValue(page, 'x tried width sigma'), inForce);
      await typeInto(page, 'x tried width sigma', '0');
      await typeInto(page, 'x tried width sigma', '2');
      assert.equal(await problem(), '');
      await assertAnswerFollows(page, 'the width mended');
      // A set that rules pick is not dropped; one added that none picks is.
      const press = async (label) => {
        await (await page.waitForSelector(`#field-editor button::-p-text(${label})`)).click();
        await settled(page);
      };
      await press('drop x tried');
      assert.notEqual(await problem(), '', 'the drop refused in words');
      await press('add a set to x');
      const sets = () => page.$$eval('#field-editor [data-role="input"][data-variable="0"] .set-editor[data-set]', (rows) => rows.length);
      assert.equal(await sets(), 2);
      await press('drop x set2');
      assert.equal(await sets(), 1);
    });

    test('an input added and renamed: its field in the query and its column in the rules', async () => {
      await (await page.waitForSelector('#field-editor button::-p-text(add an input)')).click();
      await settled(page);
      await typeInto(page, 'input 2 name', 'speed');
      await control(page, 'speed');
      const pick = await control(page, 'rule 1 speed');
      assert.equal(await pick.evaluate((select) => select.selectedOptions[0].textContent), 'left out');
      await typeInto(page, 'speed', '0.5');
      await assertAnswerFollows(page, 'an input added');
      // Picked by a rule, and given a new range: the answer follows each.
      await pick.select('0');
      await settled(page);
      await assertAnswerFollows(page, 'rule 1 picks the new input\'s set');
      await typeInto(page, 'speed to', '4');
      assert.equal(await fieldValue(page, 'speed to'), '4');
      await assertAnswerFollows(page, 'the new input\'s range');
    });

    test('an output renamed: the map and its save buttons name it', async () => {
      await typeInto(page, 'output 1 name', 'power');
      await settled(page);
      const labels = await page.$$eval('#field-map .save button', (buttons) => buttons.map((b) => b.getAttribute('aria-label')));
      assert.equal(labels.length, 2);
      for (const label of labels) assert.match(label, /^save power over /);
      await typeInto(page, 'output 1 name', 'y');
      await settled(page);
    });

    test('NOT set on a rule, the answer following; the file saved read again by Octave and fuzzylite', async (t) => {
      await (await control(page, 'x tried shape')).select('gbellmf');
      await settled(page);
      await drag(page, 'x tried centre', DRAG);
      await typeInto(page, 'x tried slope b', '3');
      await (await control(page, 'rule 2 NOT x')).click();
      await settled(page);
      await assertAnswerFollows(page, 'NOT set on rule 2');
      const { file } = await savedAndEvaluated(page);
      const shown = await paramsShown(page);
      if (!env.OCTAVE) t.diagnostic('no Octave with its fuzzy-logic toolkit (OCTAVE): not read by Octave');
      if (env.OCTAVE) {
        const read = octaveReads(file);
        const [set, octaveParams] = [read[0].split(':').slice(0, 2).join(':'), read[0].split(':')[2].split(' ')];
        assert.equal(set, 'x tried:gbellmf', 'Octave reads the set');
        shown.forEach((p, i) => assertSameNumber(p, octaveParams[i], `Octave's parameter ${i + 1}`));
        assert.match(read[1], /^speed /);
        assert.equal(read.at(-1).split(' ')[0], '-1', `Octave reads NOT in rule 2: ${read.at(-1)}`);
      }
      const fll = fuzzyliteReads(file);
      if (fll === null) return t.skip('no fuzzylite command');
      // fuzzylite's Bell is the centre, the width and the slope: gbellmf's c, a and b.
      const bell = /term: tried Bell (\S+) (\S+) (\S+)/.exec(fll);
      assert.ok(bell, `fuzzylite reads the set as a Bell: ${fll}`);
      [shown[2], shown[0], shown[1]].forEach((p, i) => assertSameNumber(p, bell[i + 1], `fuzzylite's Bell ${i + 1}`));
      assert.match(fll, /InputVariable: speed/);
      assert.match(fll, /rule: if x is not tried then y is low with 0\.5/);
    });

    test('a hedge set on a rule beside its NOT, the answer following; saved, the file keeps it and the editor shows it', async () => {
      const hedge = await control(page, 'rule 2 hedge x');
      const offered = await hedge.evaluate((select) => [...select.options].map((option) => option.value));
      assert.ok(offered.includes('very'), `the module's hedges offered: ${offered}`);
      await hedge.select('very');
      await settled(page);
      await assertAnswerFollows(page, 'very set on rule 2');
      // Octave's toolkit writes a hedge as the decimals of the set's number, very as .2, NOT as its sign.
      const { text } = await savedAndEvaluated(page);
      assert.match(text.slice(text.indexOf('[Rules]')).split('\n')[2], /^-1\.20*[\s,]/);
      assert.equal(await fieldValue(page, 'rule 2 hedge x'), 'very');
    });

    test('an input dropped: its field in the query and its column in the rules go with it', async () => {
      await (await page.waitForSelector('#field-editor button::-p-text(drop speed)')).click();
      await settled(page);
      const labels = await page.$$eval('#field label', (all) => all.map((label) => label.textContent.trim()));
      assert.deepEqual(labels.filter((label) => /speed/.test(label)), []);
      await assertAnswerFollows(page, 'the input dropped');
    });

    test('a drag of many moves is one step of undo', async () => {
      await openFixture(page);
      await drag(page, 'x tried centre', DRAG);
      assert.notEqual((await savedAndEvaluated(page)).text, fileSaved);
      await undoOnce(page);
      assert.equal((await savedAndEvaluated(page)).text, fileSaved);
    });

    test('undo takes every edit back, to the file exactly', async () => {
      await openFixture(page);
      await drag(page, 'x tried centre', DRAG);
      await typeInto(page, 'x tried width sigma', '2.5');
      await (await control(page, 'rule 2 NOT x')).click();
      await (await page.waitForSelector('#field-editor button::-p-text(add an input)')).click();
      await settled(page);
      await typeInto(page, 'input 2 name', 'speed');
      await (await control(page, 'x tried shape')).select('pimf');
      await settled(page);
      assert.notEqual((await savedAndEvaluated(page)).text, fileSaved);
      // Each edit undone in turn, a drag's moves and all: the file comes back, and nothing is left to undo.
      let text = null;
      for (let presses = 0; presses < MOST_UNDOS && text !== fileSaved; ++presses) {
        await undoOnce(page);
        text = (await savedAndEvaluated(page)).text;
      }
      assert.equal(text, fileSaved);
      await undoOnce(page);
      assert.equal((await savedAndEvaluated(page)).text, fileSaved, 'nothing is left to undo');
    });

    test('a value output: a constant by its handle, a linear coefficient and a formula by their fields', async () => {
      await openFixture(page, VALUES, { a: '3', b: '4' });
      await assertAnswerFollows(page, 'as opened', 'z');
      const { from, to } = await drag(page, 'z flat value', DRAG);
      assert.ok(Math.abs(to.x - (from.x + DRAG)) <= STRAY, 'the constant stands under the pointer');
      assert.notEqual(await fieldValue(page, 'z flat value'), '5');
      await assertAnswerFollows(page, 'the constant dragged', 'z');
      await typeInto(page, 'z slope b coefficient', '1.5');
      await assertAnswerFollows(page, 'a coefficient typed', 'z');
      await typeInto(page, 'a', '8');
      await typeInto(page, 'z curve formula', 'a + b / 2');
      await assertAnswerFollows(page, 'the formula typed', 'z');
      await typeInto(page, 'z curve formula', 'a +');
      const said = await page.$eval('#field-editor [data-role="output"] [data-set="2"] .set-problem', (line) => line.textContent);
      assert.notEqual(said, '', 'a formula that cannot be read is refused in words');
      assert.equal(await fieldValue(page, 'z curve formula'), 'a +');
    });

    test('the editor passes axe\'s checks, with shapes and with values', async () => {
      await page.evaluate(AXE_SOURCE);
      for (const [file, point] of [[FIXTURE, { x: POINT }], [VALUES, { a: '3', b: '4' }]]) {
        await openFixture(page, file, point);
        const violations = await page.evaluate(async () => {
          const results = await window.axe.run(document.getElementById('field-editor'), { resultTypes: ['violations'] });
          return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], file);
      }
    });
  });
}
