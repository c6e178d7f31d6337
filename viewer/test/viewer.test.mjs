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
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe } from 'node:test';
import {
  BROWSERS, CHROMIUM_ARGS, PAGE_URL, TIMEOUT, ask, control, framesPassed, keptToItself, offeredDownload, onlyIn, openPage,
  pageDrawn, scrollSettled, tabInFront, test,
} from './browser.mjs';

const env = process.env;
const SCREENSHOTS = env.FUZZYBRAKE_SCREENSHOTS;

// The answers at a rule's peak, on its edge, where both rules fire and
// where none does, as the program writes them: from the golden files, which
// the tests' own evaluation of the rule base writes.
const GOLDEN_ROWS = readFileSync(join(env.FUZZYBRAKE_ORACLE, '..', 'golden', 'columns.txt'), 'utf8')
  .trim().split('\n').slice(1).map((line) => line.split(' '));
const goldenAnswer = (point) => `Total_Mui = ${GOLDEN_ROWS.find((row) => row.slice(0, 3).join() === point.join())[7]}`;
// The sample after `value` of a variable (by role) on the program's grid.
const nextSample = (role, value) => {
  const samples = [...new Set(GOLDEN_ROWS.map((row) => Number(row[role])))];
  return samples[samples.indexOf(value) + 1];
};
const goldenTotal = (point) => goldenAnswer(point).replace('Total_Mui = ', '');
const ANSWERS = [[20, 700, 4], [20, 700, 3], [24, 600, 4], [28, 500, 5], [0, 0, 0]]
  .map((point) => [point, goldenAnswer(point)]);

// What the tests' oracle says of the program's rule base at a few points,
// as the program writes numbers: the answer, each rule's firing strength and
// its inputs' grades, and the crisp brake (null where no rule fires).
function oracleAt(points) {
  const script = `
import json, sys
sys.path.insert(0, ${JSON.stringify(env.FUZZYBRAKE_ORACLE)})
from rule_base_oracle import Evaluation, grade, read_header
e = Evaluation(read_header(${JSON.stringify(env.FUZZYBRAKE_RULE_BASE_HEADER)}))
def at(x, y, z):
    crisp = e.crisp(x, y)
    return {"answer": e.answer(x, y, z), "crisp": None if crisp is None else e.text(crisp),
            "rules": [[e.text(v) for v in (e.firing(r, x, y), grade(r.sets[0], x), grade(r.sets[1], y))]
                      for r in e.rule_base.rules]}
print(json.dumps({"names": [v.name for v in e.rule_base.variables], "at": [at(*p) for p in ${JSON.stringify(points)}]}))`;
  const said = JSON.parse(execFileSync(env.FUZZYBRAKE_PLOT_PYTHON || 'python3', ['-c', script]).toString());
  return said.at.map((figures) => ({ ...figures, names: said.names }));
}
// Where both rules fire equally, where they fire apart, where none does.
const [BOTH_FIRE, FIRE_APART, NONE_FIRES] = oracleAt([[24, 600, 4], [24, 520, 4], [0, 0, 0]]);
const crispText = ({ crisp }) => (crisp === null ? 'no rule fires' : `crisp brake ${crisp}`);
const EXPLANATIONS = [[[24, 600, 4], BOTH_FIRE], [[24, 520, 4], FIRE_APART], [[0, 0, 0], NONE_FIRES]]
  .map(([point, figures]) => [point, [
    ...figures.rules.map(([firing, first, second], k) => (firing === '0' ? `rule ${k + 1} fires 0:`
      : `rule ${k + 1} fires ${firing}: ${figures.names[0]} ${first}, ${figures.names[1]} ${second}`)),
    crispText(figures)]]);
const SECTIONS = ['query', 'sets', 'maps', 'surface', 'downloads'];
// Where people open the page: a phone, a laptop, a desktop and 200 % zoom on
// the desktop (half the CSS pixels, twice the device pixels).
const VIEWPORTS = [
  { name: 'phone', width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '1024', width: 1024, height: 768 },
  { name: '1280', width: 1280, height: 800 },
  { name: 'zoom-200', width: 640, height: 400, deviceScaleFactor: 2 },
];
const require = createRequire(import.meta.url);
const AXE_SOURCE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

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

// The charts show the point that the controls hold, laid out for the page's width as it is now.
async function chartsShow(page, [speed, distance, brake]) {
  await page.waitForFunction((point) => document.body.dataset.drawnPoint === point &&
                               document.body.dataset.drawnWidth === String(document.documentElement.clientWidth),
                             { timeout: TIMEOUT }, `${speed},${distance},${brake}`);
}


