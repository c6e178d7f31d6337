// Another rule base in fuzzybrake-view.html, tried as a user would: sets
// moved through their labelled fields, a rule added and dropped, a bad set
// refused, the address reopening the view, hostile addresses, a point
// between the grid points. The rule base, its names and grid, the edits
// typed (its own sets moved) and the values expected come from the tests'
// oracle (program.mjs), never from the page's code; the FIS file it exports
// is read by Octave's toolkit.
//
//     node --test test/
//
// with the environment of viewer.test.mjs, and OCTAVE and
// FUZZYBRAKE_EVALUATE_FIS (tests/tools/evaluate_fis.m) for the FIS check.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import {
  BROWSERS, PAGE_URL, TIMEOUT, ask, control, describe, framesPassed, keptToItself, offeredDownload, offeredFile, onlyIn,
  openPage, pageDrawn, scrollSettled, tabInFront, test,
} from './browser.mjs';
import { instantiateModule, modelOf } from '../page/model.js';
import { PAIRS, PROGRAM, movedRules, nearest, olderRulesText, oracle, peakPoint, step } from './program.mjs';

const env = process.env;

const [SPEED, DISTANCE, BRAKE] = PROGRAM.names;
const ROLE = { speed: 0, distance: 1, brake: 2 };
// The set that rule `rule` (from 1) picks of `variable` (a role), its index and its name.
const setIndex = (rule, variable) => PROGRAM.picked[rule - 1][ROLE[variable]];
const setName = (rule, variable) => PROGRAM.sets[ROLE[variable]][setIndex(rule, variable)].name;
const corners = (rules, rule, variable) => rules[rule - 1][ROLE[variable]];
// Rule 2's second-input set moved two steps down: the edit these tests type.
const MOVED = movedRules(1, 1, -2 * step(1));
// The grid point nearest to each of rule 2's moved peaks: where it alone fires most.
const AT_PEAKS = peakPoint(MOVED[1]);
// The answer and grid.csv of a rule base (its rules' triangles), as the oracle writes them.
const answerOf = (rules, point) => oracle(`e.answer(*${JSON.stringify(point)})`, rules);
function gridCsv(rules) {
  const columns = oracle('e.column_lines()', rules);
  const order = [0, 2, 4, 1, 3, 5, 6, 7].map((c) => columns[c]);
  const rows = [[...PROGRAM.names, ...PROGRAM.names.map((name) => `mu_${name}`), 'rule1_output', 'total_mui'].join(',')];
  for (let k = 0; k < order[0].length; ++k) rows.push(order.map((column) => column[k]).join(','));
  return rows.map((row) => row + '\r\n').join('');
}
// The banner's words of a set moved: its variable and name, where it is and where it was.
const movedWords = (variable, name, now, was) =>
  `${PROGRAM.names[ROLE[variable]]} ${name}: ${now.join(', ')} instead of ${was.join(', ')}`;

const MOVED_WORDS = movedWords('distance', setName(2, 'distance'), corners(MOVED, 2, 'distance'),
                                corners(PROGRAM.rules, 2, 'distance'));
const fieldName = (rule, variable, point) => `${PROGRAM.names[ROLE[variable]]} ${setName(rule, variable)} ${point}`;

