// The page follows the point between the grid points in its rule viewer,
// moves the focus where a control went, keeps each word of the rule editor
// with its field, and copies a link to its view: driven through labels,
// roles and the pointer, waiting for what the page says it has done. The
// grades, firing strengths and crisp brakes expected are the tests' oracle's
// (tests/oracle/rule_base_oracle.py, reading the build's rule-base header).
//
// with FUZZYBRAKE_VIEW_PAGE, CHROMIUM, FIREFOX, FUZZYBRAKE_PLOT_PYTHON,
// FUZZYBRAKE_ORACLE (the oracle's folder) and FUZZYBRAKE_RULE_BASE_HEADER in
// the environment.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe } from 'node:test';
import { BROWSERS, TIMEOUT, ask, control, keptToItself, onlyIn, openPage, test } from './browser.mjs';
import { PAIRS, PROGRAM, oracle, peakPoint, step } from './program.mjs';

const env = process.env;
const [SPEED, DISTANCE, BRAKE] = PROGRAM.names;
// The grid point nearest rule 1's peaks, the last rule's, and the pair where the most rules fire.
const [FIRST_PEAKS, LAST_PEAKS] = [peakPoint(PROGRAM.rules[0]), peakPoint(PROGRAM.rules.at(-1))];
const MOST = [...PAIRS.most, FIRST_PEAKS[2]];
// One value a rule: every rule's row of the viewer at `value`.
const everyRow = (value) => PROGRAM.rules.map(() => value);

