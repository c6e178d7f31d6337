// fuzzybrake-view.html in real browsers, opened from disk and driven as a
// user would: through its labelled controls, the keyboard and the mouse. The
// expected values are worked out by hand, or taken from the program's own
// run and fuzzybrake-plot's tables, never from the page's code.
//
//     node --test test/
//
// with FUZZYBRAKE_VIEW_PAGE (the page), CHROMIUM and FIREFOX (the browsers'
// executables), FUZZYBRAKE_PROGRAM, FUZZYBRAKE_PLOT_TOOL, FUZZYBRAKE_FIS and
// FUZZYBRAKE_PLOT_PYTHON (for the reference tables), FUZZYBRAKE_SCREENSHOTS
// (where the screenshots go) in the environment.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const env = process.env;
const PAGE_URL = pathToFileURL(env.FUZZYBRAKE_VIEW_PAGE).href;
const SCREENSHOTS = env.FUZZYBRAKE_SCREENSHOTS;
const TIMEOUT = 60000;

// Chromium as its probe runs it here: no background traffic, software WebGL,
// and without its sandbox only where it must run as root.
const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
];
const BROWSERS = [
  { name: 'chromium', options: { browser: 'chrome', executablePath: env.CHROMIUM, args: CHROMIUM_ARGS } },
  { name: 'firefox', options: { browser: 'firefox', executablePath: env.FIREFOX } },
];

// The answers worked out by hand from the sets: speed near 20 (12, 20, 28),
// distance near 700 (500, 700, 900), brake near 4 (2, 4, 6); speed near 28
// (20, 28, 36), distance near 500 (300, 500, 700), brake near 5 (3, 5, 7).
const ANSWERS = [
  [[20, 700, 4], 'Total_Mui = 1'],    // rule 1 at its peak
  [[20, 700, 3], 'Total_Mui = 0.5'],  // rule 1 fires 1, brake 3 grades 0.5
  [[24, 600, 4], 'Total_Mui = 0.5'],  // rule 1 fires 0.5 x 1, rule 2 fires 0.5 x 0.5
  [[28, 500, 5], 'Total_Mui = 1'],    // rule 2 at its peak
  [[0, 0, 0], 'Total_Mui = 0'],
];
const EXPLANATIONS = [
  // Both rules fire 0.5; Total_Mui 0.25, 0.5, 0.5, 0.25 at brake 3 to 6: 6.75 / 1.5.
  [[24, 600, 4], ['rule 1 fires 0.5: speed 0.5, distance 0.5', 'rule 2 fires 0.5: speed 0.5, distance 0.5',
                  'crisp brake 4.5']],
  // Rule 1 fires min(0.5, 0.1), rule 2 min(0.5, 0.9): outputs 0.05, 0.1, 0.05 at brake 3 to 5 and
  // 0.25, 0.5, 0.25 at brake 4 to 6, so Total_Mui is 0.05, 0.25, 0.5, 0.25 at brake 3 to 6:
  // 5.15 / 1.05 = 4.904762.
  [[24, 520, 4], ['rule 1 fires 0.1: speed 0.5, distance 0.1', 'rule 2 fires 0.5: speed 0.5, distance 0.9',
                  'crisp brake 4.90476']],
  [[0, 0, 0], ['rule 1 fires 0:', 'rule 2 fires 0:', 'no rule fires']],
];
const SECTIONS = ['query', 'sets', 'maps', 'surface', 'downloads'];

// The program's eight files from a real run, as grid.csv orders them:
// speed, distance, brake, their grades, rule 1's output, Total_Mui.
function programColumns() {
  const run = mkdtempSync(join(tmpdir(), 'fuzzybrake-run-'));
  try {
    execFileSync(env.FUZZYBRAKE_PROGRAM, [], { cwd: run, input: '20 700 4 x\n', stdio: 'pipe' });
    return [1, 3, 5, 2, 4, 6, 7, 8].map((n) => readFileSync(join(run, `fout${n}.txt`), 'utf8').split('\n').slice(0, -1));
  } finally {
    rmSync(run, { recursive: true, force: true });
  }
}

// What a download button hands the browser, taken from the blob it makes.
async function offeredDownload(page, label) {
  await page.evaluate(() => {
    window.offered = null;
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.offered = blob.text(); return make(blob); };
  });
  await (await page.waitForSelector(`::-p-text(${label})`)).click();
  return page.evaluate(() => window.offered);
}