// What sticks out sideways where a reader looks: any heading, paragraph,
// figure, chart or table box past the viewport's edges, text of a chart past
// its chart's edges, the page wider than the viewport, two figures on top of
// each other.
function overflowsInPage() {
  const width = document.documentElement.clientWidth;
  const found = [];
  const named = (e) => e.id || e.className?.baseVal || e.className || e.tagName;
  const shown = (e) => !e.closest('details:not([open]), .sr-only') && e.getBoundingClientRect().width > 0;
  const selectors = 'h1, h2, p, figcaption, figure, .controls, #why-text, .table-box, .chart, .chart svg';
  for (const e of document.querySelectorAll(selectors)) {
    if (!shown(e)) continue;
    const box = e.getBoundingClientRect();
    if (box.left < -1 || box.right > width + 1) found.push(`${named(e)}: ${box.left}..${box.right} of ${width}`);
  }
  for (const svg of document.querySelectorAll('.chart svg')) {
    if (!shown(svg)) continue;
    const frame = svg.getBoundingClientRect();
    for (const text of svg.querySelectorAll('text')) {
      const box = text.getBoundingClientRect();
      if (box.width === 0 || !text.textContent.trim()) continue;
      if (box.left < frame.left - 1 || box.right > frame.right + 1) {
        found.push(`"${text.textContent}" in ${named(svg.closest('.chart'))}: ` +
                   `${box.left}..${box.right} in ${frame.left}..${frame.right}`);
      }
    }
  }
  const figures = [...document.querySelectorAll('figure')].filter(shown).map((f) => [f, f.getBoundingClientRect()]);
  for (const [i, [a, p]] of figures.entries()) {
    for (const [b, q] of figures.slice(i + 1)) {
      const apart = p.right <= q.left + 1 || q.right <= p.left + 1 || p.bottom <= q.top + 1 || q.bottom <= p.top + 1;
      if (!apart) found.push(`figures ${named(a.querySelector('.chart'))} and ${named(b.querySelector('.chart'))} overlap`);
    }
  }
  const scrollWidth = document.documentElement.scrollWidth;
  if (scrollWidth > width + 1) found.push(`the page is ${scrollWidth} px wide in a ${width} px viewport`);
  return found;
}

// Where a map's axes put a grid point, read from its tick labels as a user
// reads them: the labels of the first and last speed and distance.
async function mapPoint(page, id, [speed, distance]) {
  return page.$eval(`#${id}`, (map, speed, distance) => {
    const centre = (selector, label) => {
      const tick = [...map.querySelectorAll(`${selector} text`)].find((t) => t.textContent === label);
      if (!tick) return null;
      const box = tick.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    };
    const [x0, x40, y0, y1000] = [centre('.xtick', '0'), centre('.xtick', '40'), centre('.ytick', '0'),
                                  centre('.ytick', '1000')];
    if (!x0 || !x40 || !y0 || !y1000) return null;
    return { x: x0.x + (x40.x - x0.x) * speed / 40, y: y0.y + (y1000.y - y0.y) * distance / 1000 };
  }, speed, distance);
}

// How often the page has brought its charts to a state, and until it has again.
const drawnViews = (page) => page.evaluate(() => document.body.dataset.drawnViews);
async function redrawn(page, views) {
  await page.waitForFunction((views) => document.body.dataset.drawnViews !== views, { timeout: TIMEOUT }, views);
}

// The label beside the pointer in a chart, or null where none shows.
const pointerLabel = (page, id) => page.$eval(`#${id} .tip`, (tip) => (tip.hidden ? null : tip.textContent));

// As a hand clicks: the pointer comes to the cell, and its label must name
// that cell before the hand presses.
async function pointAndClick(page, id, where, [speed, distance]) {
  await page.mouse.move(where.x, where.y);
  const label = await pointerLabel(page, id);
  assert.ok(label?.startsWith(`speed ${speed}, distance ${distance}`), `the label at ${speed}, ${distance}: ${label}`);
  await page.mouse.click(where.x, where.y);
}

// What the 3-D surface's label under the pointer names: speed, distance and
// crisp brake; null where it shows none, or only `before`.
async function surfaceLabel(page, before = null) {
  const label = await pointerLabel(page, 'surface-3d');
  if (label === null || label === before) return null;
  return label.match(/^speed (\d+), distance (\d+): crisp brake (.*)$/)?.slice(1) ?? null;
}

