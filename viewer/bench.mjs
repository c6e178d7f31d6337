// How soon fuzzybrake-view.html shows its charts: opened from disk in
// headless Chromium several times, the time from the start of navigation to
// the first chart drawn and to every chart drawn (medians), and the page's size.
//
//     node bench.mjs PAGE.html [--runs N] [--chromium PATH]

import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: { runs: { type: 'string', default: '7' }, chromium: { type: 'string', default: '/usr/bin/chromium' } },
});
if (positionals.length !== 1) {
  console.error('usage: node bench.mjs PAGE.html [--runs N] [--chromium PATH]');
  process.exit(2);
}
const page = positionals[0];

const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: options.chromium, headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const firsts = [];
const alls = [];
for (let run = 0; run < Number(options.runs); ++run) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 800 });
  // The moment the first chart's drawing appears, seen from inside the page.
  await tab.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      if (document.querySelector('.js-plotly-plot .main-svg')) {
        window.firstChartAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true });
  });
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector('body[data-drawn]', { timeout: 60000 });
  const [first, all] = await tab.evaluate(() => [window.firstChartAt, Number(document.body.dataset.drawn)]);
  firsts.push(first);
  alls.push(all);
  await tab.close();
}
await browser.close();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`page: ${(statSync(page).size / 1e6).toFixed(2)} MB`);
console.log(`first chart drawn: median ${median(firsts).toFixed(0)} ms over ${firsts.length} openings ` +
            `(${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)})`);
console.log(`every chart drawn: median ${median(alls).toFixed(0)} ms ` +
            `(${Math.min(...alls).toFixed(0)} to ${Math.max(...alls).toFixed(0)})`);
