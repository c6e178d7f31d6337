// How soon fuzzybrake-view.html shows what a user reads and its charts, in
// headless Chromium, for one page or several side by side (today's and a
// new one, say), in one run:
//
//   - each opening is a cold load in a fresh browser, from disk;
//   - the answer is timed when it is painted (Element Timing of its text);
//   - the first chart and every chart are timed at the paint after the page
//     drew the first chart, and after it said every chart is drawn;
//   - the long tasks of the main thread from the start until every chart is
//     drawn and a second after, summed: while they run the selects do not answer;
//   - the layout shift over that time (CLS), and over cold loads at 1024,
//     1280 and 1440 px with the processor slowed six times, as a phone's;
//   - on one open page, a change of the query and an edit of the rule base,
//     each timed from the change to the page's word that its last chart is
//     drawn again (the script), and to the paint after that;
//   - with --field FILE.fis, the field view of that rule base opened in each
//     page, and in each sampling at 101 samples: an input's field typed and an
//     input's line moved by a key (query changes), a set's parameter field
//     changed and a set's handle dragged by the mouse (set edits), each timed
//     as above to the field view's word that it shows the change.
//
//     node bench.mjs PAGE.html [PAGE.html ...] [--runs N] [--changes N] [--field FILE.fis [--field-changes N]]
//                    [--chromium PATH]

import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

const { values: options, positionals: pages } = parseArgs({
  allowPositionals: true,
  options: {
    runs: { type: 'string', default: '7' },
    changes: { type: 'string', default: '15' },
    field: { type: 'string' },
    'field-changes': { type: 'string', default: '30' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
  },
});
if (pages.length === 0) {
  console.error('usage: node bench.mjs PAGE.html [PAGE.html ...] [--runs N] [--changes N] [--field FILE.fis] ' +
                '[--field-changes N] [--chromium PATH]');
  process.exit(2);
}

const launch = () => puppeteer.launch({
  browser: 'chrome', executablePath: options.chromium, headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});

const WIDE = { width: 1280, height: 800 };
// The widths where the page's layout shift at load is also measured, each
// with the processor slowed as a phone's is (Chromium's developer tools' 6x).
const SLOWED_VIEWPORTS = [{ width: 1024, height: 768 }, WIDE, { width: 1440, height: 900 }];
const SLOWED = 6;

// A blank tab in front: headless Chromium gives frames only to the tab in front.
async function frontTab(browser, viewport = WIDE) {
  const [first] = await browser.pages();
  const tab = first ?? await browser.newPage();
  await tab.bringToFront();
  await tab.setViewport(viewport);
  return tab;
}

// Runs in the page before any of its own script: marks the answer for
// Element Timing, notes the paint after the answer's text, the first chart's
// drawing and the page's word that every chart is drawn, and sums the long
// tasks and the layout shifts.
function watchOpening() {
  const afterPaint = (then) => requestAnimationFrame(() => setTimeout(() => then(performance.now()), 0));
  window.opening = { answer: null, answerText: null, first: null, all: null, longTasks: 0, layoutShift: 0 };
  // Long tasks and layout shifts are not kept for a later look: each is summed as it comes.
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) window.opening.longTasks += task.duration;
  }).observe({ type: 'longtask', buffered: true });
  new PerformanceObserver((list) => {
    for (const shift of list.getEntries()) if (!shift.hadRecentInput) window.opening.layoutShift += shift.value;
  }).observe({ type: 'layout-shift', buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.identifier === 'answer' && window.opening.answer === null) window.opening.answer = entry.renderTime;
    }
  }).observe({ type: 'element', buffered: true });
  // The answer marked for Element Timing as soon as the parser makes it,
  // before the page writes its text; then the observer goes, so that it costs
  // the page nothing while the page draws.
  const marking = new MutationObserver(() => {
    const answer = document.getElementById('answer');
    if (!answer) return;
    answer.setAttribute('elementtiming', 'answer');
    marking.disconnect();
  });
  marking.observe(document, { subtree: true, childList: true });
  // Each frame, before it is painted: what it will show.
  const frame = () => {
    const { opening } = window;
    if (opening.answerText === null && document.getElementById('answer')?.textContent) {
      opening.answerText = 0;
      afterPaint((at) => { opening.answerText = at; });
    }
    // A chart's SVG is in its box, at its size, before it is drawn: drawn, it holds something.
    if (opening.first === null && document.querySelector('.chart svg *')) {
      opening.first = 0;
      afterPaint((at) => { opening.first = at; });
    }
    if (opening.all === null && document.body?.dataset.drawn) {
      opening.all = 0;
      afterPaint((at) => { opening.all = at; });
      return;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function open(page, viewport = WIDE, slowed = 1) {
  const browser = await launch();
  try {
    const tab = await frontTab(browser, viewport);
    if (slowed > 1) await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowed });
    await tab.evaluateOnNewDocument(watchOpening);
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => window.opening?.all > 0 && window.opening?.answerText > 0, { timeout: 60000 });
    // A second more, for whatever the page still does once it says it is drawn.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return await tab.evaluate(() => ({ ...window.opening, answer: window.opening.answer ?? window.opening.answerText }));
  } finally {
    await browser.close();
  }
}