async function setField(page, name, value) {
  const field = await control(page, name);
  await field.evaluate((input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, String(value));
}

async function moveSet(page, rule, variable, [lower, peak, upper]) {
  for (const [point, value] of [['lower foot', lower], ['peak', peak], ['upper foot', upper]]) {
    await setField(page, fieldName(rule, variable, point), value);
  }
}

// Where (x, grade) lies in a sets chart, from its tick labels' positions.
async function setsPoint(page, variable, [x, grade]) {
  return page.$eval(`#set-${variable}`, (chart, x, grade) => {
    const centre = (selector, label) => {
      const tick = [...chart.querySelectorAll(`${selector} text`)].find((t) => t.textContent === label);
      const box = tick.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    };
    const ticks = [...chart.querySelectorAll('.xtick text')].map((t) => t.textContent);
    const [first, last] = [ticks[0], ticks[ticks.length - 1]];
    const [x0, x1, y0, y1] = [centre('.xtick', first), centre('.xtick', last), centre('.ytick', '0'), centre('.ytick', '1')];
    return { x: x0.x + (x1.x - x0.x) * (x - Number(first)) / (Number(last) - Number(first)), y: y0.y + (y1.y - y0.y) * grade };
  }, x, grade);
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const shown = (page, selector) => page.$eval(selector, (element) => !element.hidden && element.offsetParent !== null);
const ruleLines = async (page) => (await text(page, '#why-text')).split('\n').filter((l) => /^rule \d+ fires/.test(l));

// A phone's screen.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// A tab of its own at `viewport`, the page opened afresh in it, for `use(tab)`; then back to `opened`'s page.
async function inTab(opened, viewport, use) {
  const tab = await tabInFront(opened.browser, { blank: false });
  try {
    await tab.setViewport(viewport);
    await tab.goto(PAGE_URL);
    await pageDrawn(tab);
    return await use(tab);
  } finally {
    await tab.close();
    await opened.page.bringToFront();
  }
}

for (const { name, options } of BROWSERS) {
  describe(`another rule base, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(async () => { await opened?.browser.close(); });

    test('rule 2\'s distance set moved through its fields: the answers, the banner and grid.csv follow', async () => {
      const { page } = opened;
      assert.equal(await shown(page, '#edited'), false, 'no banner with the program\'s rule base');
      await moveSet(page, 2, 'distance', corners(MOVED, 2, 'distance'));
      await ask(page, AT_PEAKS);
      assert.equal(await text(page, '#answer'), answerOf(MOVED, AT_PEAKS));
      assert.equal(await shown(page, '#edited'), true);
      assert.match(await text(page, '#edited'), /edited rule base/);
      assert.ok((await text(page, '#edited')).includes(MOVED_WORDS), MOVED_WORDS);
      assert.match(await text(page, '#answer-edited'), /edited rule base/);
      assert.equal(await offeredDownload(page, 'Download grid.csv'), gridCsv(MOVED));
    });

    test('the FIS file it offers holds the moved set, and Octave evaluates it to the oracle\'s numbers', async (t) => {
      const fis = await offeredDownload(opened.page, 'Download the rule base as fuzzybrake.fis');
      const mf = `MF${setIndex(2, 'distance') + 1}='${setName(2, 'distance')}':'trimf',[${corners(MOVED, 2, 'distance').join(' ')}]`;
      assert.ok(fis.includes(mf), mf);
      if (!env.OCTAVE) return t.skip('no Octave with its fuzzy-logic toolkit');
      const work = mkdtempSync(join(tmpdir(), 'fuzzybrake-fis-'));
      try {
        writeFileSync(join(work, 'edited.fis'), fis);
        execFileSync(env.OCTAVE, ['--no-gui', '--quiet', '--norc', env.FUZZYBRAKE_EVALUATE_FIS, 'edited.fis', 'out.txt',
                                      ...PROGRAM.axes.map((samples) => String(samples.length))],
                     { cwd: work, stdio: 'pipe' });
        const rows = readFileSync(join(work, 'out.txt'), 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
        assert.equal(rows.length, PROGRAM.axes[0].length * PROGRAM.axes[1].length);
        const brakes = PROGRAM.axes[2].length;
        // Total_Mui of the moved rule base as the oracle works it out, unrounded.
        const grid = oracle('[float(e.total_mui(x, y, z)) for x, y, z in e.grid_points()]', MOVED);
        rows.forEach(([s, d, , ...aggregated], k) => {
          aggregated.forEach((value, b) => assert.ok(Math.abs(value - grid[k * brakes + b]) < 1e-9,
                                                     `Octave at (${s}, ${d}, ${b}): ${value}, the oracle ${grid[k * brakes + b]}`));
        });
      } finally {
        rmSync(work, { recursive: true, force: true });
      }
    });

    test('a peak beyond its upper foot is refused in words, and the last good answer stays', async () => {
      const { page } = opened;
      const [low, , high] = corners(MOVED, 2, 'distance');
      const problem = `#set-1-${setIndex(2, 'distance')}-problem`;
      await setField(page, fieldName(2, 'distance', 'peak'), high + step(1));
      assert.match(await text(page, problem), /in order/);
      assert.equal(await text(page, '#answer'), answerOf(MOVED, AT_PEAKS));
      await setField(page, fieldName(2, 'distance', 'upper foot'), low - step(1));
      assert.match(await text(page, problem), /in order/);
      // A set may reach past its variable's range, as a FIS file's shoulder sets do, but not past 1e9.
      await setField(page, fieldName(2, 'speed', 'upper foot'), 2e9);
      // Only the condition that failed is named.
      const speedProblem = `#set-0-${setIndex(2, 'speed')}-problem`;
      assert.match(await text(page, speedProblem), /a corner is beyond 1e9/);
      assert.doesNotMatch(await text(page, speedProblem), /in order/);
      await setField(page, fieldName(2, 'speed', 'upper foot'), corners(MOVED, 2, 'speed')[2]);
      assert.equal(await text(page, '#answer'), answerOf(MOVED, AT_PEAKS));
      const visible = await page.$eval('main', (main) => main.innerText);
      assert.ok(!/NaN/.test(visible), 'no NaN on the page');
    });

    test('the address reopens the edited view', async () => {
      await opened.page.waitForSelector('body[data-address=written]');
      const url = opened.page.url();
      assert.match(url, /#.*model=/);
      const again = await openPage(options, undefined, url.slice(url.indexOf('#')));
      try {
        assert.equal(await text(again.page, '#answer'), answerOf(MOVED, AT_PEAKS));
        assert.equal(await again.page.$eval('#speed', (select) => select.value), String(AT_PEAKS[0]));
        assert.ok((await text(again.page, '#edited')).includes(MOVED_WORDS), MOVED_WORDS);
        assert.equal(await shown(again.page, '#address-note'), false);
      } finally {
        await again.browser.close();
      }
    });

    test('a set\'s peak dragged in the sets chart moves the set', async () => {
      const { page } = opened;
      // In the middle of the window: the banner of the edited rule base covers its top.
      await page.$eval('#set-distance', (chart) => chart.scrollIntoView({ block: 'center' }));
      await page.waitForFunction(() => document.querySelector('#set-distance .shapelayer path'), { timeout: TIMEOUT });
      // A click on rule 2's rising edge takes the set; its peak is then dragged three grid steps down.
      const [low, peak] = corners(MOVED, 2, 'distance');
      const goal = peak - 3 * step(1);
      const edge = await setsPoint(page, 'distance', [(low + peak) / 2, 0.5]);
      await page.mouse.click(edge.x, edge.y);
      const from = await setsPoint(page, 'distance', [peak, 1]);
      const to = await setsPoint(page, 'distance', [goal, 1]);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      await page.waitForFunction((id, peak) => document.getElementById(id).value !== peak, { timeout: TIMEOUT },
                                 `set-1-${setIndex(2, 'distance')}-peak`, String(peak));
      const dragged = Number(await (await control(page, fieldName(2, 'distance', 'peak'))).evaluate((f) => f.value));
      assert.ok(Math.abs(dragged - goal) <= step(1) / 2, `the peak dragged to ${dragged}`);
      const [, , high] = corners(MOVED, 2, 'distance');
      const words = movedWords('distance', setName(2, 'distance'), [low, dragged, high], corners(PROGRAM.rules, 2, 'distance'));
      assert.ok((await text(page, '#edited')).includes(words), words);
      await setField(page, fieldName(2, 'distance', 'peak'), peak);
    });

    test('while a set\'s corner is dragged, before it is let go, every view shows the rule base as the same edit typed does', async () => {
      await inTab(opened, { width: 1280, height: 800 }, async (tab) => {
        const field = (id) => tab.$eval(id, (input) => Number(input.value));
        // Distance set 2's peak to halfway to its upper foot, asked where rule 2 then fires fully.
        const set = `#set-1-${setIndex(2, 'distance')}`;
        const [peak, upper] = [await field(`${set}-peak`), await field(`${set}-upper-foot`)];
        const target = nearest(1, (peak + upper) / 2);
        await ask(tab, [nearest(0, await field(`#set-0-${setIndex(2, 'speed')}-peak`)), target,
                        nearest(2, await field(`#set-2-${setIndex(2, 'brake')}-peak`))]);
        // Every view but the tables (written in the frame after), once the address is written.
        const views = async () => {
          await tab.waitForSelector('body[data-address=written]');
          return tab.evaluate(() => {
            const ids = ['answer', 'answer-whose', 'answer-edited', 'why-text', 'between-text', 'viewer-point', 'rule-base',
                         'edited', 'difference-words', 'page-title', 'crisp-method', 'map-total-key', 'map-rule1-key'];
            return {
              texts: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])),
              banner: document.getElementById('edited').hidden,
              figures: [...document.querySelectorAll('figure')]
                .map((figure) => ['figcaption', '.sr-only'].map((part) => figure.querySelector(part).textContent).join('\n')),
              charts: [...document.querySelectorAll('.chart svg')]
                .map((svg) => svg.outerHTML.replace(/fuzzybrake-clip-\d+/g, 'clip')),
              fields: [...document.querySelectorAll('#rule-editors input, #rule-editors select')].map((f) => f.value),
              address: location.hash,
            };
          });
        };
        const program = await views();
        await tab.$eval('#set-distance', (chart) => chart.scrollIntoView({ block: 'center' }));
        const [from, to] = await Promise.all([peak, target].map((v) => setsPoint(tab, 'distance', [v, 1])));
        await tab.mouse.move(from.x, from.y);
        await tab.mouse.down();
        await tab.mouse.move(to.x, to.y, { steps: 8 });
        await framesPassed(tab, 2);
        const dragged = await views();
        await tab.mouse.up();
        const moved = await field(`#set-1-${setIndex(2, 'distance')}-peak`);
        assert.notEqual(dragged.texts.answer, program.texts.answer, 'the answer follows the drag');
        // One drag, one step to undo; then the same peak typed.
        await (await tab.waitForSelector('#undo')).click();
        assert.deepEqual(await views(), program, 'undone');
        await setField(tab, fieldName(2, 'distance', 'peak'), moved);
        const typed = await views();
        for (const key of Object.keys(typed)) assert.deepEqual(dragged[key], typed[key], `${key} during the drag`);
      });
    });

    test('a third rule added shows in the explanation, and dropped again goes', async () => {
      const { page } = opened;
      await (await page.waitForSelector('#add-rule')).click();
      assert.equal((await ruleLines(page)).length, 3);
      assert.match(await text(page, '#rule-base'), /^Three rules/);
      await (await page.waitForSelector('::-p-text(drop rule 3)')).click();
      assert.equal((await ruleLines(page)).length, 2);
    });

    test('back to the program\'s rule base gives the program\'s answer', async () => {
      const { page } = opened;
      await (await page.waitForSelector('#reset-rule-base')).click();
      await ask(page, AT_PEAKS);
      assert.equal(await text(page, '#answer'), answerOf(PROGRAM.rules, AT_PEAKS));
      assert.equal(await shown(page, '#edited'), false);
      assert.equal(await offeredDownload(page, 'Download grid.csv'), gridCsv(PROGRAM.rules));
    });

    test('a set typed field by field is judged as typed: what cannot be taken yet stays, marked, with the reason', async () => {
      const { page } = opened;
      const field = (point) => control(page, fieldName(2, 'distance', point));
      const typed = (point) => field(point).then((f) => f.evaluate((input) => input.value));
      // The reason tied to a field, as a screen reader reads it.
      const reason = (point) => field(point).then((f) => f.evaluate((input) => {
        const ids = (input.getAttribute('aria-describedby') ?? '').split(' ').filter(Boolean);
        return ids.map((id) => document.getElementById(id)?.textContent ?? '').join(' ').trim();
      }));
      const invalid = (point) => field(point).then((f) => f.evaluate((input) => input.getAttribute('aria-invalid')));
      // The set moved up past its peak, a corner at a time: its lower foot lies past the peak in force at
      // first, not yet a set, but kept as typed.
      const was = corners(PROGRAM.rules, 2, 'distance');
      const by = was[1] - was[0] + 3 * step(1);
      const rules = movedRules(1, 1, by);
      const now = corners(rules, 2, 'distance');
      await setField(page, fieldName(2, 'distance', 'lower foot'), now[0]);
      assert.equal(await typed('lower foot'), String(now[0]));
      assert.equal(await invalid('lower foot'), 'true');
      assert.match(await reason('lower foot'), /in order/);
      assert.ok((await reason('lower foot')).includes(was.join(', ')), 'the reason says what stays in force');
      await setField(page, fieldName(2, 'distance', 'peak'), now[1]);
      assert.deepEqual([await typed('lower foot'), await typed('peak')], now.slice(0, 2).map(String));
      await setField(page, fieldName(2, 'distance', 'upper foot'), now[2]);
      assert.deepEqual([await typed('lower foot'), await typed('peak'), await typed('upper foot')], now.map(String));
      assert.equal(await invalid('lower foot'), null);
      assert.equal(await reason('lower foot'), '');
      const words = movedWords('distance', setName(2, 'distance'), now, was);
      assert.ok((await text(page, '#edited')).includes(words), words);
      const point = peakPoint(rules[1]);
      await ask(page, point);
      assert.equal(await text(page, '#answer'), answerOf(rules, point));
      await (await page.waitForSelector('#reset-rule-base')).click();
    });

    test('rule 1 dropped is named as dropped, and rule 2 keeps its colour', async () => {
      const { page } = opened;
      // The colours that the distance sets chart draws with, once it is drawn again.
      const coloursAfter = async (change) => {
        const views = await page.evaluate(() => document.body.dataset.drawnViews);
        await change();
        await page.waitForFunction((views) => document.body.dataset.drawnViews !== views, { timeout: TIMEOUT }, views);
        return page.$eval('#set-distance', (chart) => [...new Set([...chart.querySelectorAll('svg *')]
          .map((mark) => getComputedStyle(mark).stroke).filter((colour) => colour.startsWith('rgb')))]);
      };
      const click = (label) => () => page.waitForSelector(`::-p-text(${label})`).then((button) => button.click());
      const both = await coloursAfter(() => ask(page, PROGRAM.axes.map((values) => values.at(-2))));
      const rule2Alone = await coloursAfter(click('drop rule 1'));
      assert.match(await text(page, '#edited-what'), /^rule 1 dropped/);
      assert.doesNotMatch(await text(page, '#edited-what'), /instead of/);
      await coloursAfter(click('back to the program\'s rule base'));
      const rule1Alone = await coloursAfter(click('drop rule 2'));
      const gone = (alone) => both.filter((colour) => !alone.includes(colour));
      assert.equal(gone(rule2Alone).length, 1, `${both} and with rule 2 alone ${rule2Alone}`);
      assert.equal(gone(rule1Alone).length, 1, `${both} and with rule 1 alone ${rule1Alone}`);
      assert.notEqual(gone(rule2Alone)[0], gone(rule1Alone)[0], 'rule 2 alone is drawn in rule 1\'s colour');
      await click('back to the program\'s rule base')();
    });

    test('a decimal typed key by key between the grid points keeps every key', async () => {
      const { page } = opened;
      const typedAt = PROGRAM.axes.slice(0, 2).map((values, v) => String(values[1] + step(v) * 0.375));
      for (const [name, typed] of [[`${SPEED} between the grid points`, typedAt[0]],
                                   [`${DISTANCE} between the grid points`, typedAt[1]]]) {
        const field = await control(page, name);
        await field.evaluate((input) => { input.value = ''; });
        await field.type(typed);
        assert.equal(await field.evaluate((input) => input.value), typed, name);
      }
      const words = `at ${SPEED} ${typedAt[0]}, ${DISTANCE} ${typedAt[1]}`;
      assert.ok((await text(page, '#between-text')).startsWith(words), words);
    });

    test('the chosen speed dragged in rule 1\'s chart asks between the grid points', async () => {
      const { page } = opened;
      // At rule 1's peaks, the speed then dragged three quarters of a grid step up.
      const point = peakPoint(PROGRAM.rules[0]);
      const goal = point[0] + 0.75 * step(0);
      await ask(page, point);
      await page.waitForFunction((drawn) => document.body.dataset.drawnPoint === drawn, { timeout: TIMEOUT }, point.join());
      await page.$eval('#why-rule-1', (chart) => chart.scrollIntoView({ block: 'center' }));
      // The speed panel is the chart's first: its first and last tick labels place a speed.
      const at = (speed) => page.$eval('#why-rule-1', (chart, speed) => {
        const ticks = [...chart.querySelectorAll('.subplot.xy .xtick text')];
        const [first, last] = [ticks[0], ticks.at(-1)].map((t) => [Number(t.textContent), t.getBoundingClientRect()]);
        const centre = ([, box]) => box.left + box.width / 2;
        const half = [...chart.querySelectorAll('.subplot.xy .ytick text')].find((t) => t.textContent === '0.5')
          .getBoundingClientRect();
        return { x: centre(first) + (centre(last) - centre(first)) * (speed - first[0]) / (last[0] - first[0]),
                 y: half.top + half.height / 2 };
      }, speed);
      const before = await page.$eval('#at-speed', (field) => field.value);
      const from = await at(point[0]);
      await page.mouse.click(from.x, from.y);
      const to = { x: from.x + (await at(goal)).x - (await at(point[0])).x, y: from.y };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      await page.waitForFunction((before) => document.getElementById('at-speed').value !== before, { timeout: TIMEOUT },
                                 before);
      const speed = Number(await page.$eval('#at-speed', (field) => field.value));
      assert.ok(Math.abs(speed - goal) < step(0) / 8, `the speed dragged to ${speed}`);
      assert.ok((await text(page, '#between-text')).startsWith(`at ${SPEED} ${speed}, ${DISTANCE} `));
      assert.equal(await text(page, '#answer'), answerOf(PROGRAM.rules, point), 'the grid query stays');
    });

    test('on a phone, a finger drags a set\'s corner and the rule viewer\'s band to where it ends, and the page does not scroll', async () => {
      await inTab(opened, PHONE, async (tab) => {
        await tab.evaluate(() => {
          window.cancelledPointers = 0;
          window.addEventListener('pointercancel', () => { window.cancelledPointers += 1; }, true);
      });
      // A finger from `from` to `to` in ten moves. The page has not scrolled where it kept its scroll (what
      // grew above the chart, the banner or the words, pushed the chart down) or where the chart `id` kept
      // its place on screen (the browser's scroll anchoring took that growth up).
      const drag = async (id, from, to) => {
        const top = () => tab.$eval(id, (chart) => [scrollY, chart.getBoundingClientRect().top]);
        const before = await top();
        await tab.touchscreen.touchStart(from.x, from.y);
        for (let step = 1; step <= 10; ++step) {
          await tab.touchscreen.touchMove(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
        }
        await tab.touchscreen.touchEnd();
        await scrollSettled(tab);
        return { before, after: await top() };
      };
      const field = (id) => tab.$eval(id, (input) => Number(input.value));
      // Distance set 2's peak, halfway to its upper foot; within two pixels and a tenth of a grid step.
      await tab.$eval('#set-distance', (chart) => chart.scrollIntoView({ block: 'center' }));
      await scrollSettled(tab);
      const [peak, upper] = [await field(`#set-1-${setIndex(2, 'distance')}-peak`), await field(`#set-1-${setIndex(2, 'distance')}-upper-foot`)];
      const target = (peak + upper) / 2;
      const [from, to, further] = await Promise.all([peak, target, target + 100].map((v) => setsPoint(tab, 'distance', [v, 1])));
      const distanceSlack = 2 * 100 / (further.x - to.x) + step(1) / 10;
      const corner = await drag('#set-distance', from, to);
      const moved = await field(`#set-1-${setIndex(2, 'distance')}-peak`);
      assert.ok(Math.abs(moved - target) <= distanceSlack, `the peak dragged to ${target} is at ${moved}`);
      const scrolled = ({ before, after }) => before.every((v, k) => Math.abs(after[k] - v) >= 1);
      assert.ok(!scrolled(corner), `the page and the sets chart moved, from ${corner.before} to ${corner.after} px`);
      // Rule 1's chosen speed, by its band, eight speeds up.
      await tab.$eval('#why-rule-1', (chart) => chart.scrollIntoView({ block: 'center' }));
      await scrollSettled(tab);
      const speedAt = (speed) => tab.$eval('#why-rule-1', (chart, speed) => {
        const centre = (label) => {
          const box = [...chart.querySelectorAll('.subplot.xy .xtick text')].find((t) => t.textContent === label)
            .getBoundingClientRect();
          return box.left + box.width / 2;
        };
        const ticks = [...chart.querySelectorAll('.subplot.xy .xtick text')].map((t) => t.textContent);
        const [first, last] = [ticks[0], ticks.at(-1)];
        const band = chart.querySelector('.chosen-band').getBoundingClientRect();
        return { x: centre(first) + (centre(last) - centre(first)) * (speed - first) / (last - first),
                 y: band.top + band.height / 2 };
      }, speed);
      const speed = Number(await tab.$eval('#speed', (select) => select.value));
      const [bandFrom, bandTo, beyond] = await Promise.all([speed, speed + 8, speed + 9].map(speedAt));
      const band = await drag('#why-rule-1', bandFrom, bandTo);
      const asked = await field('#at-speed');
      assert.ok(Math.abs(asked - (speed + 8)) <= 2 / (beyond.x - bandTo.x), `the speed dragged to ${speed + 8} is ${asked}`);
      assert.ok(!scrolled(band), `the page and rule 1's chart moved, from ${band.before} to ${band.after} px`);
      assert.equal(await tab.evaluate(() => window.cancelledPointers), 0, 'a drag taken by the browser');
      });
    });

    test('not one request outside the page, no console error, no uncaught exception', async () => {
      // A rule base of its own from the address, a rule added and dropped again.
      await keptToItself(options, async (page) => {
        for (const button of ['#add-rule', '::-p-text(drop rule 3)']) {
          const views = await page.evaluate(() => document.body.dataset.drawnViews);
          await (await page.waitForSelector(button)).click();
          await page.waitForFunction((views) => document.body.dataset.drawnViews !== views, { timeout: TIMEOUT }, views);
        }
      }, `#rules=${olderRulesText(MOVED)}`);
    });
  });
}

