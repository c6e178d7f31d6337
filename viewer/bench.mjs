// How soon fuzzybrake-view.html shows what a user reads and its charts, in
// headless Chromium: opened from disk several times, the time from the start
// of navigation to the first paint of the answer text, to the first chart and
// to every chart; then, on one open page, the time from a change of the query
// to the new explanation on screen, to the charts in view and to every chart
// redrawn (medians over a walk through the distances), the same for an edit
// of the rule base; and the page's size.
//
//     node bench.mjs PAGE.html [--runs N] [--changes N] [--chromium PATH]
//
// "Painted" is the start of the first frame after the text was written: the
// browser paints that frame right after its animation callbacks, and a page
// that keeps its thread busy after writing the text delays it.

import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    runs: { type: 'string', default: '7' },
    changes: { type: 'string', default: '15' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
  },
});
if (positionals.length !== 1) {
  console.error('usage: node bench.mjs PAGE.html [--runs N] [--changes N] [--chromium PATH]');
  process.exit(2);
}
const page = positionals[0];

const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: options.chromium, headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});

// Watches the opening from inside the page: when the answer first holds
// text and that frame is painted, and when the first chart's drawing appears.
function watchOpening() {
  new MutationObserver((_, observer) => {
    const answer = document.getElementById('answer');
    if (window.answerAt === undefined && answer?.textContent) {
      window.answerAt = null;
      requestAnimationFrame(() => { window.answerAt = performance.now(); });
    }
    if (window.firstChartAt === undefined && document.querySelector('.js-plotly-plot .main-svg')) {
      window.firstChartAt = performance.now();
    }
    if (window.answerAt !== undefined && window.firstChartAt !== undefined) observer.disconnect();
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

const opening = { answer: [], first: [], all: [] };
for (let run = 0; run < Number(options.runs); ++run) {
  const tab = await browser.newPage();
  // Headless Chromium gives frames only to the tab in front.
  await tab.bringToFront();
  await tab.setViewport({ width: 1280, height: 800 });
  await tab.evaluateOnNewDocument(watchOpening);
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector('body[data-drawn]', { timeout: 60000 });
  const [answer, first, all] = await tab.evaluate(
    () => [window.answerAt, window.firstChartAt, Number(document.body.dataset.drawn)]);
  opening.answer.push(answer);
  opening.first.push(first);
  opening.all.push(all);
  await tab.close();
}

// A control set to a value as a user sets it, with the control in view as
// it is for a user who sets it, then: the explanation's new text painted, the
// charts in view drawn again, and every chart drawn again (those out of view
// are drawn when the browser is next idle), as the page counts them.
async function timeChange(tab, { id, value, events }) {
  return tab.evaluate(({ id, value, events }) => new Promise((resolve) => {
    const why = document.getElementById('why-text');
    const before = why.textContent;
    const { drawnInView, drawnViews } = document.body.dataset;
    const control = document.getElementById(id);
    control.scrollIntoView({ block: 'center' });
    let textAt;
    let inViewAt;
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (why.textContent === before || textAt !== undefined) return;
      textAt = null;
      requestAnimationFrame(() => { textAt = performance.now() - start; });
    });
    observer.observe(why, { subtree: true, childList: true, characterData: true });
    control.value = String(value);
    for (const type of events) control.dispatchEvent(new Event(type, { bubbles: true }));
    const settle = () => {
      if (inViewAt === undefined && document.body.dataset.drawnInView !== drawnInView) {
        inViewAt = performance.now() - start;
      }
      if (typeof textAt !== 'number' || document.body.dataset.drawnViews === drawnViews) return setTimeout(settle, 2);
      observer.disconnect();
      resolve([textAt, inViewAt, performance.now() - start]);
    };
    settle();
  }), { id, value, events });
}

// Apart, as a user's changes come: the next waits for the page to be still.
const still = () => new Promise((resolve) => setTimeout(resolve, 300));

const change = { text: [], inView: [], charts: [] };
const edit = { text: [], inView: [], charts: [] };
const keep = (into, [text, inView, charts]) => {
  into.text.push(text);
  into.inView.push(inView);
  into.charts.push(charts);
};
{
  const tab = await browser.newPage();
  await tab.bringToFront();
  await tab.setViewport({ width: 1280, height: 800 });
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector('body[data-drawn]', { timeout: 60000 });
  for (let k = 0; k < Number(options.changes); ++k) {
    // Distances near rule 1's and rule 2's sets, so that the explanation changes each time.
    keep(change, await timeChange(tab, { id: 'distance', value: 440 + 20 * (k % 16), events: ['input', 'change'] }));
    await still();
  }
  // At (20, 700, 4) rule 2 fires where its distance set reaches: a peak
  // between 510 and 650 moves its distance grade there, and so the explanation.
  await tab.evaluate(() => {
    const distance = document.getElementById('distance');
    distance.value = '600';
    distance.dispatchEvent(new Event('change', { bubbles: true }));
  });
  for (let k = 0; k < Number(options.changes); ++k) {
    keep(edit, await timeChange(tab, { id: 'rule-2-distance-peak', value: 510 + 10 * (k % 15), events: ['change'] }));
    await still();
  }
  await tab.close();
}
await browser.close();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `median ${median(values).toFixed(0)} ms ` +
                           `(${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)})`;
console.log(`page: ${(statSync(page).size / 1e6).toFixed(2)} MB`);
console.log(`over ${opening.answer.length} openings, from the start of navigation:`);
console.log(`  answer text painted: ${spread(opening.answer)}`);
console.log(`  first chart drawn:   ${spread(opening.first)}`);
console.log(`  every chart drawn:   ${spread(opening.all)}`);
console.log(`over ${change.text.length} changes of the distance, from the change:`);
console.log(`  new explanation painted: ${spread(change.text)}`);
console.log(`  charts in view redrawn:  ${spread(change.inView)}`);
console.log(`  every chart redrawn:     ${spread(change.charts)}`);
console.log(`over ${edit.text.length} edits of rule 2's distance peak, from the edit:`);
console.log(`  new explanation painted: ${spread(edit.text)}`);
console.log(`  charts in view redrawn:  ${spread(edit.inView)}`);
console.log(`  every chart redrawn:     ${spread(edit.charts)}`);
