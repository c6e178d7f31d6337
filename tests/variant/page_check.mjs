// The page of the variant build in Chromium and Firefox, driven through its
// labelled controls: its answers, explanations, header, set names and
// downloads must be what the test's oracle says of the variant rule base.
// Every expected value comes from that oracle, in the JSON file that
// variant_rule_base_test.py writes; nothing here knows the rule base.
//
//     node --test page_check.mjs
//
// with FUZZYBRAKE_VIEW_PAGE (the page), FUZZYBRAKE_VARIANT_EXPECTED (the
// JSON file, which also names the column files the variant program wrote
// and the Python that reads a zip), FUZZYBRAKE_VIEWER_PACKAGES (a folder whose node_modules holds
// puppeteer-core), CHROMIUM and FIREFOX, and optionally FUZZYBRAKE_BROWSER
// (chromium or firefox) in the environment.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe } from 'node:test';

const env = process.env;
// This file lies outside the viewer's folder: the viewer's own browser helpers
// (and through them its npm packages) are taken from the variant build's copy.
const { BROWSERS, TIMEOUT, ask, offeredDownload: offered, offeredFile, openPage, test, zipEntries } =
  await import(pathToFileURL(join(env.FUZZYBRAKE_VIEWER_PACKAGES, 'test', 'browser.mjs')).href);
const expected = JSON.parse(readFileSync(env.FUZZYBRAKE_VARIANT_EXPECTED, 'utf8'));

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const texts = (page, selector) => page.$$eval(selector, (found) => found.map((e) => e.textContent.trim()));

// One browser, where FUZZYBRAKE_BROWSER names it: the two may run side by side.
for (const { name, options } of BROWSERS.filter((b) => [undefined, b.name].includes(env.FUZZYBRAKE_BROWSER))) {
  describe(`the variant's page in ${name}`, { timeout: 4 * TIMEOUT }, () => {
    let browser;
    let page;
    let seen;
    before(async () => { ({ browser, page, seen } = await openPage(options)); });
    after(async () => { await browser?.close(); });

    // One pass over the points, since each choice redraws every chart.
    test('answers and explains each point, a line and a row per rule', async () => {
      for (const { point, why: reason, answer, ruleLines, says } of expected.points) {
        await ask(page, point, expected.names);
        assert.equal(await text(page, '#answer'), answer, `at ${point}: ${reason}`);
        const why = await text(page, '#why-text');
        const said = why.split('\n').filter((line) => /^rule \d+ fires /.test(line));
        assert.equal(said.length, ruleLines.length, `at ${point}, a line per rule in\n${why}`);
        said.forEach((line, r) => assert.ok(line.startsWith(ruleLines[r]), `at ${point}: "${ruleLines[r]}" in\n${why}`));
        for (const part of says) assert.ok(why.includes(part), `at ${point}: "${part}" in\n${why}`);
        // The rule viewer: a chart for each rule, headed by its name.
        const rows = (await texts(page, '#query figcaption')).filter((t) => /^rule \d+:/.test(t));
        assert.equal(rows.length, expected.ruleCount, `rule charts at ${point}: ${rows}`);
      }
    });

    test('the header names every rule by its sets', async () => {
      const header = await text(page, '#rule-base');
      for (const part of expected.header.includes) assert.ok(header.includes(part), `"${part}" in\n${header}`);
      for (const part of expected.header.excludes) assert.ok(!header.includes(part), `no "${part}" in\n${header}`);
    });

    test('the sets are named as the rule base has them, in the tables and the charts', async () => {
      for (const [variable, names] of Object.entries(expected.setNames)) {
        // A column per set of the variable, headed by its name.
        const heads = await page.$$eval('#sets-table table', (tables, variable) => {
          const table = tables.find((t) => t.caption.textContent.includes(`The ${variable} sets`));
          return [...table.rows[0].cells].slice(1).map((cell) => cell.textContent);
        }, variable);
        assert.deepEqual(heads, names, `the columns of the ${variable} table`);
        const legend = await texts(page, `#set-${variable} .legendtext`);
        for (const [r, set] of names.entries()) {
          assert.ok(legend.includes(`${set}: rule ${r + 1}`), `"${set}: rule ${r + 1}" in the legend: ${legend}`);
        }
      }
      const shown = await page.evaluate(() => document.querySelector('header').textContent +
                                              document.querySelector('main').textContent);
      for (const set of expected.nowhere) assert.ok(!shown.includes(set), `no "${set}" on the page`);
    });

    for (const [file, path] of Object.entries(expected.downloads)) {
      test(`${file} offered is the variant's, byte for byte`, async () => {
        const got = await offered(page, `Download ${file}`);
        const want = readFileSync(path, 'utf8');
        if (got === want) return;
        const [a, b] = [got.split('\r\n'), want.split('\r\n')];
        const line = a.findIndex((row, i) => row !== b[i]);
        assert.fail(`${file} line ${line + 1}: "${a[line]}" where "${b[line]}" is due`);
      });
    }

    test('its rule base is the program\'s: no change, and the zip holds the files the variant program wrote', async () => {
      assert.equal(await text(page, '#difference-words'), 'This is the program\'s rule base: no change.');
      const zip = await offeredFile(page, 'Download the eight column files (zip)');
      assert.equal(zip.name, 'fuzzybrake-columns.zip');
      const files = zipEntries(zip.bytes, expected.python);
      // Beside them the rule base's FIS file, which the plot tool draws the unzipped folder by.
      assert.deepEqual(Object.keys(files), [...Object.keys(expected.columnFiles), 'fuzzybrake.fis']);
      const fis = await offeredFile(page, 'Download the rule base as');
      assert.equal(files['fuzzybrake.fis'].toString('latin1'), fis.bytes.toString('latin1'), 'the zip\'s FIS file');
      for (const [name, path] of Object.entries(expected.columnFiles)) {
        const [got, want] = [files[name].toString('latin1'), readFileSync(path, 'latin1')];
        if (got === want) continue;
        const [a, b] = [got.split('\n'), want.split('\n')];
        const line = a.findIndex((row, i) => row !== b[i]);
        assert.fail(`${name} line ${line + 1}: "${a[line]}" where "${b[line]}" is due`);
      }
    });

    test('no console error, no uncaught exception, nothing asked of the outside world', () => {
      assert.deepEqual([seen.consoleErrors, seen.pageErrors, seen.outside], [[], [], []]);
    });
  });
}