// A rule added and dropped again returns the page to the rule base it had:
// what the replaced charts held must go with them. Measured after the first
// cycles, which fill what is made once, and after a garbage collection.
const [WARM_UP_CYCLES, CYCLES] = [6, 12];
describe('rules added and dropped, in chromium', onlyIn('chromium', { timeout: 4 * TIMEOUT }), () => {
  let opened;
  let figures;
  before(async () => {
    opened = await openPage(BROWSERS[0].options);
    const { page } = opened;
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    // Each button let go once pressed: a handle keeps its element, and the
    // dropped rule's fields and charts with it, from the garbage collector.
    const press = async (selector) => {
      const views = await page.evaluate(() => document.body.dataset.drawnViews);
      const button = await page.waitForSelector(selector);
      await button.click();
      await button.dispose();
      await page.waitForFunction((views) => document.body.dataset.drawnViews !== views, { timeout: TIMEOUT }, views);
    };
    const cycle = async () => {
      await press('#add-rule');
      await press('::-p-text(drop rule 3)');
    };
    const measure = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const { metrics } = await session.send('Performance.getMetrics');
      const { result } = await session.send('Runtime.evaluate', { expression: 'window' });
      const { listeners } = await session.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
      const values = Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
      return { heap: values.JSHeapUsedSize, nodes: values.Nodes, listeners: values.JSEventListeners,
               resizeListeners: listeners.filter((listener) => listener.type === 'resize').length };
    };
    for (let k = 0; k < WARM_UP_CYCLES; ++k) await cycle();
    const before = await measure();
    for (let k = 0; k < CYCLES; ++k) await cycle();
    figures = { before, after: await measure() };
  });
  after(async () => { await opened?.browser.close(); });
  const growth = () => `from ${JSON.stringify(figures.before)} to ${JSON.stringify(figures.after)}`;

  test(`${CYCLES} cycles of add and drop leave the window's resize listeners as they were`, () => {
    assert.ok(figures.after.resizeListeners <= figures.before.resizeListeners, `resize listeners ${growth()}`);
  });

  // Every node and listener of the dropped rule's fields and charts goes; the
  // heap may keep what the engine compiles and the browser's own timeline of
  // the page (a bounded buffer, up to 1.8 MB over the cycles on a loaded
  // machine), far below a rule base kept each cycle (about 1 MB a cycle).
  test(`${CYCLES} cycles of add and drop leave the DOM and the heap as they were`, (context) => {
    context.diagnostic(growth());
    assert.ok(figures.after.nodes <= figures.before.nodes, `DOM nodes ${growth()}`);
    assert.ok(figures.after.listeners <= figures.before.listeners, `event listeners ${growth()}`);
    assert.ok(figures.after.heap - figures.before.heap < 250e3 * CYCLES, `heap ${growth()}`);
  });
});