// A browser with the page open, and what the page asked of the outside world.
async function openPage(options) {
  const browser = await puppeteer.launch({ headless: true, ...options });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const seen = { outside: [], consoleErrors: [], pageErrors: [] };
  page.on('console', (message) => message.type() === 'error' && seen.consoleErrors.push(message.text()));
  page.on('pageerror', (error) => seen.pageErrors.push(String(error)));
  // Every request but the page itself (and the images that plotly.js makes
  // from data: and blob: URLs, which go nowhere) is counted, and refused.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (url === PAGE_URL || url.startsWith('data:') || url.startsWith('blob:')) return request.continue();
    seen.outside.push(url);
    return request.abort();
  });
  await page.goto(PAGE_URL);
  await page.waitForSelector('body[data-drawn]', { timeout: TIMEOUT });
  return { browser, page, seen };
}

// The control that a label names, as a user finds it.
async function control(page, name) {
  const handle = await page.evaluateHandle((name) => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === name);
    return label ? label.control : null;
  }, name);
  const element = handle.asElement();
  assert.ok(element, `a control labelled "${name}"`);
  return element;
}

async function ask(page, [speed, distance, brake]) {
  for (const [name, value] of [['speed', speed], ['distance', distance], ['brake', brake]]) {
    await (await control(page, name)).select(String(value));
  }
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const value = (page, name) => control(page, name).then((element) => element.evaluate((e) => e.value));

for (const { name, options } of BROWSERS) {
  describe(`in ${name}`, { timeout: 4 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options); });
    after(async () => { await opened?.browser.close(); });

    test('answers the query as the program prints it', async () => {
      for (const [point, expected] of ANSWERS) {
        await ask(opened.page, point);
        assert.equal(await text(opened.page, '#answer'), expected, `at ${point}`);
      }
    });

    test('explains the point: each rule, its firing strength and the crisp brake', async () => {
      for (const [point, expected] of EXPLANATIONS) {
        await ask(opened.page, point);
        const why = await text(opened.page, '#why-text');
        for (const line of expected) assert.ok(why.includes(line), `at ${point}: "${line}" in\n${why}`);
      }
    });

    test('every column the page computes is the program\'s file, byte for byte, at every grid point', async () => {
      const csv = await offeredDownload(opened.page, 'Download grid.csv');
      const rows = csv.split('\r\n').slice(1, -1).map((row) => row.split(','));
      const files = programColumns();
      assert.equal(rows.length, files[0].length);
      files.forEach((lines, c) => {
        const differing = lines.findIndex((line, i) => rows[i][c] !== line);
        assert.equal(differing, -1, `column ${c + 1} of grid.csv at line ${differing + 1}`);
      });
    });

    test('the maps and the control surface can be read as text tables', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 4]);
      const cell = (table, row, column) => page.$eval(`#${table} table`, (t, r, c) => {
        const rows = [...t.rows];
        const header = [...rows[0].cells].map((h) => h.textContent);
        const line = rows.find((x) => x.cells[0].textContent === r);
        return line.cells[header.indexOf(c)].textContent;
      }, row, column);
      assert.equal(await cell('maps-table', '700', '20'), '1');
      assert.equal(await cell('maps-table', '500', '28'), '0.5');  // rule 2 fires 1 x brake near 5 at 4, 0.5
      assert.equal(await cell('surface-table', '600', '24'), '4.5');
      assert.equal(await cell('surface-table', '0', '0'), '');
    });

    test('a click on a map asks the query there', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 5]);
      await page.$eval('#map-total', (map) => map.scrollIntoView());
      const where = await page.$eval('#map-total', (map) => {
        const { xaxis, yaxis } = map._fullLayout;
        const box = map.getBoundingClientRect();
        return { x: box.left + xaxis._offset + xaxis.l2p(28), y: box.top + yaxis._offset + yaxis.l2p(500) };
      });
      await page.mouse.click(where.x, where.y);
      await page.waitForFunction(() => document.getElementById('speed').value === '28', { timeout: TIMEOUT });
      assert.equal(await value(page, 'distance'), '500');
      assert.equal(await text(page, '#answer'), 'Total_Mui = 1');
    });

    test('every control is reached with Tab and works with the arrow keys', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 4]);
      await page.evaluate(() => document.activeElement?.blur());
      const controls = ['speed', 'distance', 'brake', 'map-brake', 'download-grid', 'download-surface'];
      const reached = new Set();
      for (let i = 0; i < 100 && !controls.every((id) => reached.has(id)); ++i) {
        await page.keyboard.press('Tab');
        reached.add(await page.evaluate(() => document.activeElement?.id));
      }
      for (const id of controls) assert.ok(reached.has(id), `Tab reaches #${id}`);
      await (await control(page, 'speed')).focus();
      await page.keyboard.press('ArrowDown');
      assert.equal(await value(page, 'speed'), '24');
      assert.equal(await text(page, '#answer'), 'Total_Mui = 0.5');
      await (await control(page, 'brake shown in the maps')).focus();
      await page.keyboard.press('ArrowRight');
      assert.equal(await value(page, 'brake'), '5');
      assert.equal(await text(page, '#answer'), 'Total_Mui = 0.25');  // rule 1 0.5 x 0.5; rule 2 fires 0
    });

    test('the 3-D surface is drawn where WebGL is, and said to be missing where not', async () => {
      const { page } = opened;
      const webgl = await page.evaluate(() => Boolean(document.createElement('canvas').getContext('webgl')));
      const drawn = await page.$$eval('#surface-3d canvas', (canvases) => canvases.length);
      const note = await page.$$eval('#surface-3d .no-webgl', (notes) => notes.map((n) => n.textContent));
      if (name === 'chromium') assert.ok(webgl, 'software WebGL in Chromium');
      if (webgl) {
        assert.ok(drawn > 0, 'a canvas for the surface');
        assert.deepEqual(note, []);
      } else {
        assert.equal(drawn, 0);
        assert.equal(note.length, 1);
        assert.match(note[0], /needs WebGL/);
      }
    });

    test('screenshots of every section at 1280x800', async () => {
      const { page } = opened;
      mkdirSync(SCREENSHOTS, { recursive: true });
      await ask(page, [24, 520, 4]);
      for (const section of SECTIONS) {
        await page.$eval(`#${section}`, (element) => element.scrollIntoView());
        await new Promise((resolve) => setTimeout(resolve, 300));
        await page.screenshot({ path: join(SCREENSHOTS, `${name}-${section}.png`) });
      }
    });

    test('not one request outside the page, no console error, no uncaught exception', () => {
      assert.deepEqual(opened.seen.outside, []);
      assert.deepEqual(opened.seen.consoleErrors, []);
      assert.deepEqual(opened.seen.pageErrors, []);
    });
  });
}

