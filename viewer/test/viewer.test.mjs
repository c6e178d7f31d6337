// fuzzybrake-view.html in real browsers, opened from disk and driven as a
// user would: through its labelled controls, the keyboard and the mouse. The
// controls' names, the points asked and the values expected come from the
// tests' oracle (program.mjs), the program's own run and
// fuzzybrake-plot's tables, never from the page's code.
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
import { PAIRS, PROGRAM, oracle, peakPoint, totalAt } from './program.mjs';

const env = process.env;
const SCREENSHOTS = env.FUZZYBRAKE_SCREENSHOTS;

// The answers as the program writes them, from the tests' oracle.
const answerAt = (point) => `Total_Mui = ${totalAt(point)}`;
// The sample after `value` of a variable (by index) on the program's grid.
const nextSample = (v, value) => PROGRAM.axes[v][PROGRAM.axes[v].indexOf(value) + 1];
const [SPEED, DISTANCE, BRAKE] = PROGRAM.names;
// The points the tests ask, from the grid and the rule base: the grid point
// nearest each rule's peaks (the first rule's, the last's), the pair where
// the most rules fire and where they fire apart, where none fires (null where
// some rule fires everywhere), and the grid's far corner.
const FIRST_PEAKS = peakPoint(PROGRAM.rules[0]);
const LAST_PEAKS = peakPoint(PROGRAM.rules.at(-1));
const AT_BRAKE = FIRST_PEAKS[2];
const BELOW_BRAKE = PROGRAM.axes[2][Math.max(0, PROGRAM.axes[2].indexOf(AT_BRAKE) - 1)];
const MOST = [...PAIRS.most, AT_BRAKE];
const APART = [...(PAIRS.apart ?? PAIRS.most), AT_BRAKE];
const NONE = PAIRS.none && [...PAIRS.none, PROGRAM.axes[2][0]];
const FAR_CORNER = PROGRAM.axes.map((values) => values.at(-1));
// Grid cells of the maps: near the first corner, near the far one, and the last rule's peak.
const CELLS = [[PROGRAM.axes[0][2], PROGRAM.axes[1][10]], [PROGRAM.axes[0].at(-2), PROGRAM.axes[1].at(-3)],
               LAST_PEAKS.slice(0, 2)];
const ANSWERS = [FIRST_PEAKS, [...FIRST_PEAKS.slice(0, 2), BELOW_BRAKE], MOST, LAST_PEAKS, NONE].filter(Boolean)
  .map((point) => [point, answerAt(point)]);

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
// Where the most rules fire, where they fire apart, where none does.
const EXPLAINED = [MOST, APART, NONE].filter(Boolean);
// The faces of the 3-D surface: one between each four grid points where some rule fires at all four.
const FACES = oracle(`(lambda fires: sum(1 for i in range(len(xs) - 1) for j in range(len(ys) - 1)
                       if all(fires(xs[i + a], ys[j + b]) for a in (0, 1) for b in (0, 1))))(
  lambda x, y: any(e.firing(r, x, y) > 0 for r in e.rule_base.rules))`.replace(/xs/g, 'list(e.first.samples())')
  .replace(/ys/g, 'list(e.second.samples())'));
const FIGURES = oracleAt(EXPLAINED);
const [MOST_FIRE, FIRE_APART] = FIGURES;
const crispText = ({ crisp }) => (crisp === null ? 'no rule fires' : `crisp ${BRAKE} ${crisp}`);
const EXPLANATIONS = FIGURES.map((figures, k) => [EXPLAINED[k], figures])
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
    execFileSync(env.FUZZYBRAKE_PROGRAM, [], { cwd: run, input: `${FIRST_PEAKS.join(' ')} x\n`, stdio: 'pipe' });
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
  const [[s0, s1], [d0, d1]] = PROGRAM.axes.slice(0, 2).map((values) => [values[0], values.at(-1)]);
  return page.$eval(`#${id}`, (map, speed, distance, s0, s1, d0, d1) => {
    const centre = (selector, label) => {
      const tick = [...map.querySelectorAll(`${selector} text`)].find((t) => t.textContent === label);
      if (!tick) return null;
      const box = tick.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    };
    const [x0, x1, y0, y1] = [centre('.xtick', String(s0)), centre('.xtick', String(s1)), centre('.ytick', String(d0)),
                              centre('.ytick', String(d1))];
    if (!x0 || !x1 || !y0 || !y1) return null;
    return { x: x0.x + (x1.x - x0.x) * (speed - s0) / (s1 - s0), y: y0.y + (y1.y - y0.y) * (distance - d0) / (d1 - d0) };
  }, speed, distance, s0, s1, d0, d1);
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
  assert.ok(label?.startsWith(`${SPEED} ${speed}, ${DISTANCE} ${distance}`), `the label at ${speed}, ${distance}: ${label}`);
  await page.mouse.click(where.x, where.y);
}

