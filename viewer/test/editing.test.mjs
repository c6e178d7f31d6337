// Another rule base in fuzzybrake-view.html, tried as a user would: sets
// moved through their labelled fields, a rule added and dropped, a bad set
// refused, the address reopening the view, hostile addresses, a point
// between the grid points. Expected values come from the evaluation below,
// written here from the definitions (triangles, min, product, max), never
// from the page's code; the FIS file it exports is read by Octave's toolkit.
//
//     node --test test/
//
// with the environment of viewer.test.mjs, and OCTAVE and
// FUZZYBRAKE_EVALUATE_FIS (tests/tools/evaluate_fis.m) for the FIS check.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe } from 'node:test';
import {
  BROWSERS, TIMEOUT, ask, control, offeredDownload, openPage, pageDrawn, tabInFront, test,
} from './browser.mjs';

const env = process.env;

// The program's rule base, and rule 2's distance set moved to (260, 460, 660).
const PROGRAM_RULES = [
  [[12, 20, 28], [500, 700, 900], [2, 4, 6]],
  [[20, 28, 36], [300, 500, 700], [3, 5, 7]],
];
const MOVED = [PROGRAM_RULES[0], [[20, 28, 36], [260, 460, 660], [3, 5, 7]]];
const SPEEDS = Array.from({ length: 11 }, (_, k) => 4 * k);
const DISTANCES = Array.from({ length: 51 }, (_, k) => 20 * k);
const BRAKES = Array.from({ length: 11 }, (_, k) => k);

function grade([lower, peak, upper], x) {
  if (x >= lower && x <= peak) return 1 - (peak - x) / (peak - lower);
  if (x >= peak && x <= upper) return 1 - (x - peak) / (upper - peak);
  return 0;
}
const output = ([speed, distance, brake], s, d, b) => grade(brake, b) * Math.min(grade(speed, s), grade(distance, d));
const totalMui = (rules, s, d, b) => Math.max(...rules.map((rule) => output(rule, s, d, b)));

// printf's %g: six significant digits, trailing zeros dropped (every value here is 0 to 1000).
const general = (value) => String(Number(value.toPrecision(6)));

// grid.csv of a rule base: the coordinates, rule 1's grades and output, Total_Mui.
function gridCsv(rules) {
  const rows = ['speed,distance,brake,mu_speed,mu_distance,mu_brake,rule1_output,total_mui'];
  const [speedSet, distanceSet, brakeSet] = rules[0];
  for (const s of SPEEDS) {
    for (const d of DISTANCES) {
      for (const b of BRAKES) {
        rows.push([s, d, b, grade(speedSet, s), grade(distanceSet, d), grade(brakeSet, b), output(rules[0], s, d, b),
                   totalMui(rules, s, d, b)].map(general).join(','));
      }
    }
  }
  return rows.map((row) => row + '\r\n').join('');
}

// Rule 2's brake set between the brake samples 9 and 10: it fires, and meets no sample.
const NO_SAMPLE_RULES = '28.9,30.8,32.2,583,646,651,0.045,0.175,10;0,19.952,26.054,287,322.1,815.6,9.273,9.663,9.893';

// Two rules over most of each range, their corners off the grid.
const WIDE_RULES = '0,17,40,0,333,1000,0,3.3,10;3,23,39,100,555,990,1,6.7,9.9';

const fieldName = (rule, variable, point) => `rule ${rule} ${variable} ${point}`;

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