describe('in chromium without WebGL', { timeout: 2 * TIMEOUT }, () => {
  let opened;
  before(async () => {
    opened = await openPage({ ...BROWSERS[0].options, args: [...CHROMIUM_ARGS, '--disable-3d-apis'] });
  });
  after(async () => { await opened?.browser.close(); });

  test('the 3-D view says so in one line; the query and its explanation work', async () => {
    const { page, seen } = opened;
    const notes = await page.$$eval('#surface-3d .no-webgl', (found) => found.map((n) => n.textContent));
    assert.equal(notes.length, 1);
    assert.equal(await page.$$eval('#surface-3d canvas', (canvases) => canvases.length), 0);
    await ask(page, [24, 520, 4]);
    assert.equal(await text(page, '#answer'), 'Total_Mui = 0.25');
    assert.ok((await text(page, '#why-text')).includes('crisp brake 4.90476'));
    assert.deepEqual([seen.outside, seen.consoleErrors, seen.pageErrors], [[], [], []]);
  });
});

describe('the downloads, in chromium', { timeout: 2 * TIMEOUT }, () => {
  let opened;
  let work;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'fuzzybrake-view-'));
    // The tables of a real run, as fuzzybrake-plot writes them.
    mkdirSync(join(work, 'run'));
    execFileSync(env.FUZZYBRAKE_PROGRAM, [], { cwd: join(work, 'run'), input: '20 700 4 x\n', stdio: 'pipe' });
    execFileSync(env.FUZZYBRAKE_PLOT_PYTHON, [env.FUZZYBRAKE_PLOT_TOOL, '--fis', env.FUZZYBRAKE_FIS, join(work, 'run')],
                 { stdio: 'pipe' });
    opened = await openPage(BROWSERS[0].options);
  });
  after(async () => {
    await opened?.browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  test('grid.csv and control-surface.csv are the plot tool\'s, byte for byte', async () => {
    const { page } = opened;
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    for (const file of ['grid.csv', 'control-surface.csv']) {
      const button = await page.waitForSelector(`::-p-text(Download ${file})`);
      await button.click();
      const target = join(downloads, file);
      const deadline = Date.now() + TIMEOUT;
      // Chromium writes a .crdownload first and renames it when it is complete.
      while (!existsSync(target) || readdirSync(downloads).some((f) => f.endsWith('.crdownload'))) {
        assert.ok(Date.now() < deadline, `${file} downloaded`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      assert.ok(readFileSync(target).equals(readFileSync(join(work, 'run', 'plots', file))), `${file} differs`);
    }
  });
});
