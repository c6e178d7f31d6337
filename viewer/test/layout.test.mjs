// The page's layout as a user meets it: nothing moves while it loads, even
// on a phone's slow processor, at any width; on a phone every control takes
// a finger, apart from the next; a tap on a map's cell says its value there.
//
//     node --test test/layout.test.mjs
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { BROWSERS, PAGE_URL, TIMEOUT, framesPassed, launch, onlyIn, pageDrawn, tabInFront, test } from './browser.mjs';
import { PROGRAM, peakPoint, totalAt } from './program.mjs';

// A phone's processor, as Chromium's developer tools take it: six times slower.
const SLOWED = 6;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// From a small phone to a wide desktop screen, and the whole page in view at
// a phone's width and a laptop's, so that nothing below the first screen
// moves either. A phone's widths without Chromium's emulation of a phone,
// under which it reports no layout shift (a page whose boxes grow below its
// first paint shows none there).
const LOAD_VIEWPORTS = [
  { width: 360, height: 740 }, { width: 390, height: 844 }, { width: 1024, height: 768 }, { width: 1280, height: 800 },
  { width: 1440, height: 900 }, { width: 2560, height: 1440 }, { width: 390, height: 12000 },
  { width: 1280, height: 8000 },
];
// An address of five rules of its own (the rule viewer in a box that
// scrolls, the banner that says the rule base is not the program's) at a
// point of its own, whole in view too.
const OWN_RULES = '#point=24,520,4&rules=12,20,28,500,700,900,2,4,6;20,28,36,260,460,660,3,5,7;' +
  '0,10,20,0,200,400,5,7,9;10,20,30,300,500,700,1,3,5;25,32,40,600,800,1000,6,8,10';
const LOADS = [
  ...LOAD_VIEWPORTS.map((viewport) => ({ viewport, fragment: '' })),
  ...[{ width: 390, height: 12000 }, { width: 1280, height: 8000 }].map((viewport) => ({ viewport, fragment: OWN_RULES })),
];
// The least a finger takes, and the least room between two controls.
const FINGER = 24;
const GAP = 4;