// A control set as a user sets it, in view as it is for a user who sets it;
// then the time to the page's word that every chart shows the change
// (it counts its renders in data-drawn-views), and to the paint after that.
function timeChange(tab, { id, value, events }) {
  return tab.evaluate(({ id, value, events }) => new Promise((resolve) => {
    const control = document.getElementById(id);
    control.scrollIntoView({ block: 'center' });
    const before = document.body.dataset.drawnViews;
    const start = performance.now();
    control.value = String(value);
    for (const type of events) control.dispatchEvent(new Event(type, { bubbles: true }));
    const settle = () => {
      if (document.body.dataset.drawnViews === before) return setTimeout(settle, 1);
      const script = performance.now() - start;
      requestAnimationFrame(() => setTimeout(() => resolve({ script, painted: performance.now() - start }), 0));
    };
    settle();
  }), { id, value, events });
}

// Apart, as a user's changes come: the next waits for the page to be still.
const still = () => new Promise((resolve) => setTimeout(resolve, 300));

async function changes(page) {
  const browser = await launch();
  const change = [];
  const edit = [];
  try {
    const tab = await frontTab(browser);
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForSelector('body[data-drawn]', { timeout: 60000 });
    for (let k = 0; k < Number(options.changes); ++k) {
      // Distances near rule 1's and rule 2's sets, so that the explanation changes each time.
      change.push(await timeChange(tab, { id: 'distance', value: 440 + 20 * (k % 16), events: ['input', 'change'] }));
      await still();
    }
    // At (20, 600, 4) rule 2 fires where its distance set (near500, the
    // distance's second) reaches: a peak between 510 and 650 moves its
    // distance grade there, and so the explanation.
    await timeChange(tab, { id: 'distance', value: 600, events: ['change'] });
    for (let k = 0; k < Number(options.changes); ++k) {
      edit.push(await timeChange(tab, { id: 'set-1-1-peak', value: 510 + 10 * (k % 15), events: ['change'] }));
      await still();
    }
  } finally {
    await browser.close();
  }
  return { change, edit };
}

// The field view's changes are made by the page's own input (a key, the
// mouse) as well as by a field's events, so they are timed from inside the
// page: from the first listener of the gesture's next event `type` (on the
// window, before the page's own) to the field view's word that it shows the
// state after it (its count of states drawn, data-field-drawn), and to the
// paint after that.
function armFieldTiming(type) {
  window.fieldTiming = null;
  const before = document.body.dataset.fieldDrawn;
  const started = () => {
    const start = performance.now();
    const watch = new MutationObserver(() => {
      if (document.body.dataset.fieldDrawn === before) return;
      watch.disconnect();
      const script = performance.now() - start;
      requestAnimationFrame(() => setTimeout(() => {
        window.fieldTiming = { script, painted: performance.now() - start };
      }, 0));
    });
    watch.observe(document.body, { attributes: true, attributeFilter: ['data-field-drawn'] });
  };
  window.addEventListener(type, started, { capture: true, once: true });
}
async function timedField(tab, type, gesture) {
  await tab.evaluate(armFieldTiming, type);
  await gesture();
  await tab.waitForFunction(() => window.fieldTiming !== null, { timeout: 60000 });
  return tab.evaluate(() => window.fieldTiming);
}

// A control's value set as a user sets it, with its events, the control in view.
const setControl = (tab, id, value, events) => tab.evaluate(({ id, value, events }) => {
  const control = document.getElementById(id);
  control.scrollIntoView({ block: 'center' });
  control.value = String(value);
  for (const type of events) control.dispatchEvent(new Event(type, { bubbles: true }));
}, { id, value, events });