// Addresses that anyone could send: none runs a script, none holds the page,
// each shows the program's rule base with one line saying the address was
// not read. Browsers refuse addresses past their own limits (Firefox's is
// 1 MB, Chromium's 2 MB) before any page sees them: the longest may be refused so.
const RULE = '12,20,28,500,700,900,2,4,6';
const HOSTILE = [
  ['a script tag', '#<script>window.pwned=1</script>'],
  ['an onerror attribute', '#point=<img src=x onerror="window.pwned=1">'],
  ['a rule of markup', '#rules=<img src=x onerror=window.pwned=1>,1,2,3,4,5,6,7,8'],
  ['a set named in markup', '#model=fuzzybrake;speed(0,40)<img%20src=x%20onerror=window.pwned=1>(12,20,28)'],
  ['a set named in markup, escaped', '#model=fuzzybrake;speed(0,40)%3Cimg%20src%3Dx%20onerror%3Dwindow.pwned%3D1%3E(12,20,28)'],
  ['a rule picking a set that is not there',
   '#model=fuzzybrake;speed(0,40)near20(12,20,28);distance(0,1000)near700(500,700,900);brake(0,10)near4(2,4,6);' +
   '1a1.1,3a1.1;min.max.prod.max.centroid'],
  ['a rule base and older rules', `#model=fuzzybrake&rules=${RULE}`],
  ['deep nesting', '#rules=' + '['.repeat(200000) + ']'.repeat(200000)],
  ['NaN', `#rules=NaN,20,28,500,700,900,2,4,6`],
  ['Infinity', `#rules=-Infinity,20,28,500,700,900,2,4,6`],
  ['a thousand rules', '#rules=' + Array(1000).fill(RULE).join(';')],
  ['a set out of order', '#rules=28,20,12,500,700,900,2,4,6'],
  ['a key twice', '#point=20,700,4&point=24,600,4'],
  ['900 KB', '#rules=' + '1,'.repeat(450000)],
  ['10 MB', '#rules=' + '1'.repeat(10 << 20), 'may be refused'],
];