// What the oracle says at each (speed, distance): each rule's firing
// strength and the crisp brake over the brake samples of Total_Mui as
// computed (between the grid points there is no written Total_Mui), as text.
function oracleAt(points) {
  const script = `
import json, sys
sys.path.insert(0, sys.argv[1])
import rule_base_oracle as o
e = o.Evaluation(o.read_header(sys.argv[2]))
out = []
for x, y in json.loads(sys.argv[3]):
    crisp = e.centroid([e.total_mui(x, y, z) for z in e.output.samples()])
    out.append({"firing": [e.text(e.firing(rule, x, y)) for rule in e.rule_base.rules],
                "crisp": None if crisp is None else e.text(crisp)})
print(json.dumps(out))`;
  return JSON.parse(execFileSync(env.FUZZYBRAKE_PLOT_PYTHON, ['-c', script, env.FUZZYBRAKE_ORACLE,
                                                              env.FUZZYBRAKE_RULE_BASE_HEADER, JSON.stringify(points)]));
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const drawn = (page) => page.evaluate(() => document.body.dataset.drawnViews);
const redrawn = (page, views) => page.waitForFunction((views) => document.body.dataset.drawnViews !== views,
                                                      { timeout: TIMEOUT }, views);

// The chosen line's slider of `variable` in rule `rule`'s chart, and where
// the chart's ticks put `value` on screen.
async function lineAt(page, rule, variable, value) {
  return page.$eval(`#why-rule-${rule}`, (chart, variable, value) => {
    const subplot = chart.querySelector(variable === 'speed' ? '.subplot.xy' : '.subplot.x2y2');
    const ticks = [...subplot.querySelectorAll('.xtick')];
    const place = (tick) => {
      const box = tick.querySelector('text').getBoundingClientRect();
      return [Number(tick.querySelector('text').textContent), box.left + box.width / 2];
    };
    const [[v0, x0], [v1, x1]] = [place(ticks[0]), place(ticks.at(-1))];
    const band = [...chart.querySelectorAll('[role=slider]')][variable === 'speed' ? 0 : 1].getBoundingClientRect();
    return { x: x0 + (x1 - x0) * (value - v0) / (v1 - v0), y: band.top + band.height / 2,
             band: band.left + band.width / 2 };
  }, variable, value);
}

// Where every rule's chart draws its chosen speed line, as the value its slider holds.
const sliderValues = (page, variable) => page.$$eval('#why-charts [role=slider]', (sliders, variable) =>
  sliders.filter((s) => s.getAttribute('aria-label').endsWith(`the ${variable} asked`))
    .map((s) => Number(s.getAttribute('aria-valuenow'))), variable);

// The firing strength each rule's caption gives.
const captionFirings = (page) => page.$$eval('#why-charts figcaption', (captions) => captions
  .map((c) => /; fires (\S+)$/.exec(c.textContent)?.[1]).filter(Boolean));

for (const { name, options } of BROWSERS) {
  describe(`the rule viewer between the grid points, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(() => opened?.browser.close());

    test('a press-and-drag on rule 2\'s chosen speed moves every rule\'s row, live, and the words follow', async () => {
      const { page } = opened;
      const [s, d, b] = FIRST_PEAKS;
      const goal = s + 0.75 * step(0);
      await ask(page, FIRST_PEAKS);
      await page.$eval('#why-rule-2', (chart) => chart.scrollIntoView({ block: 'center' }));
      const from = await lineAt(page, 2, 'speed', s);
      const to = await lineAt(page, 2, 'speed', goal);
      await page.mouse.move(from.band, from.y);
      await page.mouse.down();
      // Half way, with the button still down: the rows follow already.
      let views = await drawn(page);
      await page.mouse.move((from.band + to.x) / 2, from.y, { steps: 4 });
      await redrawn(page, views);
      const halfway = await sliderValues(page, SPEED);
      assert.equal(new Set(halfway).size, 1, `every row's speed line at one value: ${halfway}`);
      assert.ok(halfway[0] > s + (goal - s) / 6 && halfway[0] < goal - (goal - s) / 6, `half way at ${halfway[0]}`);
      views = await drawn(page);
      await page.mouse.move(to.x, to.y, { steps: 4 });
      await page.mouse.up();
      await redrawn(page, views);
      const speeds = await sliderValues(page, SPEED);
      assert.equal(new Set(speeds).size, 1, `every row's speed line at one value: ${speeds}`);
      const speed = speeds[0];
      assert.ok(Math.abs(speed - goal) < step(0) / 8, `dragged to ${speed}`);
      assert.equal(Number(await page.$eval('#at-speed', (field) => field.value)), speed);
      const [want] = oracleAt([[speed, d]]);
      assert.deepEqual(await captionFirings(page), want.firing, `the captions' firing strengths at ${speed}, ${d}`);
      assert.ok((await text(page, '#why-aggregate-name')).endsWith(`crisp ${BRAKE} ${want.crisp}`));
      assert.ok((await text(page, '#between-text')).includes(`crisp ${BRAKE} ${want.crisp}`));
      assert.ok((await text(page, '#viewer-point')).includes(`${SPEED} ${speed}, ${DISTANCE} ${d}, between the grid points`));
      // The grid point's answer stays, and says whose it is.
      assert.equal(await text(page, '#answer'), oracle(`e.answer(${s}, ${d}, ${b})`));
      assert.equal(await text(page, '#answer-whose'), `the program's own answer at ${SPEED} ${s}, ${DISTANCE} ${d}, ${BRAKE} ${b}`);
    });

    test('the arrow keys move the focused distance line by a tenth of a grid step', async () => {
      const { page } = opened;
      await ask(page, MOST);
      const slider = (await page.$$('#why-rule-1 [role=slider]'))[1];
      await slider.evaluate((line) => line.focus());
      for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft']) {
        const views = await drawn(page);
        await page.keyboard.press(key);
        await redrawn(page, views);
      }
      // Two tenths of the distance grid's step up.
      const moved = Number((MOST[1] + 2 * step(1) / 10).toPrecision(6));
      assert.deepEqual(await sliderValues(page, DISTANCE), everyRow(moved));
      const [want] = oracleAt([[MOST[0], moved]]);
      assert.deepEqual(await captionFirings(page), want.firing);
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
                   `rule 1: the ${DISTANCE} asked`, 'the focus stays on the line');
      // A grid point asked again: the rule viewer is back on it.
      await ask(page, FIRST_PEAKS);
      assert.deepEqual(await sliderValues(page, DISTANCE), everyRow(FIRST_PEAKS[1]));
      assert.equal(await text(page, '#viewer-point'), '');
    });

    test('the focus goes to the nearest control after a rule is dropped and after the program\'s rule base is back', async () => {
      const { page } = opened;
      const focused = () => page.evaluate(() => {
        const active = document.activeElement;
        return active.labels?.[0]?.textContent ?? active.textContent;
      });
      const press = async (label) => {
        const button = await page.waitForSelector(`button::-p-text(${label})`);
        const views = await drawn(page);
        await button.click();
        await redrawn(page, views);
      };
      await press('add a rule');
      await press('drop rule 1');
      assert.equal(await focused(), 'drop rule 1', 'the rule now first');
      await press('drop rule 2');
      assert.equal(await focused(), 'add a rule', 'one rule left: nothing to drop');
      await press('back to the program\'s rule base');
      assert.equal(await focused(), `${SPEED} set 1 name`);
      assert.equal(await page.$eval('#edited', (banner) => banner.hidden), true);
    });

    test('copy a link to this view: the link is the view\'s, and from a file it says where it opens', async () => {
      const { page } = opened;
      await ask(page, LAST_PEAKS);
      await page.evaluate(() => {
        window.copiedLinks = [];
        navigator.clipboard.writeText = (copied) => { window.copiedLinks.push(copied); return Promise.resolve(); };
      });
      await (await page.waitForSelector('::-p-text(copy a link to this view)')).click();
      await page.waitForFunction(() => document.getElementById('link-status').textContent !== '', { timeout: TIMEOUT });
      const [link] = await page.evaluate(() => window.copiedLinks);
      assert.equal(link, `${page.url().split('#')[0]}#point=${LAST_PEAKS.join(',')}`);
      assert.equal(await text(page, '#link-status'), 'The link to this view is copied.');
      assert.match(await text(page, '#link-where'), /opened from a file: a link to it opens only where that file is/);
    });

    test('not one request outside the page, no console error, no uncaught exception', async () => {
      // A point asked, and rule 2's chosen speed moved off the grid by its arrow key.
      await keptToItself(options, async (page) => {
        await ask(page, [20, 700, 4]);
        const slider = await page.waitForSelector('#why-rule-2 [role=slider]');
        await slider.evaluate((line) => line.focus());
        const views = await drawn(page);
        await page.keyboard.press('ArrowRight');
        await redrawn(page, views);
      });
    });
  });
}