// Until the field view has drawn a state after the one it shows now, once `act` has run.
async function fieldDrawnAfter(tab, act) {
  const drawn = await tab.evaluate(() => document.body.dataset.fieldDrawn ?? '');
  await act();
  await tab.waitForFunction((drawn) => (document.body.dataset.fieldDrawn ?? '') !== drawn, { timeout: 60000 }, drawn);
}

// The field view's sets of its first input, in order: a parameter of its
// second set (its centre, for a Gaussian) typed, then a handle of its first
// set dragged.
const FIELD_SAMPLES = 101;
const EDITED_FIELD = 'fe-input-0-set-1-p1';
const DRAG_STEP = 12;

async function fieldChanges(page, fis) {
  const browser = await launch();
  const bySampling = {};
  try {
    const tab = await frontTab(browser);
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForSelector('body[data-drawn]', { timeout: 60000 });
    await fieldDrawnAfter(tab, async () => (await tab.$('#open-fis')).uploadFile(fis));
    const range = await tab.$eval('#field-input-0', (input) => [Number(input.min), Number(input.max)]);
    const count = Number(options['field-changes']);
    for (const sampling of ['sum', 'octave', 'fuzzylite']) {
      await fieldDrawnAfter(tab, () => setControl(tab, 'field-sampling', sampling, ['change']));
      if (await tab.$eval('#field-samples', (input) => input.value) !== String(FIELD_SAMPLES)) {
        await fieldDrawnAfter(tab, () => setControl(tab, 'field-samples', FIELD_SAMPLES, ['change']));
      }
      const figures = { typed: [], key: [], parameter: [], drag: [] };
      for (let k = 0; k < count; ++k) {
        // Across the first input's range, so that its sets' grades, and the rules firing, change each time.
        const value = range[0] + ((range[1] - range[0]) * (k % 15 + 0.5)) / 15;
        figures.typed.push(await timedField(tab, 'input', () => setControl(tab, 'field-input-0', value.toPrecision(4), ['input'])));
        await still();
      }
      const band = await tab.$('#field-rules .chosen-band[data-input="1"]');
      await band.evaluate((line) => { line.scrollIntoView({ block: 'center' }); line.focus(); });
      for (let k = 0; k < count; ++k) {
        // Five steps right, five back: the line stays within the range.
        const key = k % 10 < 5 ? 'ArrowRight' : 'ArrowLeft';
        figures.key.push(await timedField(tab, 'keydown', () => tab.keyboard.press(key)));
        await still();
      }
      const centre = await tab.$eval(`#${EDITED_FIELD}`, (input) => Number(input.value));
      const width = (range[1] - range[0]) / 40;
      for (let k = 0; k < count; ++k) {
        const value = centre + width * ((k % 5) - 2);
        figures.parameter.push(await timedField(tab, 'change', () => setControl(tab, EDITED_FIELD, value.toPrecision(4), ['change'])));
        await still();
      }
      await fieldDrawnAfter(tab, () => setControl(tab, EDITED_FIELD, centre, ['change']));
      // One drag of the first input's handle that stands furthest from the
      // others (handles on one spot hide each other, and a foot at the
      // range's end cannot move out), a step a move, to the left and back.
      await tab.$eval('#field-editor [data-role="input"][data-variable="0"] g.handle',
                      (node) => node.scrollIntoView({ block: 'center' }));
      const start = await tab.$$eval('#field-editor [data-role="input"][data-variable="0"] g.handle', (nodes) => {
        const centres = nodes.map((node) => {
          const box = node.firstChild.getBoundingClientRect();
          return { x: box.x + box.width / 2, y: box.y + box.height / 2, node };
        });
        const room = (c) => Math.min(...centres.filter((o) => o !== c).map((o) => Math.hypot(o.x - c.x, o.y - c.y)));
        const edge = nodes[0].ownerSVGElement.getBoundingClientRect();
        const reached = centres.filter((c) => c.x > edge.left + 60 && c.x < edge.right - 60 &&
                                              document.elementFromPoint(c.x, c.y)?.closest('g.handle') === c.node);
        const { x, y } = reached.reduce((best, c) => (room(c) > room(best) ? c : best));
        return { x, y };
      });
      await tab.mouse.move(start.x, start.y);
      await tab.mouse.down();
      let x = start.x;
      for (let k = 0; k < count; ++k) {
        x += k % 10 < 5 ? -DRAG_STEP : DRAG_STEP;
        figures.drag.push(await timedField(tab, 'pointermove', () => tab.mouse.move(x, start.y)));
        await still();
      }
      await tab.mouse.up();
      bySampling[sampling] = figures;
    }
  } finally {
    await browser.close();
  }
  return bySampling;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (values) => `${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;

const results = [];
for (const page of pages) {
  const openings = [];
  for (let run = 0; run < Number(options.runs); ++run) openings.push(await open(page));
  const slowed = [];
  for (const viewport of SLOWED_VIEWPORTS) {
    const loads = [];
    for (let run = 0; run < Number(options.runs); ++run) loads.push(await open(page, viewport, SLOWED));
    slowed.push(loads);
  }
  const field = options.field ? await fieldChanges(page, options.field) : null;
  results.push({ page, size: statSync(page).size, openings, slowed, ...(await changes(page)), field });
}

const of = (key) => (result) => result.openings.map((opening) => opening[key]);
const rows = [
  ['page size', (r) => `${(r.size / 1e3).toFixed(0)} KB`],
  ['long tasks during load, summed', (r) => ms(of('longTasks')(r))],
  ['answer painted', (r) => ms(of('answer')(r))],
  ['first chart painted', (r) => ms(of('first')(r))],
  ['every chart painted', (r) => ms(of('all')(r))],
  ['layout shift at load (CLS)', (r) => median(of('layoutShift')(r)).toFixed(3)],
  ...SLOWED_VIEWPORTS.map(({ width, height }, k) => [
    `layout shift at load, ${width} x ${height}, processor ${SLOWED}x slower`, (r) => {
      const shifts = r.slowed[k].map((opening) => opening.layoutShift);
      return `${median(shifts).toFixed(3)} (${Math.min(...shifts).toFixed(3)}–${Math.max(...shifts).toFixed(3)})`;
    }]),
  [`answer painted, ${WIDE.width} x ${WIDE.height}, processor ${SLOWED}x slower`,
   (r) => ms(r.slowed[SLOWED_VIEWPORTS.indexOf(WIDE)].map((opening) => opening.answer))],
  [`every chart painted, ${WIDE.width} x ${WIDE.height}, processor ${SLOWED}x slower`,
   (r) => ms(r.slowed[SLOWED_VIEWPORTS.indexOf(WIDE)].map((opening) => opening.all))],
  ['query change → every chart, script', (r) => ms(r.change.map((c) => c.script))],
  ['query change → every chart, painted', (r) => ms(r.change.map((c) => c.painted))],
  ['edit → every chart, script', (r) => ms(r.edit.map((c) => c.script))],
  ['edit → every chart, painted', (r) => ms(r.edit.map((c) => c.painted))],
];
console.log(`Chromium, 1280 x 800; medians (and ranges) of ${options.runs} cold loads, ${options.changes} changes and ` +
            `${options.changes} edits; times from the start of navigation or from the change; the layout shift ` +
            `also over ${options.runs} cold loads at each width with the processor slowed ${SLOWED}x\n`);
console.log(`| | ${results.map((r) => r.page).join(' | ')} |`);
console.log(`|---|${results.map(() => '---').join('|')}|`);
for (const [name, cell] of rows) console.log(`| ${name} | ${results.map(cell).join(' | ')} |`);

if (options.field) {
  const fieldRows = [
    ['query change: an input\'s field typed', 'typed'], ['query change: an input\'s line moved by a key', 'key'],
    ['set edit: a parameter\'s field changed', 'parameter'], ['set edit: a handle dragged by the mouse', 'drag'],
  ];
  console.log(`\nThe field view of ${options.field}, at ${FIELD_SAMPLES} samples of each output; medians (and ranges: best–worst) of ` +
              `${options['field-changes']} changes of each kind in each sampling, from the change to the field view's ` +
              'word that it shows it (script), and to the paint after that\n');
  console.log(`| | ${results.map((r) => r.page).join(' | ')} |`);
  console.log(`|---|${results.map(() => '---').join('|')}|`);
  for (const sampling of ['sum', 'octave', 'fuzzylite']) {
    for (const [name, kind] of fieldRows) {
      for (const measure of ['script', 'painted']) {
        console.log(`| ${name}, ${sampling}, ${measure} | ${results.map((r) => {
          const values = r.field[sampling][kind].map((c) => c[measure]);
          return ms(values);
        }).join(' | ')} |`);
      }
    }
  }
}
