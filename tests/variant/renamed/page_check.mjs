// The page of a rule base with other names (velocity, gap, pressure),
// another grid and 8 digits, in Chromium and Firefox, driven through the
// controls its labels name: it answers, explains and draws with those
// names, and its address keys the variables by role. Every expected value
// is the oracle's, in the JSON file variant_rule_base_test.py writes.
//
//     node --test page_check.mjs
//
// with FUZZYBRAKE_VIEW_PAGE, FUZZYBRAKE_VARIANT_EXPECTED, FUZZYBRAKE_VIEWER_PACKAGES
// (the build's viewer folder: its npm packages and browser helpers),
// CHROMIUM and FIREFOX, and optionally FUZZYBRAKE_BROWSER (chromium or
// firefox) in the environment.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe } from 'node:test';

const env = process.env;
const { BROWSERS, control, offeredDownload, openPage, test } =
  await import(pathToFileURL(join(env.FUZZYBRAKE_VIEWER_PACKAGES, 'test', 'browser.mjs')).href);
const expected = JSON.parse(readFileSync(env.FUZZYBRAKE_VARIANT_EXPECTED, 'utf8'));
const [first, second, output] = expected.names;

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// One browser, where FUZZYBRAKE_BROWSER names it: the two may run side by side.
for (const { name, options } of BROWSERS.filter((b) => [undefined, b.name].includes(env.FUZZYBRAKE_BROWSER))) {
  describe(`a rule base of other names, in ${name}`, { timeout: 240000 }, () => {
    let browser;
    let page;
    let seen;
    before(async () => { ({ browser, page, seen } = await openPage(options)); });
    after(async () => { await browser?.close(); });

    test('its controls are named as the rule base names its variables, on its grid', async () => {
      const offered = await (await control(page, first)).evaluate((select) => [...select.options].map((o) => o.value));
      assert.deepEqual(offered, expected.speeds);
      for (const label of [second, output, `${first} between the grid points`, `${output} shown in the maps`]) {
        await control(page, label);
      }
      const labels = await page.$$eval('label', (found) => found.map((l) => l.textContent.trim()));
      assert.deepEqual(labels.filter((l) => /\b(speed|distance|brake)\b/.test(l)), []);
    });

    test('answers and explains each grid point with those names and its digits', async () => {
      for (const { point, answer, ruleLines, says } of expected.points) {
        for (const [label, value] of [[first, point[0]], [second, point[1]], [output, point[2]]]) {
          await (await control(page, label)).select(String(value));
        }
        assert.equal(await text(page, '#answer'), answer, `at ${point}`);
        const why = await text(page, '#why-text');
        for (const line of [...ruleLines, ...says]) assert.ok(why.includes(line), `at ${point}: "${line}" in\n${why}`);
      }
    });

    test('explains a point between the grid points, and the address keys it by role', async () => {
      const [x, y] = expected.between.at;
      for (const [label, value] of [[`${first} between the grid points`, x], [`${second} between the grid points`, y]]) {
        const field = await control(page, label);
        await field.evaluate((input, value) => {
          input.value = String(value);
          input.dispatchEvent(new Event('input', { bubbles: true }));
        }, value);
      }
      const why = await text(page, '#between-text');
      for (const line of [...expected.between.ruleLines, expected.between.crisp]) {
        assert.ok(why.includes(line), `"${line}" in\n${why}`);
      }
      await page.waitForSelector('body[data-address=written]');
      const address = await page.evaluate(() => location.hash);
      assert.match(address, new RegExp(`^#point=[0-9.,]+&at=${x},${y}$`));
    });

    test('every chart names its axes as the rule base does, and none says speed, distance or brake', async () => {
      const words = await page.$$eval('.chart svg text', (found) => found.map((t) => t.textContent));
      for (const axis of [first, second, output, `crisp ${output}`]) {
        assert.ok(words.includes(axis), `an axis titled "${axis}" among ${[...new Set(words)].join(', ')}`);
      }
      const shown = await page.evaluate(() => ['#why-text', '#between-text', 'figcaption', '.sr-only', '.chart svg text']
        .flatMap((selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent)).join('\n'));
      assert.deepEqual(shown.match(/\b(speed|distance|brake)\b.*/g) ?? [], []);
    });

    test('grid.csv is the oracle\'s, headed by the names', async () => {
      const got = await offeredDownload(page, 'Download grid.csv');
      if (got === expected.gridCsv) return;
      const [a, b] = [got.split('\r\n'), expected.gridCsv.split('\r\n')];
      const line = a.findIndex((row, i) => row !== b[i]);
      assert.fail(`grid.csv line ${line + 1}: "${a[line]}" where "${b[line]}" is due`);
    });

    test('no console error, no uncaught exception, nothing asked of the outside world', () => {
      assert.deepEqual([seen.consoleErrors, seen.pageErrors, seen.outside], [[], [], []]);
    });
  });
}