// The middles of the 3-D surface's faces in front, the nearest first: where
// a pointer finds the surface under it. In whole pixels, as a touch driver
// sends them (puppeteer's rounds): a face's middle lies about as near to two
// of its corners, so the half pixel a tap loses may name the other one.
function frontFaces(page) {
  return page.$$eval('#surface-3d svg path[data-quad]', (faces) => faces.slice(-40).reverse().map((face) => {
    const { left, top, width, height } = face.getBoundingClientRect();
    return { x: Math.round(left + width / 2), y: Math.round(top + height / 2) };
  }).filter((where) => document.elementFromPoint(where.x, where.y)?.dataset?.quad !== undefined));
}

// Where a page counts every context its canvases are asked for, by kind.
function countContexts() {
  window.contextsAsked = [];
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    window.contextsAsked.push(kind);
    return getContext.call(this, kind, ...rest);
  };
}

// Whether a screenshot of the viewport shows `section`: the section is
// visible and reaches into the viewport, and the picture, as the browser
// decodes it, holds more than one colour where the section lies.
function sectionInPicture(page, section, png) {
  return page.evaluate(async (section, source) => {
    const element = document.getElementById(section);
    const box = element.getBoundingClientRect();
    const [top, bottom] = [Math.max(0, box.top), Math.min(innerHeight, box.bottom)];
    const left = Math.max(0, box.left);
    const width = Math.min(innerWidth, box.right) - left;
    const shown = element.checkVisibility() && bottom - top >= 1 && width >= 1;
    if (!shown) return { shown, colours: false };
    const picture = new Image();
    picture.src = source;
    await picture.decode();
    const canvas = document.createElement('canvas');
    [canvas.width, canvas.height] = [picture.naturalWidth, picture.naturalHeight];
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const pixels = new Uint32Array(context.getImageData(left, top, width, bottom - top).data.buffer);
    return { shown, colours: pixels.some((pixel) => pixel !== pixels[0]) };
  }, section, `data:image/png;base64,${png.toString('base64')}`);
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const value = (page, name) => control(page, name).then((element) => element.evaluate((e) => e.value));

for (const { name, options } of BROWSERS) {
  describe(`in ${name}`, { timeout: 6 * TIMEOUT }, () => {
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
      assert.equal(await cell('maps-table', '700', '20'), goldenTotal([20, 700, 4]));
      assert.equal(await cell('maps-table', '500', '28'), goldenTotal([28, 500, 4]));
      assert.equal(await cell('surface-table', '600', '24'), BOTH_FIRE.crisp);
      assert.equal(await cell('surface-table', '0', '0'), '');
    });

    test('a click on a map asks the query there', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 5]);
      await page.$eval('#map-total', (map) => map.scrollIntoView());
      const where = await mapPoint(page, 'map-total', [28, 500]);
      await pointAndClick(page, 'map-total', where, [28, 500]);
      await page.waitForFunction(() => document.getElementById('speed').value === '28', { timeout: TIMEOUT });
      assert.equal(await value(page, 'distance'), '500');
      assert.equal(await text(page, '#answer'), goldenAnswer([28, 500, 5]));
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
      // Down the speed list: the next sample; right in the maps' brake: the next brake.
      await page.keyboard.press('ArrowDown');
      const speed = nextSample(0, 20);
      assert.equal(await value(page, 'speed'), String(speed));
      assert.equal(await text(page, '#answer'), goldenAnswer([speed, 700, 4]));
      await (await control(page, 'brake shown in the maps')).focus();
      await page.keyboard.press('ArrowRight');
      const brake = nextSample(2, 4);
      assert.equal(await value(page, 'brake'), String(brake));
      assert.equal(await text(page, '#answer'), goldenAnswer([speed, 700, brake]));
    });

    test('the 3-D surface is drawn, turns by mouse and keys, and no canvas asks for WebGL', async () => {
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.evaluateOnNewDocument(countContexts);
        await tab.goto(PAGE_URL);
        await pageDrawn(tab);
        const faces = () => tab.$$eval('#surface-3d svg path[data-quad]', (paths) => paths.map((p) => p.getAttribute('d')));
        const before = await faces();
        // A face between each four grid points where some rule fires: each rule
        // fires strictly inside its sets, at 3 speeds and 19 distances of the
        // grid, 2 x 18 faces; rule 1's lie beside rule 2's, none shared.
        assert.equal(before.length, 2 * 2 * 18, 'faces of the surface');
        const box = await tab.$eval('#surface-3d svg', (svg) => {
          svg.scrollIntoView({ block: 'center' });
          const { left, top, width, height } = svg.getBoundingClientRect();
          return { x: left + width / 2, y: top + height / 2 };
        });
        await tab.mouse.move(box.x, box.y);
        await tab.mouse.down();
        await tab.mouse.move(box.x + 80, box.y + 10, { steps: 6 });
        await tab.mouse.up();
        const dragged = await faces();
        assert.notDeepEqual(dragged.sort(), [...before].sort(), 'a drag turns the surface');
        await tab.$eval('#surface-3d svg', (svg) => svg.focus());
        assert.equal(await tab.evaluate(() => document.activeElement.getAttribute('aria-label')),
                     'The crisp brake, as a surface: the arrow keys turn it');
        await tab.keyboard.press('ArrowLeft');
        assert.notDeepEqual((await faces()).sort(), dragged, 'an arrow key turns the surface');
        await ask(tab, [24, 520, 4]);
        assert.deepEqual(await tab.evaluate(() => window.contextsAsked.filter((kind) => /webgl/i.test(kind))), []);
      } finally {
        await tab.close();
        await opened.page.bringToFront();
      }
    });

    // No tick labels place a grid point on screen in 3-D: the pointer moves
    // over the surface until a point's label shows, as a user's does, and the
    // click there must ask the query at that point.
    test('a click on the 3-D surface asks the query at the point it labels', async () => {
      const { page } = opened;
      await ask(page, [20, 700, 4]);
      await page.$eval('#surface-3d', (element) => element.scrollIntoView({ block: 'center' }));
      await chartsShow(page, [20, 700, 4]);
      let point = null;
      for (const where of await frontFaces(page)) {
        await page.mouse.move(where.x, where.y);
        point = await surfaceLabel(page);
        if (!point || point.slice(0, 2).join() === '20,700') continue;
        const views = await drawnViews(page);
        await page.mouse.click(where.x, where.y);
        await redrawn(page, views);
        break;
      }
      assert.ok(point, 'a label under the pointer somewhere over the surface');
      const [speed, distance, crisp] = point;
      assert.deepEqual([await value(page, 'speed'), await value(page, 'distance')], [speed, distance]);
      // The label's crisp brake is the one the page states for that point.
      assert.ok((await text(page, '#surface-3d-description')).includes(`crisp brake ${crisp}`),
                `the label's "crisp brake ${crisp}" in "${await text(page, '#surface-3d-description')}"`);
    });

    test('at every brake both maps span the grid, and a click selects the cell under the pointer', async () => {
      const { page } = opened;
      // Brake 0 and 8: nothing fires anywhere (Total_Mui 0 at every cell); brake 4: rule 1's peak.
      for (const brake of [0, 4, 8]) {
        await ask(page, [20, 700, brake]);
        await chartsShow(page, [20, 700, brake]);
        for (const map of ['map-total', 'map-rule1']) {
          for (const cell of [[8, 200], [36, 960], [28, 500]]) {
            await page.$eval(`#${map}`, (element) => element.scrollIntoView({ block: 'center' }));
            const where = await mapPoint(page, map, cell);
            assert.ok(where, `${map} at brake ${brake} labels speed 0 and 40, distance 0 and 1000`);
            const views = await drawnViews(page);
            await pointAndClick(page, map, where, cell);
            await redrawn(page, views);
            assert.deepEqual([await value(page, 'speed'), await value(page, 'distance'), await value(page, 'brake')],
                             [String(cell[0]), String(cell[1]), String(brake)], `a click on ${map} at ${cell}, brake ${brake}`);
            await chartsShow(page, [...cell, brake]);
          }
        }
      }
    });

    test('the grey key says what grey means at the chosen brake and cell', async () => {
      const { page } = opened;
      const keys = () => Promise.all([text(page, '#map-total-key'), text(page, '#map-rule1-key')]);
      const cases = [
        // Rule 2 fires 0.5 (speed 32 and distance 400 grade 0.5) but brake near 5 grades 0 at 3;
        // rule 1 (speed near 20) grades speed 32 at 0.
        [[32, 400, 3], ['grey: Total_Mui is 0 at brake 3',
                        "grey: rule 1's output is 0 at brake 3; at speed 32, distance 400 rule 1 does not fire at any brake"]],
        // Rule 1 fires 1 here, but no brake set reaches 8.
        [[20, 700, 8], ['grey: Total_Mui is 0 at brake 8', "grey: rule 1's output is 0 at brake 8"]],
        [[0, 0, 4], ['grey: Total_Mui is 0 at brake 4; at speed 0, distance 0 no rule fires at any brake',
                     "grey: rule 1's output is 0 at brake 4; at speed 0, distance 0 rule 1 does not fire at any brake"]],
      ];
      for (const [point, expected] of cases) {
        await ask(page, point);
        assert.deepEqual(await keys(), expected, `at ${point}`);
      }
    });

    test('no element sticks out or overlaps at a phone\'s, a laptop\'s, a desktop\'s width and at 200 % zoom', async () => {
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.goto(PAGE_URL);
        await pageDrawn(tab);
        for (const viewport of VIEWPORTS) {
          await tab.setViewport(viewport);
          // A change to or from a touch screen reloads the page: wait until it has drawn again.
          await pageDrawn(tab);
          // The explanation with the longest grades, the grade at the right end of both axes.
          for (const point of [[24, 520, 4], [40, 1000, 10]]) {
            await ask(tab, point);
            await chartsShow(tab, point);
            assert.deepEqual(await tab.evaluate(overflowsInPage), [], `at ${viewport.name}, ${point}`);
          }
          if (SCREENSHOTS) {
            mkdirSync(SCREENSHOTS, { recursive: true });
            await tab.screenshot({ path: join(SCREENSHOTS, `${name}-${viewport.name}.png`), fullPage: true });
          }
        }
      } finally {
        await tab.close();
        await opened.page.bringToFront();
      }
    });

    test('on a touch screen a swipe over a map scrolls the page, and a tap asks the point it touched, once', async (context) => {
      const diagnostic = (message) => context.diagnostic(message);
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.setViewport(VIEWPORTS[0]);
        await tab.goto(PAGE_URL);
        await pageDrawn(tab);
        // A swipe up by 200 px from a point, and how far the page scrolled once it came to rest.
        const swipe = async (from) => {
          await scrollSettled(tab);
          const before = await tab.evaluate(() => window.scrollY);
          await tab.touchscreen.touchStart(from.x, from.y);
          for (let step = 1; step <= 10; ++step) await tab.touchscreen.touchMove(from.x, from.y - 20 * step);
          await tab.touchscreen.touchEnd();
          await scrollSettled(tab);
          return (await tab.evaluate(() => window.scrollY)) - before;
        };
        // Whether anything on the page kept a touch from scrolling it.
        await tab.evaluate(() => {
          window.preventedTouches = 0;
          window.addEventListener('touchmove', (event) => { window.preventedTouches += event.defaultPrevented; });
        });
        const centre = async (selector) => {
          const where = await tab.$eval(selector, (element) => {
            element.scrollIntoView({ block: 'center' });
            const box = element.getBoundingClientRect();
            return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
          });
          await scrollSettled(tab);
          return where;
        };
        // Some drivers' touches never scroll a page (Firefox's, headless): seen on plain text first.
        const onText = await swipe(await centre('#maps .note'));
        await centre('#map-total');
        const overMap = await swipe(await mapPoint(tab, 'map-total', [20, 500]));
        assert.equal(await tab.evaluate(() => window.preventedTouches), 0, 'no touch kept from scrolling');
        if (onText >= 100) assert.ok(overMap >= 100, `a 200 px swipe over the map scrolled ${overMap} px`);
        else diagnostic?.(`${name}: a swipe over text scrolled ${onText} px, so the scroll itself is not checked`);
        // A tap asks the point under the finger where it touched, once; also
        // where the page is re-laid under the finger before the tap ends (the
        // words above it grown), as a busy page may be.
        const tapAsks = async (where, relaid) => {
          if (relaid) {
            // Once the press has reached the page, on its way back up.
            await tab.evaluate(() => window.addEventListener('pointerdown', () => window.scrollBy(0, 60), { once: true }));
          }
          const views = await drawnViews(tab);
          await tab.touchscreen.tap(where.x, where.y);
          await redrawn(tab, views);
          await framesPassed(tab);
          assert.equal(await drawnViews(tab), String(Number(views) + 1), `one tap, one query${relaid ? ', re-laid' : ''}`);
          return [await value(tab, 'speed'), await value(tab, 'distance')];
        };
        for (const [cell, relaid] of [[[32, 400], false], [[8, 960], true]]) {
          // The swipe took the map up and away: a user brings it back to tap it.
          await centre('#map-total');
          // Not zoomed: the map still labels the whole grid.
          const tapAt = await mapPoint(tab, 'map-total', cell);
          assert.ok(tapAt, 'the map still spans speed 0 to 40, distance 0 to 1000');
          assert.deepEqual(await tapAsks(tapAt, relaid), cell.map(String), `a tap on the map at ${cell}${relaid ? ', re-laid' : ''}`);
        }
        // On the 3-D surface, the point a pointer there labels: the nearest grid point on the face under it.
        await centre('#surface-3d');
        const faces = await frontFaces(tab);
        assert.ok(faces.length >= 2, 'faces of the surface in front');
        for (const [where, relaid] of [[faces[0], false], [faces.at(-1), true]]) {
          await centre('#surface-3d');
          await tab.mouse.move(where.x, where.y);
          const label = await surfaceLabel(tab);
          assert.ok(label, 'a label under the pointer on a face');
          await tab.mouse.move(0, 0);
          assert.deepEqual(await tapAsks(where, relaid), label.slice(0, 2), `a tap on the surface${relaid ? ', re-laid' : ''}`);
        }
      } finally {
        await tab.close();
        await opened.page.bringToFront();
      }
    });

    test('the page says that a set\'s corners can be dragged, and each corner takes a finger (24 px across)', async () => {
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        for (const viewport of [VIEWPORTS[0], VIEWPORTS[2]]) {
          await tab.setViewport(viewport);
          await tab.goto(PAGE_URL);
          await pageDrawn(tab);
          const said = await tab.$eval('#sets', (section) => section.innerText);
          assert.match(said, /[Dd]rag a corner of a set/, `at ${viewport.name}`);
          const small = await tab.$$eval('.chart .handle', (handles) => handles.map((handle) => {
            const { width, height } = handle.getBoundingClientRect();
            return { width, height };
          }).filter(({ width, height }) => width < 24 || height < 24));
          assert.equal(await tab.$$eval('.chart .handle', (handles) => handles.length), 3 * 2 * 3, 'a handle a corner');
          assert.deepEqual(small, [], `at ${viewport.name}: handles under 24 px`);
        }
      } finally {
        await tab.close();
        await opened.page.bringToFront();
      }
    });

    test('axe-core finds no violation, with the tables open too', async () => {
      const { page } = opened;
      await page.evaluate(AXE_SOURCE);
      for (const open of [false, true]) {
        await page.evaluate((open) => { for (const d of document.querySelectorAll('details')) d.open = open; }, open);
        const violations = await page.evaluate(async () => {
          const results = await window.axe.run(document, { resultTypes: ['violations'] });
          return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], open ? 'with the tables open' : 'as opened');
      }
      await page.evaluate(() => { for (const d of document.querySelectorAll('details')) d.open = false; });
    });

    test('every chart is named and described, and the description follows the point', async () => {
      const { page } = opened;
      const described = () => page.$$eval('figure', (figures) => figures.map((figure) => {
        const text = (ids) => (ids ?? '').split(' ').map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
        return { chart: figure.querySelector('.chart').id, name: text(figure.getAttribute('aria-labelledby')).trim(),
                 description: text(figure.getAttribute('aria-describedby')).trim() };
      }));
      await ask(page, [20, 700, 4]);
      const before = await described();
      await ask(page, [24, 520, 4]);
      const after = await described();
      assert.ok(before.length >= 10, `${before.length} figures`);
      for (const [k, figure] of after.entries()) {
        assert.ok(figure.name && figure.description, `${figure.chart} is named and described`);
        // The sets of speed and brake do not change with the distance; the rest do.
        if (!['set-speed', 'set-brake'].includes(figure.chart)) {
          assert.notEqual(figure.description, before[k].description, `${figure.chart} follows the point`);
        }
      }
      const byChart = Object.fromEntries(after.map((f) => [f.chart, f]));
      const [firing] = FIRE_APART.rules[0];
      assert.ok(/rule 1.*fires /.test(byChart['why-rule-1'].name) && byChart['why-rule-1'].name.includes(`fires ${firing}`),
                byChart['why-rule-1'].name);
      const answered = FIRE_APART.answer.replace('Total_Mui = ', '');
      assert.ok(/speed 24, distance 520/.test(byChart['map-total'].description) &&
                byChart['map-total'].description.includes(` ${answered}`), byChart['map-total'].description);
      assert.ok(byChart['surface-3d'].description.includes(crispText(FIRE_APART)), byChart['surface-3d'].description);
    });

    test('screenshots of every section at 1280x800, each showing its section', async () => {
      const { page } = opened;
      mkdirSync(SCREENSHOTS, { recursive: true });
      await ask(page, [24, 520, 4]);
      for (const section of SECTIONS) {
        await page.$eval(`#${section}`, (element) => element.scrollIntoView());
        await scrollSettled(page);
        const png = Buffer.from(await page.screenshot({ path: join(SCREENSHOTS, `${name}-${section}.png`) }));
        // The IHDR chunk's width and height: the viewport's, in CSS pixels at a device scale of 1.
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1280, 800], `${section}'s screenshot size`);
        assert.deepEqual(await sectionInPicture(page, section, png), { shown: true, colours: true },
                         `${name}-${section}.png`);
      }
    });

    test('not one request outside the page, no console error, no uncaught exception', async () => {
      // A point asked, and every section scrolled into view.
      await keptToItself(options, async (page) => {
        const views = await drawnViews(page);
        await ask(page, [24, 520, 4]);
        await redrawn(page, views);
        for (const section of SECTIONS) {
          await page.$eval(`#${section}`, (element) => element.scrollIntoView());
          await scrollSettled(page);
        }
      });
    });
  });
}

