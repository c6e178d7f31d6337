// Lighthouse's performance score of the viewer page, on its desktop and its
// phone presets (the phone's: a slowed processor and network, simulated),
// with the page served from 127.0.0.1 as a web server sends it (gzip where
// the browser asks for it), in the machine's Chromium.
//
//     node lighthouse.mjs PAGE.html [--runs N] [--chromium PATH]
//
// from the folder where this file's package.json is installed (the build's
// target `viewer_lighthouse` does both).

import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs, promisify } from 'node:util';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const { values: options, positionals: pages } = parseArgs({
  allowPositionals: true,
  options: { runs: { type: 'string', default: '3' }, chromium: { type: 'string', default: '/usr/bin/chromium' } },
});
if (pages.length !== 1) {
  console.error('usage: node lighthouse.mjs PAGE.html [--runs N] [--chromium PATH]');
  process.exit(2);
}

const page = readFileSync(pages[0]);
const compressed = gzipSync(page, { level: 9 });
const server = createServer((request, response) => {
  if (request.url !== '/fuzzybrake-view.html') {
    response.writeHead(404).end();
    return;
  }
  const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
  const body = gzip ? compressed : page;
  response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': body.length,
                            ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/fuzzybrake-view.html`;

const chromeFlags = ['--headless', '--disable-gpu', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])].join(' ');
const run = promisify(execFile);
async function audit(preset) {
  const { stdout } = await run(process.execPath, [
    join(here, 'node_modules', 'lighthouse', 'cli', 'index.js'), url, '--quiet', '--output=json', '--output-path=stdout',
    '--only-categories=performance', `--chrome-flags=${chromeFlags}`, ...(preset === 'desktop' ? ['--preset=desktop'] : []),
  ], { env: { ...process.env, CHROME_PATH: options.chromium }, maxBuffer: 1 << 28 });
  const report = JSON.parse(stdout);
  const metric = (id) => report.audits[id].numericValue;
  return { score: Math.round(report.categories.performance.score * 100), fcp: metric('first-contentful-paint'),
           lcp: metric('largest-contentful-paint'), tbt: metric('total-blocking-time'),
           cls: metric('cumulative-layout-shift'), si: metric('speed-index') };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = [];
try {
  for (const preset of ['desktop', 'phone']) {
    const results = [];
    for (let k = 0; k < Number(options.runs); ++k) results.push(await audit(preset));
    const of = (key) => results.map((result) => result[key]);
    rows.push([preset, `${median(of('score'))} (${Math.min(...of('score'))}–${Math.max(...of('score'))})`,
               ...['fcp', 'lcp', 'si', 'tbt'].map((key) => `${median(of(key)).toFixed(0)} ms`),
               median(of('cls')).toFixed(3)]);
  }
} finally {
  server.close();
}
const { version } = JSON.parse(readFileSync(join(here, 'node_modules', 'lighthouse', 'package.json'), 'utf8'));
console.log(`Lighthouse ${version}, performance, medians (and range of the score) of ${options.runs} runs a preset\n`);
console.log('| preset | score | first contentful paint | largest contentful paint | speed index | total blocking time | layout shift |');
console.log('|---|---|---|---|---|---|---|');
for (const row of rows) console.log(`| ${row.join(' | ')} |`);