describe('hostile addresses, in chromium and firefox', { timeout: 8 * TIMEOUT }, () => {
  for (const { name, options } of BROWSERS) {
    test(`in ${name}: no script, no hang, the program's rule base and one line`, async () => {
      for (const [what, fragment, mayBeRefused] of HOSTILE) {
        let opened;
        try {
          opened = await openPage(options, undefined, fragment);
        } catch (error) {
          if (mayBeRefused && /URL|URI|ERR_/i.test(String(error))) continue;
          throw new Error(`${what}: ${error.message}`);
        }
        try {
          const { page } = opened;
          assert.equal(await page.evaluate(() => window.pwned), undefined, `${what}: a script ran`);
          assert.equal(await shown(page, '#address-note'), true, `${what}: no line about the address`);
          assert.match(await text(page, '#address-note'), /could not be read .*the program's rule base is shown/);
          assert.equal(await shown(page, '#edited'), false, `${what}: an edited rule base`);
          assert.equal(await text(page, '#answer'), 'Total_Mui = 1', what);
          assert.deepEqual(opened.seen.pageErrors, [], what);
        } finally {
          await opened.browser.close();
        }
      }
    });
  }
});

// -- the field's model: named sets that rules share, the methods, FIS files, undo and redo --

const HERE = dirname(fileURLToPath(import.meta.url));
const MODULE_WASM = readFileSync(join(HERE, '..', 'rule_base.wasm'));
// A FIS file of its own: the program's variables and grid, sets of other names, twelve rules.
const OWN_FIS = join(HERE, 'stopping-table.fis');
const fisRuleCount = (text) => Number(/NumRules=(\d+)/.exec(text)[1]);
const fisSetNames = (text) => text.split(/\n\s*\n/).filter((block) => /^\[(Input|Output)\d+\]/.test(block))
  .flatMap((block) => [...block.matchAll(/^MF\d+='([^']*)'/gm)].map(([, set]) => `${/^Name='([^']*)'/m.exec(block)[1]} ${set}`));
const CORPUS = join(env.FUZZYBRAKE_ORACLE, '..', 'fuzz', 'fis-corpus');
const PROGRAM_FIS = readFileSync(env.FUZZYBRAKE_FIS, 'utf8');
// The module in Node, with the model in force as `setUp(rules)` leaves it.
async function moduleModel(setUp = () => {}) {
  const rules = modelOf(await instantiateModule(MODULE_WASM));
  setUp(rules);
  return rules;
}
// The crisp output's text at the grid pair (first, second), as model.js gives it.
function crispAt(rules, first, second) {
  const { variables } = rules.model();
  const samples = [0, 1].map((v) => rules.samples(v).values);
  const pair = samples[0].indexOf(first) * variables[1].grid.count + samples[1].indexOf(second);
  return rules.crisp().text[pair];
}
const crispShown = async (page) => (await text(page, '#why-text')).match(/crisp \S+ (\S+) \(/)?.[1] ?? null;
// The address's fragment, once the page has written it.
async function fragment(page) {
  await page.waitForSelector('body[data-address=written]');
  return page.evaluate(() => decodeURIComponent(location.hash));
}
const press = async (page, label) => (await page.waitForSelector(`::-p-text(${label})`)).click();
const answers = (page) => page.evaluate(() => ['answer', 'why-text', 'between-text', 'rule-base']
  .map((id) => document.getElementById(id).textContent));

// A file given to the page's chooser, or dropped on the page, from `work`.
async function openFile(page, path, how = 'chooser') {
  const note = await page.evaluate(() => document.body.dataset.fileNote);
  if (how === 'chooser') {
    await (await control(page, 'open a FIS file')).uploadFile(path);
  } else {
    // A large file is made in the page: its bytes would be slow to send.
    const size = statSync(path).size;
    const bytes = size > 1 << 20 ? null : [...readFileSync(path)];
    await page.evaluate((bytes, size, name) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes ? new Uint8Array(bytes) : new Uint8Array(size).fill(97)], name));
      document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes, size, path.split('/').at(-1));
  }
  await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: TIMEOUT }, note);
  return text(page, '#file-note');
}

// The program's rule base with rule 2 picking rule 1's second-input set too: two rules share a set.
const sharedSets = () => PROGRAM.picked[1].map((s, v) => (v === 1 ? PROGRAM.picked[0][1] : s));
const SHARED_RULES = PROGRAM.rules.map((rule, r) => (r === 1 ? rule.map((t, v) => (v === 1 ? PROGRAM.rules[0][1] : t)) : rule));
// The distance typed where a set's peak is asked to move: two grid steps down.
const typedPeak = (rule) => corners(PROGRAM.rules, rule, 'distance')[1] - 2 * step(1);

// One choice of each method at least, with the words the explanation then says.
const METHOD_CASES = [
  ['AND', 'product', /AND takes the product/],
  ['OR', 'probor', /OR the probabilistic sum/],
  ['implication', 'min', /implication takes the minimum/],
  ['aggregation', 'sum', /Total_Mui = \S+, their sum/],
  ['aggregation', 'probor', /Total_Mui = \S+, their probabilistic sum/],
  ['defuzzification', 'bisector', /\(the bisector of Total_Mui/],
  ['defuzzification', 'mom', /\(the mean of maximum of Total_Mui/],
  ['defuzzification', 'som', /\(the smallest of maximum of Total_Mui/],
  ['defuzzification', 'lom', /\(the largest of maximum of Total_Mui/],
];
const KIND_OF_LABEL = { AND: 'and', OR: 'or', implication: 'implication', aggregation: 'aggregation',
                        defuzzification: 'defuzzification' };

// Files the page must refuse, each made from the program's own FIS text.
function hostileFiles(work) {
  const rules = Array.from({ length: 1000 }, () => '1 1, 1 (1) : 1').join('\n');
  const files = {
    'binary.fis': Buffer.from(Array.from({ length: 4096 }, (_, k) => (k * 151 + 7) % 256)),
    'huge.fis': Buffer.alloc(10 << 20, 'a'),
    'big-number.fis': PROGRAM_FIS.replace('[12 20 28]', '[12 20 1e308]'),
    'nan.fis': PROGRAM_FIS.replace('[12 20 28]', '[12 NaN 28]'),
    'thousand-rules.fis': PROGRAM_FIS.replace(/NumRules=\d+/, 'NumRules=1000').replace(/\[Rules\][^]*$/, `[Rules]\n${rules}\n`),
    'markup.fis': PROGRAM_FIS.replace(/MF1='[^']*'/, "MF1='<img src=x onerror=window.pwned=1>'"),
    'no-such-set.fis': PROGRAM_FIS.replace(/\[Rules\]\n1 1, 1/, '[Rules]\n3 1, 1'),
  };
  return Object.entries(files).map(([name, bytes]) => {
    writeFileSync(join(work, name), bytes);
    return join(work, name);
  });
}

for (const { name, options } of BROWSERS) {
  describe(`the field's model in the page, in ${name}`, { timeout: 10 * TIMEOUT }, () => {
    let opened;
    let work;
    let programText;
    before(async () => {
      opened = await openPage(options);
      work = mkdtempSync(join(tmpdir(), 'fuzzybrake-model-'));
      programText = (await moduleModel()).addressText();
    });
    after(async () => {
      await opened?.browser.close();
      if (work) rmSync(work, { recursive: true, force: true });
    });
    const fresh = async (hash = '') => {
      const { page } = opened;
      await page.goto(`${page.url().split('#')[0]}${hash}`);
      await page.reload();
      await pageDrawn(page);
      return page;
    };

    test('the program\'s rule base shows as it is: six named sets, two rules that pick them', async () => {
      const page = await fresh();
      const names = await page.$$eval('#rule-editors input[type=text]', (fields) => fields.map((f) => f.value));
      assert.deepEqual(names, PROGRAM.sets.flatMap((sets) => sets.map((set) => set.name)));
      const picked = await page.$$eval('#rule-editors .rule-editor', (rows) => rows.map((row) =>
        [...row.querySelectorAll('select')].map((s) => s.selectedOptions[0].text)));
      const named = (r, v) => PROGRAM.sets[v][PROGRAM.picked[r][v]].name;
      assert.deepEqual(picked, PROGRAM.picked.map((_, r) => [named(r, 0), 'AND', named(r, 1), named(r, 2)]));
      assert.match(await fragment(page), /^#point=[^&]*$/, 'no rule base in the address of the program\'s');
    });

    test('a set two rules pick, moved, moves in both rules\' charts and words', async () => {
      const shared = (await moduleModel((r) => r.changeRule(1, { sets: sharedSets() }))).addressText();
      const page = await fresh(`#model=${shared}`);
      const distanceOutline = (r) => page.$eval(`#why-rule-${r} .x2y2 path[fill-opacity]`, (path) => path.getAttribute('d'));
      const before = await distanceOutline(1);
      assert.equal(await distanceOutline(2), before);
      // Moved two steps down, upper foot first so that it stays in order.
      const rules = SHARED_RULES.map((rule) => rule.map((t, v) => (v === 1 ? t.map((c) => c - 2 * step(1)) : t)));
      const [was, now] = [SHARED_RULES[0][1], rules[0][1]];
      for (const [k, point] of [[2, 'upper foot'], [1, 'peak'], [0, 'lower foot']]) {
        await setField(page, fieldName(1, 'distance', point), now[k]);
      }
      // Where both rules fire: the oracle's pair of the most rules firing, at the moved set's peak.
      const [first] = oracle(`[x for x, y in e.input_pairs() if y == ${now[1]} and all(e.firing(r, x, y) > 0 for r in e.rule_base.rules[:2])]`, rules);
      const point = [first, now[1], PROGRAM.axes[2][0]];
      await ask(page, point);
      const lines = await ruleLines(page);
      const expected = oracle(`[[e.text(e.firing(r, *${JSON.stringify(point.slice(0, 2))})), e.text(grade(r.sets[0], ${first})),
                                 e.text(grade(r.sets[1], ${now[1]}))] for r in e.rule_base.rules[:2]]`, rules);
      expected.forEach(([firing, muFirst, muSecond], r) => {
        const words = `rule ${r + 1} fires ${firing}: ${SPEED} ${muFirst}, ${DISTANCE} ${muSecond} (the grades in ` +
                      `${SPEED} ${PROGRAM.sets[0][PROGRAM.picked[r][0]].name} and ` +
                      `${DISTANCE} ${setName(1, 'distance')}`;
        assert.ok(lines[r].startsWith(words), `${lines[r]}\n${words}`);
      });
      assert.notEqual(await distanceOutline(1), before);
      assert.equal(await distanceOutline(2), await distanceOutline(1));
      const words = movedWords('distance', setName(1, 'distance'), now, was);
      assert.ok((await text(page, '#edited-what')).includes(words), words);
    });

    test('a set renamed shows in each rule\'s list and in the FIS file; a name its variable has is refused in words', async () => {
      const page = await fresh();
      await setField(page, `${DISTANCE} set 1 name`, 'far');
      assert.equal(await page.$eval('#rule-0-distance', (s) => s.selectedOptions[0].text), 'far');
      const mf = `MF1='far':'trimf',[${PROGRAM.sets[1][0].corners.join(' ')}]`;
      assert.ok((await offeredDownload(page, 'Download the rule base as fuzzybrake.fis')).includes(mf), mf);
      const answer = await text(page, '#answer');
      await setField(page, `${DISTANCE} set 2 name`, 'far');
      const field = await control(page, `${DISTANCE} set 2 name`);
      const reason = await field.evaluate((input) => document.getElementById(input.getAttribute('aria-describedby')).textContent);
      assert.equal(await field.evaluate((input) => input.getAttribute('aria-invalid')), 'true');
      assert.match(reason, /named as another of its sets/);
      assert.equal(await field.evaluate((input) => input.value), 'far', 'the field keeps what was typed');
      assert.equal(await page.$eval('#rule-1-distance', (s) => s.selectedOptions[0].text), setName(2, 'distance'));
      assert.equal(await text(page, '#answer'), answer);
      await setField(page, `${DISTANCE} set 2 name`, '<b>x</b>');
      assert.match(await text(page, '#set-1-1-problem'), /not plain/);
    });

    test('each method chosen changes the words and the crisp brake as the module computes them; back to the program clears the banner', async () => {
      const page = await fresh();
      const program = await moduleModel();
      const point = [...PAIRS.apart, PROGRAM.axes[2][0]];
      for (const [label, choice, words] of METHOD_CASES) {
        await (await control(page, label)).select(choice);
        await ask(page, point);
        const expected = crispAt(await moduleModel((rules) => rules.setMethod(KIND_OF_LABEL[label], choice)), ...PAIRS.apart);
        assert.match(`${await text(page, '#why-text')}\n${await text(page, '#rule-base')}`, words, `${label} ${choice}`);
        assert.equal(await crispShown(page), expected, `${label} ${choice}: the crisp brake`);
        assert.equal(await shown(page, '#edited'), true, `${label} ${choice}: the banner`);
        assert.match(await text(page, '#edited-what'), new RegExp(`^${label === 'defuzzification' ? 'the crisp output' : label} (takes|is)`));
        await press(page, 'back to the program\'s rule base');
        assert.equal(await shown(page, '#edited'), false, `${label} ${choice}: back to the program`);
        await ask(page, point);
        assert.equal(await crispShown(page), crispAt(program, ...PAIRS.apart));
      }
      // The point between the grid points follows the defuzzification chosen too.
      await (await control(page, 'defuzzification')).select('lom');
      await setField(page, `${SPEED} between the grid points`, PAIRS.apart[0] + step(0) / 2);
      const over = `(the largest of maximum over the ${PROGRAM.axes[2].length} ${BRAKE} samples`;
      assert.ok((await text(page, '#between-text')).includes(over), over);
      assert.match(await text(page, '#between-text'), /continuous largest of maximum \d/);
      await press(page, 'back to the program\'s rule base');
    });

    test('the program\'s own FIS file opened gives the program\'s page, after an edit or not', async () => {
      const page = await fresh();
      const before = { address: await fragment(page), answers: await answers(page) };
      const [low, peak] = PROGRAM.sets[2][0].corners;
      await setField(page, `${BRAKE} ${PROGRAM.sets[2][0].name} peak`, (low + peak) / 2);
      assert.notEqual(await fragment(page), before.address);
      assert.match(await openFile(page, env.FUZZYBRAKE_FIS), /fuzzybrake\.fis is the rule base in force/);
      assert.deepEqual({ address: await fragment(page), answers: await answers(page) }, before);
      assert.equal(await shown(page, '#edited'), false);
    });

    test('a FIS file written by Octave opens with its own names, and its answers are the module\'s', async () => {
      const page = await fresh();
      const fan = join(CORPUS, 'octave-fan');
      await openFile(page, fan);
      assert.match(await text(page, '#page-title'), /^fan: fan from temperature and light/);
      assert.match(await page.title(), /^fan:/);
      assert.match(await text(page, '#edited'), /a rule base of its own: fan, temperature and light to fan, 9 rules, from octave-fan/);
      assert.equal(await text(page, 'label[for=speed]'), 'temperature');
      const rules = await moduleModel((r) => r.loadFis(readFileSync(fan)));
      for (const [label, value] of [['temperature', 20], ['light', 500], ['fan', 5]]) {
        await (await control(page, label)).select(String(value));
      }
      assert.equal(await crispShown(page), crispAt(rules, 20, 500));
      assert.match(await text(page, '#why-text'), /rule 3 fires \S+: temperature \S+, light \S+ \(the grades in temperature cold and light bright; AND takes the smaller, times its weight 0\.5\)/);
      assert.match(await text(page, '#why-text'), /OR takes the larger/);
      assert.equal(await page.$eval('#method-defuzzification', (s) => s.value), 'mom');
    });

    test('a FIS file of other names on the program\'s grid leaves none of the program\'s names: not in the words, the charts\' axes, nor the controls\' names', async () => {
      // The fan file is sampled on the program's grid, so that no chart is drawn anew for another grid.
      const page = await fresh();
      await openFile(page, join(CORPUS, 'octave-fan'));
      await framesPassed(page);
      const left = await page.evaluate((names) => {
        const programNames = new RegExp(`\\b(${names.join('|')})\\b`, 'i');
        const found = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          // But in the comparison with the program's rule base, which names the program's.
          if (!node.parentElement.closest('script, #comparison') && programNames.test(node.data)) {
            found.push(`${node.parentElement.closest('[id]')?.id}: ${node.data.trim().slice(0, 80)}`);
          }
        }
        for (const element of document.body.querySelectorAll('[aria-label], [title]')) {
          for (const name of ['aria-label', 'title']) {
            const said = element.getAttribute(name);
            if (said && programNames.test(said)) found.push(`${name} of ${element.closest('[id]')?.id}: ${said}`);
          }
        }
        return found;
      }, PROGRAM.names);
      assert.deepEqual(left, []);
    });

    test('sets that reach past their variable\'s range are drawn within their axes, in the rule viewer and the sets charts', async () => {
      // The fan's outer sets have their feet beyond each range: cold (-16, 0, 16), bright (744, 1000, 1256).
      // Its rule 1 picks the lowest set of each variable, rule 9 the highest.
      const page = await fresh();
      await openFile(page, join(CORPUS, 'octave-fan'));
      const outside = await page.evaluate(() => {
        const SLACK = 3;
        const found = [];
        // A panel's plot area: from its bottom axis's ends to its left axis's.
        const area = (within) => {
          const [bottom, left] = ['.axis.bottom .domain', '.axis.left .domain']
            .map((selector) => within.querySelector(selector).getBoundingClientRect());
          return { left: bottom.left - SLACK, right: bottom.right + SLACK, top: left.top - SLACK, bottom: left.bottom + SLACK };
        };
        for (const svg of document.querySelectorAll('#why-rule-1 svg, #why-rule-9 svg, [data-chart^="set-"] svg')) {
          const panels = [...svg.querySelectorAll('.subplot')];
          svg.scrollIntoView({ block: 'center' });
          const areaOf = new Map((panels.length > 0 ? panels : [svg]).map((panel) => [panel, area(panel)]));
          const box = svg.getBoundingClientRect();
          const inside = (x, y) => (area) => x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
          // Every point of the chart outside its plot areas, two pixels apart: what is drawn there. A set drawn
          // past its own axes shows there, even where it reaches into the next panel.
          for (let x = Math.ceil(box.left); x < box.right; x += 2) {
            for (let y = Math.ceil(box.top); y < box.bottom; y += 2) {
              if ([...areaOf.values()].some(inside(x, y))) continue;
              const hit = document.elementFromPoint(x, y);
              // A corner's handle shows where it is, in the range or not.
              if (hit instanceof SVGPathElement && !hit.closest('.axis, .handle') && svg.contains(hit)) {
                found.push(`${svg.closest('figure').dataset.chart} at (${x - Math.round(box.left)}, ${y - Math.round(box.top)})`);
                x = box.right;
                break;
              }
            }
          }
        }
        return found;
      });
      assert.deepEqual(outside, []);
    });

    test('an exported FIS file opened again, chosen or dropped, gives the same page', async () => {
      const page = await fresh();
      await openFile(page, join(CORPUS, 'octave-fan'));
      await setField(page, 'temperature cold peak', 2);
      await (await control(page, 'aggregation')).select('probor');
      const before = { address: await fragment(page), answers: await answers(page) };
      const exported = join(work, 'exported.fis');
      writeFileSync(exported, await offeredDownload(page, 'Download the rule base as octave-fan.fis'));
      for (const how of ['chooser', 'drop']) {
        await press(page, 'back to the program\'s rule base');
        assert.match(await openFile(page, exported, how), /exported\.fis is the rule base in force/, how);
        assert.deepEqual({ address: await fragment(page), answers: await answers(page) }, before, how);
      }
    });

    // A set named in markup is no name of the program's model, but the
    // field's takes any name, as the field's tools do: that file opens in the
    // field view, which writes the name as text; it runs nothing either.
    const FIELD_TAKES = ['markup.fis'];
    test('hostile files are refused in one line each (or open in the field view), run nothing and leave the page as it was', async () => {
      const page = await fresh();
      await setField(page, fieldName(2, 'distance', 'peak'), typedPeak(2));
      const before = { address: await fragment(page), answers: await answers(page) };
      for (const path of hostileFiles(work)) {
        for (const how of ['chooser', 'drop']) {
          const file = path.split('/').at(-1);
          const what = `${file} by ${how}`;
          const note = await openFile(page, path, how);
          assert.match(note, FIELD_TAKES.includes(file) ? /^\S+\.fis is the rule base in force/ : /^\S+\.fis could not be opened: \S/, what);
          assert.ok(!note.includes('\n'), `${what}: one line`);
          assert.deepEqual({ address: await fragment(page), answers: await answers(page) }, before, what);
          assert.equal(await page.evaluate(() => window.pwned), undefined, `${what}: a script ran`);
          assert.equal(await page.$$eval('img', (images) => images.length), 0, `${what}: markup made`);
        }
      }
      assert.match(await openFile(page, join(work, 'huge.fis')), /10485760 bytes/);
    });

    test('undo and redo: three edits undone by the button and the keys, two redone, the address and the model follow', async () => {
      const page = await fresh();
      const views = [await fragment(page)];
      const model = () => page.$$eval('#rule-editors input, #rule-editors select, #methods select', (fields) =>
        fields.map((f) => f.value).join());
      const models = [await model()];
      for (const edit of [() => setField(page, fieldName(2, 'distance', 'peak'), typedPeak(2)),
                          async () => (await control(page, 'AND')).select('product'), () => page.click('#add-rule')]) {
        await edit();
        views.push(await fragment(page));
        models.push(await model());
      }
      assert.equal(new Set(views).size, 4, 'each edit has an address of its own');
      // The keys pressed with the focus on `target`: the grid's speed, or a field.
      const keys = (...held) => async (target = '#speed') => {
        await page.focus(target);
        for (const key of held) await page.keyboard.down(key);
        for (const key of held.reverse()) await page.keyboard.up(key);
      };
      const undoes = [() => press(page, 'undo'), keys('Control', 'z'), keys('Control', 'z')];
      for (let k = 3; k > 0; --k) {
        await undoes[3 - k]();
        assert.equal(await fragment(page), views[k - 1], `undone to edit ${k - 1}`);
        assert.equal(await model(), models[k - 1]);
      }
      assert.equal(await page.$eval('#undo', (button) => button.disabled), true);
      await keys('Control', 'Shift', 'Z')();
      assert.equal(await fragment(page), views[1]);
      await keys('Control', 'y')();
      assert.equal(await fragment(page), views[2]);
      assert.equal(await model(), models[2]);
      // In a text field, the keys undo its text and leave the rule base alone.
      await keys('Control', 'z')('#set-1-0-name');
      assert.equal(await fragment(page), views[2]);
      // Back to the program's is an edit of its own, and undone.
      await press(page, 'back to the program\'s rule base');
      assert.equal(await fragment(page), views[0]);
      await press(page, 'undo');
      assert.equal(await fragment(page), views[2]);
    });

    test('a FIS file of its own is said to be one once, with its file name, the explanation on the first screen, the comparison with the program\'s a click away', async () => {
      const page = await fresh();
      await openFile(page, OWN_FIS);
      const name = OWN_FIS.split('/').at(-1);
      const banner = await text(page, '#edited');
      assert.match(banner, /a rule base of its own/);
      assert.ok(banner.includes(`from ${name}`), banner);
      await page.evaluate(() => window.scrollTo(0, 0));
      const said = await page.evaluate(() => document.body.innerText);
      assert.equal(said.match(/of its own/g).length, 1, 'said once');
      assert.doesNotMatch(said, /renamed|added|dropped/);
      const why = await page.$eval('#why-text', (element) => [element.getBoundingClientRect().top, innerHeight]);
      assert.ok(why[0] < why[1], `the explanation at ${why[0]} px of a window of ${why[1]}`);
      // A click away: what differs from the program's rule base, every set of the program's and every rule more.
      await (await page.waitForSelector('::-p-text(how it differs from the program)')).click();
      const compared = await page.$eval('#comparison', (element) => element.innerText);
      for (const set of fisSetNames(PROGRAM_FIS)) assert.ok(compared.includes(set), `${set} in ${compared}`);
      const own = readFileSync(OWN_FIS, 'utf8');
      for (let r = fisRuleCount(PROGRAM_FIS) + 1; r <= fisRuleCount(own); ++r) assert.match(compared, new RegExp(`rule ${r} added`));
    });

    test('the FIS file of a rule base opened from a file is offered by that file\'s name, the program\'s by its own', async () => {
      const page = await fresh();
      await openFile(page, OWN_FIS);
      const name = OWN_FIS.split('/').at(-1);
      const offered = await offeredFile(page, `Download the rule base as ${name}`);
      assert.equal(offered.name, name);
      assert.match(offered.bytes.toString(), /Name='stopping'/);
      await press(page, 'back to the program\'s rule base');
      assert.equal((await offeredFile(page, 'Download the rule base as fuzzybrake.fis')).name, 'fuzzybrake.fis');
    });

    test('at a phone\'s width the banner keeps the words of what differs, on little of the screen', async () => {
      await inTab(opened, PHONE, async (tab) => {
        await setField(tab, fieldName(2, 'distance', 'peak'), typedPeak(2));
        // What differs, from its first words, cut short where the line ends: the words to its first number in sight.
        const banner = await tab.$eval('#edited', (element) => {
          const words = document.getElementById('edited-what').firstChild;
          const range = document.createRange();
          range.setStart(words, 0);
          range.setEnd(words, words.data.indexOf(':') + 5);
          const [seen, box] = [range.getBoundingClientRect(), element.getBoundingClientRect()];
          const inside = seen.width > 0 && seen.left >= box.left && seen.right <= box.right && seen.bottom <= box.bottom;
          return [inside ? range.toString() : '', box.height, innerHeight];
        });
        const words = `${DISTANCE} ${setName(2, 'distance')}: ${corners(PROGRAM.rules, 2, 'distance').join(', ')}`;
        assert.equal(banner[0], words.slice(0, words.indexOf(':') + 5));
        assert.ok(banner[1] <= banner[2] / 5, `the banner ${banner[1]} px high of ${banner[2]}`);
      });
    });

    test('a 5 x 5 table of rules stays legible: each rule\'s chart at its size, the viewer scrolling in a box', async () => {
      const page = await fresh();
      await openFile(page, join(CORPUS, 'table-5x5'));
      assert.equal((await ruleLines(page)).length, 25);
      const sizes = await page.evaluate(() => {
        const box = document.getElementById('why-charts');
        return { box: box.getBoundingClientRect().height, window: innerHeight, scrolls: box.scrollHeight > box.clientHeight,
                 charts: [...box.querySelectorAll('figure:not(.aggregate) svg')].map((svg) => svg.getBoundingClientRect().height) };
      });
      assert.equal(sizes.charts.length, 25);
      assert.ok(sizes.charts.every((height) => height >= 150), `rule charts ${sizes.charts}`);
      assert.ok(sizes.box <= sizes.window, `the rule viewer ${sizes.box} px in a window of ${sizes.window}`);
      assert.equal(sizes.scrolls, true);
    });

    test('not one request outside the page, no console error, no uncaught exception', async () => {
      // A FIS file opened, and the column files of its rule base offered.
      await keptToItself(options, async (page) => {
        await openFile(page, join(CORPUS, 'table-5x5'));
        const { bytes } = await offeredFile(page, 'Download the eight column files (zip)');
        assert.equal(bytes.subarray(0, 2).toString('latin1'), 'PK');
      });
    });
  });
}