describe('in chromium without WebGL', onlyIn('chromium', { timeout: 2 * TIMEOUT }), () => {
  let opened;
  before(async () => {
    opened = await openPage({ ...BROWSERS[0].options, args: [...CHROMIUM_ARGS, '--disable-3d-apis'] });
  });
  after(async () => { await opened?.browser.close(); });

  test('the 3-D surface is drawn all the same; the query and its explanation work', async () => {
    const { page, seen } = opened;
    assert.ok(await page.$$eval('#surface-3d svg path[data-quad]', (faces) => faces.length) > 0);
    await ask(page, [24, 520, 4]);
    assert.equal(await text(page, '#answer'), FIRE_APART.answer);
    assert.ok((await text(page, '#why-text')).includes(crispText(FIRE_APART)));
    assert.deepEqual([seen.outside, seen.consoleErrors, seen.pageErrors], [[], [], []]);
  });
});

describe('the downloads, in chromium', onlyIn('chromium', { timeout: 2 * TIMEOUT }), () => {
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

// What each figure shows at its top (its caption, the page's text) and at its
// bottom (the last text of its chart, worked out from the layout by hand):
// on paper both are on one page, or the figure is cut.
const PRINTED_FIGURES = [
  ['speed near20 AND distance near700', 'brake'],
  ['speed near28 AND distance near500', 'brake'],
  ['(the larger): Total_Mui = 1 at brake 4', 'brake'],
  ['The speed sets', 'near28: rule 2'],
  ['The distance sets', 'near500: rule 2'],
  ['The brake sets', 'near5: rule 2'],
  ['Total_Mui at brake 4', 'speed'],
  ["Rule 1's output at brake", 'speed'],
  ['The crisp brake, as a map', 'speed'],
];

// The text of each page of a PDF, a line a piece from the top of the page
// down, as it stands on paper: the words that poppler-utils' pdftotext finds
// at one height, from left to right. Not the order in which they were drawn,
// which may put a chart's last axis title beside another chart's.
function printedText(pdf) {
  const work = mkdtempSync(join(tmpdir(), 'fuzzybrake-printed-'));
  try {
    writeFileSync(join(work, 'printed.pdf'), pdf);
    const layout = execFileSync(env.PDFTOTEXT ?? 'pdftotext', ['-bbox', join(work, 'printed.pdf'), '-'], { encoding: 'utf8' });
    const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
    const plain = (text) => text.replace(/&(#?\w+);/g, (all, name) =>
      (name.startsWith('#') ? String.fromCodePoint(Number(name.slice(1))) : entities[name] ?? all));
    return layout.split('<page ').slice(1).map((page) => {
      const words = [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)<\/word>/g)]
        .map(([, left, top, text]) => ({ left: Number(left), top: Number(top), text: plain(text) }))
        .sort((a, b) => a.top - b.top);
      const lines = [];
      for (const word of words) {
        const line = lines.at(-1);
        if (line && word.top - line[0].top < 2) line.push(word);
        else lines.push([word]);
      }
      return lines.map((line) => line.sort((a, b) => a.left - b.left).map((word) => word.text).join(' '));
    });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

for (const { name, options } of BROWSERS) {
  describe(`printed, in ${name}`, { timeout: 2 * TIMEOUT }, () => {
    let opened;
    let pages;
    before(async () => {
      opened = await openPage(options);
      await ask(opened.page, [20, 700, 4]);
      await chartsShow(opened.page, [20, 700, 4]);
      const pdf = await opened.page.pdf({ format: 'A4', printBackground: true, timeout: TIMEOUT });
      pages = printedText(pdf);
      if (SCREENSHOTS) {
        // The pages as pictures, to be looked at.
        mkdirSync(SCREENSHOTS, { recursive: true });
        const file = join(SCREENSHOTS, `${name}-printed.pdf`);
        writeFileSync(file, pdf);
        spawnSync('pdftoppm', ['-png', '-r', '60', file, join(SCREENSHOTS, `${name}-printed`)]);
      }
    });
    after(async () => { await opened?.browser.close(); });

    test('no chart is cut by a page break, and every chart and table is printed', () => {
      // Reading order over all pages: which page each piece of text is on.
      const stream = pages.flatMap((texts, k) => texts.map((text) => ({ text, page: k + 1 })));
      assert.ok(pages.length >= 4 && pages.length <= 16, `${pages.length} pages`);
      for (const [top, bottom] of PRINTED_FIGURES) {
        const at = stream.findIndex((piece) => piece.text.includes(top));
        assert.ok(at >= 0, `"${top}" printed`);
        // The charts of a row end on one line, the bottom one last: "speed distance brake".
        const last = stream.slice(at + 1).find((piece) => piece.text === bottom || piece.text.endsWith(` ${bottom}`));
        assert.ok(last, `"${bottom}" printed after "${top}"`);
        assert.equal(last.page, stream[at].page, `"${top}" on page ${stream[at].page}, its "${bottom}" on ${last.page}`);
      }
      // The tables, opened for the printer.
      for (const caption of ['The speed sets, sampled', 'Total_Mui at brake 4', 'The crisp brake; empty where there is none']) {
        // A caption may be cut into lines anywhere: compared without spaces.
        const squeezed = (s) => s.replace(/\s+/g, '');
        assert.ok(squeezed(stream.map((piece) => piece.text).join('')).includes(squeezed(caption)),
                  `table "${caption}" printed`);
      }
    });

    test('a table that runs over pages has its header row at the top of each', () => {
      // Total_Mui at brake 4: a row per distance, its 11 grades (0 where nothing fires) a number each.
      const row = /^\d+( [\d.]+){11}$/;
      const header = 'distance \\ speed 0 4 8 12 16 20 24 28 32 36 40';
      const holding = pages.map((lines, k) => [k + 1, lines]).filter(([, lines]) => lines.some((line) => row.test(line)));
      assert.ok(holding.length >= 1, 'rows of Total_Mui at brake 4 printed');
      for (const [page, lines] of holding) {
        const first = lines.findIndex((line) => row.test(line));
        assert.ok(lines.slice(0, first).includes(header), `page ${page}: its first row "${lines[first]}" under no header`);
      }
    });

    test('the rule base prints as a table of its sets, not as the fields that edit it', () => {
      const at = pages.findIndex((lines) => lines.some((line) => line.includes('The rule base in force')));
      assert.ok(at >= 0, 'the rule base printed as a table');
      const shown = pages[at].join('\n');
      // For each set, its name and its corners, on one line; each rule with the sets it picks.
      for (const set of ['speed near20 12 20 28', 'distance near700 500 700 900', 'brake near4 2 4 6',
                         'speed near28 20 28 36', 'distance near500 300 500 700', 'brake near5 3 5 7',
                         'rule 1 near20 AND near700 near4 1', 'rule 2 near28 AND near500 near5 1']) {
        assert.ok(shown.includes(set), `"${set}" on the rule base's page ${at + 1}:\n${shown}`);
      }
      // A field's label followed by the number in it: the editor itself on paper.
      const fields = pages.flat().filter((line) => /(lower foot|peak|upper foot) \d/.test(line));
      assert.deepEqual(fields, [], 'the editor\'s fields printed');
    });

    test('nothing on paper that only a screen can use: no downloads, no save buttons, no link to copy, no pointer to use', () => {
      const screenOnly = /^Downloads$|buttons at its top right|\bSVG PNG\b|copy a link|click or tap|drag to turn/;
      assert.deepEqual(pages.flat().filter((line) => screenOnly.test(line)), []);
    });

    test('on paper: no save buttons, the 3-D surface as it stands, every chart within the paper\'s width',
         { skip: name === 'firefox' && 'print media is emulated through CDP, which Firefox\'s driver has not' }, async () => {
      const { page } = opened;
      await page.emulateMediaType('print');
      try {
        const seen = await page.evaluate(() => ({
          buttons: [...document.querySelectorAll('.chart .save')].filter((m) => m.getBoundingClientRect().height > 0).length,
          surface: document.querySelector('#surface-3d svg').getBoundingClientRect().height,
          widest: Math.max(...[...document.querySelectorAll('.chart svg')].map((svg) => svg.getBoundingClientRect().width)),
          paper: document.querySelector('main').getBoundingClientRect().width,
        }));
        assert.equal(seen.buttons, 0);
        assert.ok(seen.surface > 200, `the surface ${seen.surface} px high on paper`);
        assert.ok(seen.widest <= seen.paper + 1, `a chart ${seen.widest} px wide on ${seen.paper} px of paper`);
      } finally {
        await page.emulateMediaType(null);
      }
    });
  });
}