// Each word of the rule editor on the line of its field, where the rows
// break: on a phone and at 200 % zoom.
describe('the rule editor\'s words with their fields, in chromium', onlyIn('chromium', { timeout: 2 * TIMEOUT }), () => {
  for (const viewport of [{ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
                          { width: 640, height: 400, deviceScaleFactor: 2 }]) {
    test(`at ${viewport.width} px`, async () => {
      const { browser, page } = await openPage(BROWSERS[0].options, viewport);
      try {
        await page.$eval('#rule-editors', (editors) => editors.scrollIntoView());
        const apart = await page.$$eval('#rule-editors .point-hint', (hints) => hints.flatMap((hint) => {
          const field = document.getElementById(hint.parentElement.querySelector('label').htmlFor);
          const [word, box] = [hint.getBoundingClientRect(), field.getBoundingClientRect()];
          const sameLine = word.bottom > box.top && word.top < box.bottom && word.right <= box.left + 1;
          return sameLine ? [] : [`${hint.textContent} of ${field.id}: ${word.top}..${word.bottom}, field ${box.top}..${box.bottom}`];
        }));
        assert.deepEqual(apart, []);
        // The file chooser beside its words, as the rule editor's fields are.
        const [words, chooser] = await page.$$eval(['label[for=open-fis]', '#open-fis'].join(','),
                                                   (both) => both.map((e) => e.getBoundingClientRect().toJSON()));
        assert.ok(words.bottom > chooser.top && words.top < chooser.bottom && words.right <= chooser.left + 1,
                  `"open a FIS file" at ${words.top}..${words.bottom}, its chooser at ${chooser.top}..${chooser.bottom}`);
        // The fields are there to use: the first speed set's still takes a value.
        await control(page, `${SPEED} ${PROGRAM.sets[0][0].name} peak`);
      } finally {
        await browser.close();
      }
    });
  }
});