for (const { name, options } of BROWSERS) {
  describe(`another rule base, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(async () => { await opened?.browser.close(); });

    test('rule 2\'s distance set moved through its fields: the answers, the banner and grid.csv follow', async () => {
      const { page } = opened;
      assert.equal(await shown(page, '#edited'), false, 'no banner with the program\'s rule base');
      await moveSet(page, 2, 'distance', [260, 460, 660]);
      await ask(page, [28, 460, 5]);
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1');
      assert.equal(await shown(page, '#edited'), true);
      assert.match(await text(page, '#edited'), /edited rule base/);
      assert.match(await text(page, '#edited'), /rule 2 distance: 260, 460, 660 instead of 300, 500, 700/);
      assert.match(await text(page, '#answer-edited'), /edited rule base/);
      assert.equal(await offeredDownload(page, 'Download grid.csv'), gridCsv(MOVED));
    });

    test('the FIS file it offers holds the moved set, and Octave evaluates it to the page\'s numbers', async (t) => {
      const fis = await offeredDownload(opened.page, 'Download the rule base as fuzzybrake.fis');
      assert.match(fis, /MF2='near460':'trimf',\[260 460 660\]/);
      if (!env.OCTAVE) return t.skip('no Octave with its fuzzy-logic toolkit');
      const work = mkdtempSync(join(tmpdir(), 'fuzzybrake-fis-'));
      try {
        writeFileSync(join(work, 'edited.fis'), fis);
        execFileSync(env.OCTAVE, ['--no-gui', '--quiet', '--norc', env.FUZZYBRAKE_EVALUATE_FIS, 'edited.fis', 'out.txt'],
                     { cwd: work, stdio: 'pipe' });
        const rows = readFileSync(join(work, 'out.txt'), 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
        assert.equal(rows.length, SPEEDS.length * DISTANCES.length);
        const grid = gridCsv(MOVED).split('\r\n').slice(1, -1).map((row) => Number(row.split(',')[7]));
        rows.forEach(([s, d, , ...aggregated], k) => {
          aggregated.forEach((value, b) => assert.ok(Math.abs(value - grid[k * 11 + b]) < 1e-9,
                                                     `Octave at (${s}, ${d}, ${b}): ${value}, the page ${grid[k * 11 + b]}`));
        });
      } finally {
        rmSync(work, { recursive: true, force: true });
      }
    });

    test('a peak beyond its upper foot is refused in words, and the last good answer stays', async () => {
      const { page } = opened;
      await setField(page, fieldName(2, 'distance', 'peak'), 700);
      assert.match(await text(page, '#rule-2-distance-problem'), /in order/);
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1');
      await setField(page, fieldName(2, 'distance', 'upper foot'), 0);
      assert.match(await text(page, '#rule-2-distance-problem'), /in order/);
      await setField(page, fieldName(2, 'speed', 'upper foot'), 50);
      assert.match(await text(page, '#rule-2-speed-problem'), /outside the speed range 0 to 40/);
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1');
      const visible = await page.$eval('main', (main) => main.innerText);
      assert.ok(!/NaN/.test(visible), 'no NaN on the page');
    });

    test('the address reopens the edited view', async () => {
      await opened.page.waitForSelector('body[data-address=written]');
      const url = opened.page.url();
      assert.match(url, /#.*rules=/);
      const again = await openPage(options, undefined, url.slice(url.indexOf('#')));
      try {
        assert.equal(await text(again.page, '#answer'), 'Total_Mui = 1');
        assert.equal(await again.page.$eval('#speed', (select) => select.value), '28');
        assert.match(await text(again.page, '#edited'), /rule 2 distance: 260, 460, 660 instead of 300, 500, 700/);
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
      // A click on rule 2's rising edge takes the set; its peak is then dragged from 460 to 400.
      const edge = await setsPoint(page, 'distance', [360, 0.5]);
      await page.mouse.click(edge.x, edge.y);
      const from = await setsPoint(page, 'distance', [460, 1]);
      const to = await setsPoint(page, 'distance', [400, 1]);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      await page.waitForFunction(() => document.getElementById('rule-2-distance-peak').value !== '460', { timeout: TIMEOUT });
      const peak = Number(await (await control(page, fieldName(2, 'distance', 'peak'))).evaluate((f) => f.value));
      assert.ok(Math.abs(peak - 400) <= 10, `the peak dragged to ${peak}`);
      assert.match(await text(page, '#edited'), /rule 2 distance: 260, \d+, 660 instead of 300, 500, 700/);
      await setField(page, fieldName(2, 'distance', 'peak'), 460);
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
      await ask(page, [28, 460, 5]);
      // Rule 2 alone: speed 28 grades 1, distance 460 grades 0.8 in (300, 500, 700), brake 5 grades 1.
      assert.equal(await text(page, '#answer'), 'Total_Mui = 0.8');
      assert.equal(await shown(page, '#edited'), false);
      assert.equal(await offeredDownload(page, 'Download grid.csv'), gridCsv(PROGRAM_RULES));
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
      // 560 lies past the peak 500 in force: not yet a set, but kept as typed.
      await setField(page, fieldName(2, 'distance', 'lower foot'), 560);
      assert.equal(await typed('lower foot'), '560');
      assert.equal(await invalid('lower foot'), 'true');
      assert.match(await reason('lower foot'), /in order/);
      assert.match(await reason('lower foot'), /300, 500, 700/, 'the reason says what stays in force');
      await setField(page, fieldName(2, 'distance', 'peak'), 760);
      assert.deepEqual([await typed('lower foot'), await typed('peak')], ['560', '760']);
      await setField(page, fieldName(2, 'distance', 'upper foot'), 960);
      assert.deepEqual([await typed('lower foot'), await typed('peak'), await typed('upper foot')], ['560', '760', '960']);
      assert.equal(await invalid('lower foot'), null);
      assert.equal(await reason('lower foot'), '');
      assert.match(await text(page, '#edited'), /rule 2 distance: 560, 760, 960 instead of 300, 500, 700/);
      // Rule 2 alone: speed 28 grades 1, distance 760 grades 1 in (560, 760, 960), brake 5 grades 1.
      await ask(page, [28, 760, 5]);
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1');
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
      const both = await coloursAfter(() => ask(page, [20, 700, 5]));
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

    test('odd numbers in the address open the same view again', async () => {
      const { page } = opened;
      await setField(page, fieldName(1, 'speed', 'lower foot'), '0.0000005');
      await setField(page, fieldName(1, 'speed', 'peak'), '20.0000000001');
      const between = await control(page, 'speed between the grid points');
      await between.evaluate((input) => { input.value = '0.0000001'; input.dispatchEvent(new Event('input', { bubbles: true })); });
      const view = (tab) => tab.evaluate(() => ({
        fields: [...document.querySelectorAll('#rule-editors input')].map((field) => Number(field.value)),
        edited: document.getElementById('edited-what').textContent,
        between: document.getElementById('between-text').textContent,
        answer: document.getElementById('answer').textContent,
      }));
      await page.waitForSelector('body[data-address=written]');
      const url = page.url();
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.goto(url);
        await pageDrawn(tab);
        assert.equal(await shown(tab, '#address-note'), false, `${url.slice(url.indexOf('#'))} refused`);
        assert.deepEqual(await view(tab), await view(page));
      } finally {
        await tab.close();
        await page.bringToFront();
      }
      await (await page.waitForSelector('#reset-rule-base')).click();
    });

    test('at every grid point asked between the grid points, the crisp brake is the explanation\'s', async () => {
      // Wide sets with corners off the grid: Total_Mui has more digits than are written.
      const tab = await tabInFront(opened.browser, { blank: false });
      await tab.goto(`${opened.page.url().split('#')[0]}#rules=${WIDE_RULES}`);
      await pageDrawn(tab);
      const differing = await tab.evaluate(() => {
        const field = (name) => [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === name).control;
        const set = (name, value, type) => {
          field(name).value = String(value);
          field(name).dispatchEvent(new Event(type, { bubbles: true }));
        };
        const crisp = (id) => /crisp brake ([0-9.]+)/.exec(document.getElementById(id).textContent)?.[1] ?? 'none';
        const found = [];
        for (const speed of [...field('speed').options].map((o) => o.value)) {
          for (const distance of [...field('distance').options].map((o) => o.value)) {
            set('speed', speed, 'change');
            set('distance', distance, 'change');
            set('speed between the grid points', speed, 'input');
            set('distance between the grid points', distance, 'input');
            if (crisp('why-text') !== crisp('between-text')) {
              found.push(`(${speed}, ${distance}): ${crisp('why-text')} and ${crisp('between-text')}`);
            }
          }
        }
        return found;
      }).finally(() => tab.close().then(() => opened.page.bringToFront()));
      assert.deepEqual(differing, []);
    });

    test('a point between the grid points: its grades, both centroids, and that the program answers only grid points', async () => {
      const { page } = opened;
      await setField(page, 'speed between the grid points', 22);
      const speed = await control(page, 'speed between the grid points');
      await speed.evaluate((input) => input.dispatchEvent(new Event('input', { bubbles: true })));
      const distance = await control(page, 'distance between the grid points');
      await distance.evaluate((input) => { input.value = '610'; input.dispatchEvent(new Event('input', { bubbles: true })); });
      const why = await text(page, '#between-text');
      assert.match(why, /between the grid points: the program answers only grid points/);
      // Rule 1: speed 22 grades 0.75 in (12, 20, 28), distance 610 grades 0.55 in (500, 700, 900).
      assert.match(why, /rule 1 fires 0\.55: speed 0\.75, distance 0\.55/);
      // Rule 2: speed 22 grades 0.25 in (20, 28, 36), distance 610 grades 0.45 in (300, 500, 700).
      assert.match(why, /rule 2 fires 0\.25: speed 0\.25, distance 0\.45/);
      const samples = BRAKES.map((b) => totalMui(PROGRAM_RULES, 22, 610, b));
      const crisp = samples.reduce((m, t, b) => m + b * t, 0) / samples.reduce((w, t) => w + t, 0);
      assert.ok(why.includes(`crisp brake ${general(crisp)} (the centroid over the 11 brake samples`), why);
      // The continuous centroid by Simpson's rule on a grid far finer than the aggregate's kinks.
      const n = 100000;
      let [area, moment] = [0, 0];
      for (let k = 0; k <= n; ++k) {
        const b = (10 * k) / n;
        const weight = k === 0 || k === n ? 1 : k % 2 ? 4 : 2;
        const mu = totalMui(PROGRAM_RULES, 22, 610, b);
        area += weight * mu;
        moment += weight * b * mu;
      }
      const continuous = Number(why.match(/continuous centroid ([0-9.]+)/)[1]);
      assert.ok(Math.abs(continuous - moment / area) < 5e-5, `continuous centroid ${continuous}, ${moment / area}`);
    });

    test('a decimal typed key by key between the grid points keeps every key', async () => {
      const { page } = opened;
      for (const [name, typed] of [['speed between the grid points', '21.5'],
                                   ['distance between the grid points', '712.25']]) {
        const field = await control(page, name);
        await field.evaluate((input) => { input.value = ''; });
        await field.type(typed);
        assert.equal(await field.evaluate((input) => input.value), typed, name);
      }
      assert.match(await text(page, '#between-text'), /^at speed 21\.5, distance 712\.25/);
    });

    test('the chosen speed dragged in rule 1\'s chart asks between the grid points', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 4]);
      await page.waitForFunction(() => document.body.dataset.drawnPoint === '20,700,4', { timeout: TIMEOUT });
      await page.$eval('#why-rule-1', (chart) => chart.scrollIntoView({ block: 'center' }));
      // The speed panel is the chart's first: its tick labels 0 and 40 place a speed.
      const at = (speed) => page.$eval('#why-rule-1', (chart, speed) => {
        const ticks = [...chart.querySelectorAll('.subplot.xy .xtick text')];
        const box = (label) => ticks.find((t) => t.textContent === label).getBoundingClientRect();
        const [zero, forty] = [box('0'), box('40')];
        const half = [...chart.querySelectorAll('.subplot.xy .ytick text')].find((t) => t.textContent === '0.5')
          .getBoundingClientRect();
        return { x: zero.left + zero.width / 2 + (forty.left - zero.left + (forty.width - zero.width) / 2) * speed / 40,
                 y: half.top + half.height / 2 };
      }, speed);
      const before = await page.$eval('#at-speed', (field) => field.value);
      const from = await at(20);
      await page.mouse.click(from.x, from.y);
      const to = { x: from.x + (await at(23)).x - (await at(20)).x, y: from.y };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      await page.waitForFunction((before) => document.getElementById('at-speed').value !== before, { timeout: TIMEOUT },
                                 before);
      const speed = Number(await page.$eval('#at-speed', (field) => field.value));
      assert.ok(Math.abs(speed - 23) < 0.5, `the speed dragged to ${speed}`);
      assert.match(await text(page, '#between-text'), new RegExp(`^at speed ${speed}, distance `));
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1', 'the grid query stays');
    });

    test('where the rules that fire meet no brake sample, the page says so in words', async () => {
      // Rule 2 fires 0.94 at (20, 320), speed 20 grading 0.992 and distance 320
      // grading 0.94, but its brake set lies between the samples 9 and 10; rule 1 does not fire.
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.goto(`${opened.page.url().split('#')[0]}#point=20,320,4&rules=${NO_SAMPLE_RULES}`);
        await pageDrawn(tab);
        const why = await text(tab, '#why-text');
        assert.match(why, /rule 2 fires 0\.94/);
        assert.match(why, /rule 2, which fires, gives Total_Mui 0 at every brake sample: no crisp brake/);
        const words = await tab.evaluate(() => ['#why-text', '#why-charts figcaption', '#between-text', '.sr-only']
          .flatMap((selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent)).join('\n'));
        assert.doesNotMatch(words, /\bnull\b|NaN|undefined/);
        assert.doesNotMatch(words, /no rule fires/);
        assert.match(await text(tab, '#why-aggregate-name'), /Total_Mui 0 at every brake sample: no crisp brake/);
      } finally {
        await tab.close();
        await opened.page.bringToFront();
      }
    });

    test('not one request outside the page, no console error, no uncaught exception', () => {
      assert.deepEqual([opened.seen.outside, opened.seen.consoleErrors, opened.seen.pageErrors], [[], [], []]);
    });
  });
}

// A rule added and dropped again returns the page to the rule base it had:
// what the replaced charts held must go with them. Measured after the first
// cycles, which fill what is made once, and after a garbage collection.
const [WARM_UP_CYCLES, CYCLES] = [6, 12];
describe('rules added and dropped, in chromium', { timeout: 4 * TIMEOUT }, () => {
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
  // the page (a bounded buffer), far below a rule base kept (about 1 MB).
  test(`${CYCLES} cycles of add and drop leave the DOM and the heap as they were`, (context) => {
    context.diagnostic(growth());
    assert.ok(figures.after.nodes <= figures.before.nodes, `DOM nodes ${growth()}`);
    assert.ok(figures.after.listeners <= figures.before.listeners, `event listeners ${growth()}`);
    assert.ok(figures.after.heap - figures.before.heap < 100e3 * CYCLES, `heap ${growth()}`);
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