// What the 3-D surface's label under the pointer names: speed, distance and
// crisp brake; null where it shows none, or only `before`.
async function surfaceLabel(page, before = null) {
  const label = await pointerLabel(page, 'surface-3d');
  if (label === null || label === before) return null;
  return label.match(new RegExp(`^${SPEED} (\\S+), ${DISTANCE} (\\S+): crisp ${BRAKE} (.*)$`))?.slice(1) ?? null;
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
      await ask(page, FIRST_PEAKS);
      const cell = (table, row, column) => page.$eval(`#${table} table`, (t, r, c) => {
        const rows = [...t.rows];
        const header = [...rows[0].cells].map((h) => h.textContent);
        const line = rows.find((x) => x.cells[0].textContent === r);
        return line.cells[header.indexOf(c)].textContent;
      }, row, column);
      const [s, d] = FIRST_PEAKS.map(String);
      const [s2, d2] = LAST_PEAKS.map(String);
      assert.equal(await cell('maps-table', d, s), totalAt(FIRST_PEAKS));
      assert.equal(await cell('maps-table', d2, s2), totalAt([...LAST_PEAKS.slice(0, 2), AT_BRAKE]));
      assert.equal(await cell('surface-table', String(MOST[1]), String(MOST[0])), MOST_FIRE.crisp ?? '');
      if (NONE) assert.equal(await cell('surface-table', String(NONE[1]), String(NONE[0])), '');
    });

    test('a click on a map asks the query there', async () => {
      const { page } = opened;
      await ask(page, [...FIRST_PEAKS.slice(0, 2), LAST_PEAKS[2]]);
      await page.$eval('#map-total', (map) => map.scrollIntoView());
      const cell = LAST_PEAKS.slice(0, 2);
      const where = await mapPoint(page, 'map-total', cell);
      await pointAndClick(page, 'map-total', where, cell);
      await page.waitForFunction((speed) => document.getElementById('speed').value === speed, { timeout: TIMEOUT },
                                 String(cell[0]));
      assert.equal(await value(page, DISTANCE), String(cell[1]));
      assert.equal(await text(page, '#answer'), answerAt(LAST_PEAKS));
    });

    test('every control is reached with Tab and works with the arrow keys', async () => {
      const { page } = opened;
      await ask(page, FIRST_PEAKS);
      await page.evaluate(() => document.activeElement?.blur());
      const controls = ['speed', 'distance', 'brake', 'map-brake', 'download-grid', 'download-surface'];
      const reached = new Set();
      for (let i = 0; i < 100 && !controls.every((id) => reached.has(id)); ++i) {
        await page.keyboard.press('Tab');
        reached.add(await page.evaluate(() => document.activeElement?.id));
      }
      for (const id of controls) assert.ok(reached.has(id), `Tab reaches #${id}`);
      await (await control(page, SPEED)).focus();
      // Down the speed list: the next sample; right in the maps' brake: the next brake.
      await page.keyboard.press('ArrowDown');
      const [s, d, b] = FIRST_PEAKS;
      const speed = nextSample(0, s);
      assert.equal(await value(page, SPEED), String(speed));
      assert.equal(await text(page, '#answer'), answerAt([speed, d, b]));
      await (await control(page, `${BRAKE} shown in the maps`)).focus();
      await page.keyboard.press('ArrowRight');
      const brake = nextSample(2, b);
      assert.equal(await value(page, BRAKE), String(brake));
      assert.equal(await text(page, '#answer'), answerAt([speed, d, brake]));
    });

    test('the 3-D surface is drawn, turns by mouse and keys, and no canvas asks for WebGL', async () => {
      const tab = await tabInFront(opened.browser, { blank: false });
      try {
        await tab.evaluateOnNewDocument(countContexts);
        await tab.goto(PAGE_URL);
        await pageDrawn(tab);
        const faces = () => tab.$$eval('#surface-3d svg path[data-quad]', (paths) => paths.map((p) => p.getAttribute('d')));
        const before = await faces();
        // A face between each four grid points where some rule fires at all four, as the oracle finds them.
        assert.equal(before.length, FACES, 'faces of the surface');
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
                     `The crisp ${BRAKE}, as a surface: the arrow keys turn it`);
        await tab.keyboard.press('ArrowLeft');
        assert.notDeepEqual((await faces()).sort(), dragged, 'an arrow key turns the surface');
        await ask(tab, APART);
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
      await ask(page, FIRST_PEAKS);
      await page.$eval('#surface-3d', (element) => element.scrollIntoView({ block: 'center' }));
      await chartsShow(page, FIRST_PEAKS);
      let point = null;
      for (const where of await frontFaces(page)) {
        await page.mouse.move(where.x, where.y);
        point = await surfaceLabel(page);
        if (!point || point.slice(0, 2).join() === FIRST_PEAKS.slice(0, 2).join()) continue;
        const views = await drawnViews(page);
        await page.mouse.click(where.x, where.y);
        await redrawn(page, views);
        break;
      }
      assert.ok(point, 'a label under the pointer somewhere over the surface');
      const [speed, distance, crisp] = point;
      assert.deepEqual([await value(page, SPEED), await value(page, DISTANCE)], [speed, distance]);
      // The label's crisp brake is the one the page states for that point.
      assert.ok((await text(page, '#surface-3d-description')).includes(`crisp ${BRAKE} ${crisp}`),
                `the label's "crisp ${BRAKE} ${crisp}" in "${await text(page, '#surface-3d-description')}"`);
    });

    test('at every brake both maps span the grid, and a click selects the cell under the pointer', async () => {
      const { page } = opened;
      // The first brake, rule 1's peak and one near the far end.
      for (const brake of [PROGRAM.axes[2][0], AT_BRAKE, PROGRAM.axes[2].at(-3)]) {
        const point = [...FIRST_PEAKS.slice(0, 2), brake];
        await ask(page, point);
        await chartsShow(page, point);
        for (const map of ['map-total', 'map-rule1']) {
          for (const cell of CELLS) {
            await page.$eval(`#${map}`, (element) => element.scrollIntoView({ block: 'center' }));
            const where = await mapPoint(page, map, cell);
            assert.ok(where, `${map} at ${BRAKE} ${brake} labels the first and last ${SPEED} and ${DISTANCE}`);
            const views = await drawnViews(page);
            await pointAndClick(page, map, where, cell);
            await redrawn(page, views);
            assert.deepEqual([await value(page, SPEED), await value(page, DISTANCE), await value(page, BRAKE)],
                             [String(cell[0]), String(cell[1]), String(brake)], `a click on ${map} at ${cell}, brake ${brake}`);
            await chartsShow(page, [...cell, brake]);
          }
        }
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
          for (const point of [APART, FAR_CORNER]) {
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
        const overMap = await swipe(await mapPoint(tab, 'map-total', [FIRST_PEAKS[0], LAST_PEAKS[1]]));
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
          return [await value(tab, SPEED), await value(tab, DISTANCE)];
        };
        for (const [cell, relaid] of [[CELLS[2].map((x, v) => PROGRAM.axes[v][Math.min(PROGRAM.axes[v].indexOf(x) + 1, PROGRAM.axes[v].length - 1)]), false],
                                      [[CELLS[0][0], CELLS[1][1]], true]]) {
          // The swipe took the map up and away: a user brings it back to tap it.
          await centre('#map-total');
          // Not zoomed: the map still labels the whole grid.
          const tapAt = await mapPoint(tab, 'map-total', cell);
          assert.ok(tapAt, `the map still spans the whole ${SPEED} and ${DISTANCE} grid`);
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
      await ask(page, FIRST_PEAKS);
      const before = await described();
      await ask(page, APART);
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
      assert.ok(byChart['map-total'].description.includes(`${SPEED} ${APART[0]}, ${DISTANCE} ${APART[1]}`) &&
                byChart['map-total'].description.includes(` ${answered}`), byChart['map-total'].description);
      assert.ok(byChart['surface-3d'].description.includes(crispText(FIRE_APART)), byChart['surface-3d'].description);
    });

    test('screenshots of every section at 1280x800, each showing its section', async () => {
      const { page } = opened;
      mkdirSync(SCREENSHOTS, { recursive: true });
      await ask(page, APART);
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
    await ask(page, APART);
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
    execFileSync(env.FUZZYBRAKE_PROGRAM, [], { cwd: join(work, 'run'), input: `${FIRST_PEAKS.join(' ')} x\n`,
                                               stdio: 'pipe' });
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
// Each rule's chart is captioned by its sets; each sets chart's key ends with
// the last set and the last rule that picks it. Printed at the first rule's peaks.
const setNameOf = (r, v) => PROGRAM.sets[v][PROGRAM.picked[r][v]].name;
const lastKey = (v) => {
  const s = PROGRAM.sets[v].length - 1;
  const rules = PROGRAM.picked.flatMap((picked, r) => (picked[v] === s ? [`rule ${r + 1}`] : []));
  return `${PROGRAM.sets[v][s].name}: ${rules.length === 0 ? 'no rule picks it' : rules.join(', ')}`;
};
const PRINTED_FIGURES = [
  ...PROGRAM.rules.map((_, r) => [`${SPEED} ${setNameOf(r, 0)} AND ${DISTANCE} ${setNameOf(r, 1)}`, BRAKE]),
  [`${answerAt(FIRST_PEAKS)} at ${BRAKE} ${AT_BRAKE}`, BRAKE],
  ...PROGRAM.names.map((variable, v) => [`The ${variable} sets`, lastKey(v)]),
  [`Total_Mui at ${BRAKE} ${AT_BRAKE}`, SPEED],
  ["Rule 1's output at " + BRAKE, SPEED],
  [`The crisp ${BRAKE}, as a map`, SPEED],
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
      await ask(opened.page, FIRST_PEAKS);
      await chartsShow(opened.page, FIRST_PEAKS);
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
      for (const caption of [`The ${SPEED} sets, sampled`, `Total_Mui at ${BRAKE} ${AT_BRAKE}`,
                             `The crisp ${BRAKE}; empty where there is none`]) {
        // A caption may be cut into lines anywhere: compared without spaces.
        const squeezed = (s) => s.replace(/\s+/g, '');
        assert.ok(squeezed(stream.map((piece) => piece.text).join('')).includes(squeezed(caption)),
                  `table "${caption}" printed`);
      }
    });

    test('a table that runs over pages has its header row at the top of each', () => {
      // Total_Mui at the chosen brake: a row per distance, a grade a speed (0 where nothing fires) a number each.
      const row = new RegExp(`^\\d+( [\\d.]+){${PROGRAM.axes[0].length}}$`);
      const header = `${DISTANCE} \\ ${SPEED} ${PROGRAM.axes[0].join(' ')}`;
      const holding = pages.map((lines, k) => [k + 1, lines]).filter(([, lines]) => lines.some((line) => row.test(line)));
      assert.ok(holding.length >= 1, `rows of Total_Mui at ${BRAKE} ${AT_BRAKE} printed`);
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
      const lines = [
        ...PROGRAM.sets.flatMap((sets, v) => sets.map(({ name, corners }) => `${PROGRAM.names[v]} ${name} ${corners.join(' ')}`)),
        ...PROGRAM.picked.map((_, r) => `rule ${r + 1} ${setNameOf(r, 0)} AND ${setNameOf(r, 1)} ${setNameOf(r, 2)} 1`),
      ];
      for (const set of lines) {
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