// Runs before the page's own script: sums the layout shifts not caused by the user, each with what moved.
function watchShifts() {
  window.shifts = { total: 0, moved: [] };
  new PerformanceObserver((list) => {
    for (const shift of list.getEntries()) {
      if (shift.hadRecentInput) continue;
      window.shifts.total += shift.value;
      for (const source of shift.sources ?? []) {
        const node = source.node;
        const name = node?.id || node?.className?.baseVal || node?.className || node?.nodeName || '?';
        window.shifts.moved.push(`${name} ${Math.round(source.previousRect.y)} -> ${Math.round(source.currentRect.y)}`);
      }
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

describe('the page at load, in chromium with its processor slowed six times', onlyIn('chromium', { timeout: 4 * TIMEOUT }), () => {
  const options = BROWSERS.find((browser) => browser.name === 'chromium')?.options;
  let browser;
  before(async () => { browser = await launch(options); });
  after(async () => { await browser?.close(); });

  for (const { viewport, fragment } of LOADS) {
    test(`at ${viewport.width} x ${viewport.height}${fragment ? ', five rules of its own' : ''}, ` +
         'nothing moves while it loads (layout shift 0)', async () => {
      const tab = await tabInFront(browser);
      try {
        await tab.setViewport(viewport);
        const cdp = await tab.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWED });
        await tab.evaluateOnNewDocument(watchShifts);
        await tab.goto(PAGE_URL + fragment);
        await pageDrawn(tab);
        // What the page does in the frames after its word that every chart is drawn.
        await framesPassed(tab, 5);
        const shifts = await tab.evaluate(() => window.shifts);
        assert.equal(shifts.total, 0, `layout shift ${shifts.total.toFixed(4)}: ${shifts.moved.join('; ')}`);
      } finally {
        await tab.close();
      }
    });
  }
});

for (const { name, options } of BROWSERS) {
  describe(`on a phone, in ${name}`, { timeout: 4 * TIMEOUT }, () => {
    let browser;
    let tab;
    before(async () => {
      browser = await launch(options);
      tab = await tabInFront(browser);
      await tab.setViewport(PHONE);
      await tab.goto(PAGE_URL);
      await pageDrawn(tab);
    });
    after(async () => { await browser?.close(); });

    // The controls: fields, lists, buttons, the links that are not words of
    // a sentence (those take the line's height, as a sentence's words do)
    // and the summaries that open a table; and the charts' drawings.
    const layout = () => tab.evaluate(() => {
      // A summary shows while its own details are closed; all else inside closed details is hidden.
      const shown = (e) => !(e.tagName === 'SUMMARY' ? e.parentElement.parentElement : e)
        ?.closest('details:not([open]), [hidden], .sr-only') && e.getClientRects().length > 0;
      const inSentence = (e) => e.tagName === 'A' && e.closest('p, li, figcaption');
      const box = (e) => {
        const { left, top, right, bottom } = e.getBoundingClientRect();
        return { left, top: top + window.scrollY, right, bottom: bottom + window.scrollY };
      };
      const controls = [...document.querySelectorAll('select, input, button, a[href], summary')]
        .filter((e) => shown(e) && e.type !== 'hidden' && !inSentence(e));
      return {
        controls: controls.map((e) => ({
          label: e.labels?.[0]?.textContent.trim() || e.getAttribute('aria-label') || e.textContent.trim() || e.id,
          ...box(e),
        })),
        charts: [...document.querySelectorAll('.chart svg')].filter(shown)
          .map((svg) => ({ label: svg.closest('figure')?.querySelector('figcaption')?.textContent.trim().slice(0, 40), ...box(svg) })),
      };
    });
    const apart = (a, b, gap) => a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top ||
                                 b.bottom + gap <= a.top;

    test(`every control is at least ${FINGER} px high, and none touches another`, async () => {
      const boxes = (await layout()).controls;
      assert.ok(boxes.length > 20, `the page's controls (${boxes.length})`);
      for (const kind of ['The sets', 'as a table']) {
        assert.ok(boxes.some((b) => b.label.includes(kind)), `"${kind}" among the controls`);
      }
      const low = boxes.filter((b) => b.bottom - b.top < FINGER).map((b) => `${b.label}: ${(b.bottom - b.top).toFixed(1)} px`);
      assert.deepEqual(low, [], 'controls lower than a finger');
      const touching = [];
      for (const [i, a] of boxes.entries()) {
        for (const b of boxes.slice(i + 1)) {
          if (!apart(a, b, GAP)) touching.push(`${a.label} / ${b.label}`);
        }
      }
      assert.deepEqual(touching, [], 'controls that touch or overlap');
    });

    test('no control lies over a chart', async () => {
      const { controls, charts } = await layout();
      assert.ok(charts.length > 5, `the page's charts (${charts.length})`);
      const over = controls.flatMap((c) => charts.filter((chart) => !apart(c, chart, 0)).map((chart) => `${c.label} over ${chart.label}`));
      assert.deepEqual(over, [], 'controls over a chart');
    });

    test('a tap on a map\'s cell gives its value beside the map', async () => {
      // The grid point nearest the last rule's peaks and the first's.
      const peaks = (rule) => peakPoint(rule).slice(0, 2);
      const [[s0, s1], [d0, d1]] = PROGRAM.axes.slice(0, 2).map((values) => [values[0], values.at(-1)]);
      for (const [id, [s, d]] of [['map-total', peaks(PROGRAM.rules.at(-1))], ['map-total', peaks(PROGRAM.rules[0])]]) {
        const where = await tab.$eval(`#${id}`, (map, s, d, s0, s1, d0, d1) => {
          map.scrollIntoView({ block: 'center' });
          const centre = (axis, label) => {
            const tick = [...map.querySelectorAll(`.${axis} text`)].find((t) => t.textContent === label);
            const box = tick.getBoundingClientRect();
            return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
          };
          const [x0, x1, y0, y1] = [centre('xtick', String(s0)), centre('xtick', String(s1)), centre('ytick', String(d0)),
                                    centre('ytick', String(d1))];
          return { x: x0.x + (x1.x - x0.x) * (s - s0) / (s1 - s0), y: y0.y + (y1.y - y0.y) * (d - d0) / (d1 - d0) };
        }, s, d, s0, s1, d0, d1);
        await framesPassed(tab);
        const views = await tab.evaluate(() => document.body.dataset.drawnViews);
        await tab.touchscreen.tap(Math.round(where.x), Math.round(where.y));
        await tab.waitForFunction((views) => document.body.dataset.drawnViews !== views, { timeout: TIMEOUT }, views);
        await framesPassed(tab);
        const brake = await tab.$eval('#brake', (select) => select.value);
        // Beside the map: in view with it, within its figure, and naming the cell and its value.
        const said = await tab.$eval(`#${id}`, (map) => {
          const figure = map.closest('figure');
          const shown = [...figure.querySelectorAll('[role=status], .tip')].find((e) => !e.hidden && e.textContent.trim());
          if (!shown) return null;
          const box = shown.getBoundingClientRect();
          return { text: shown.textContent, inView: box.top >= 0 && box.bottom <= window.innerHeight };
        });
        assert.ok(said, `a tap at ${s}, ${d}: nothing beside the map`);
        assert.ok(said.inView, `a tap at ${s}, ${d}: what it says is out of view`);
        const [speed, distance] = PROGRAM.names;
        assert.ok(said.text.includes(`${speed} ${s}, ${distance} ${d}`) && said.text.includes(totalAt([s, d, Number(brake)])),
                  `a tap at ${s}, ${d}, brake ${brake}: "${said.text}"`);
      }
    });
  });
}

// On a wide screen each slider between the grid points stays on the line of its field.
for (const { name, options } of BROWSERS) {
  describe(`between the grid points on a wide screen, in ${name}`, { timeout: 2 * TIMEOUT }, () => {
    let browser;
    before(async () => { browser = await launch(options); });
    after(async () => { await browser?.close(); });

    for (const width of [1280, 2560]) {
      test(`at ${width} px each slider is on its field's line`, async () => {
        const tab = await tabInFront(browser);
        try {
          await tab.setViewport({ width, height: 900 });
          await tab.goto(PAGE_URL);
          await pageDrawn(tab);
          const apart = await tab.evaluate(() => ['speed', 'distance'].flatMap((role) => {
            const [field, slider] = [`at-${role}`, `at-${role}-slider`].map((id) => document.getElementById(id).getBoundingClientRect());
            return slider.top >= field.bottom || slider.bottom <= field.top ? [`${role}: field at ${field.top}, slider at ${slider.top}`] : [];
          }));
          assert.deepEqual(apart, [], 'a slider on a line apart from its field');
        } finally {
          await tab.close();
        }
      });
    }
  });
}
