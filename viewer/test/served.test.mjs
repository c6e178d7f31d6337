// fuzzybrake-view.html served from a web server, as a course might put it on
// its site: sent from 127.0.0.1 in pieces a little apart, as over any real
// link, so that the browser parses the page while it is still arriving.
// Every load must draw every chart and say nothing in the console.
//
//     node --test test/
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe } from 'node:test';
import { BROWSERS, TIMEOUT, openPage, pageDrawn, test } from './browser.mjs';

const PIECE = 64 * 1024;
const PIECE_GAP_MS = 20;
const LOADS = 3;

// A server of the one page, in pieces PIECE_GAP_MS apart; anything else is 404.
function servePage(bytes) {
  const server = createServer((request, response) => {
    if (request.url !== '/fuzzybrake-view.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': bytes.length });
    let sent = 0;
    const next = () => {
      if (response.destroyed) return;
      response.write(bytes.subarray(sent, sent + PIECE));
      sent += PIECE;
      if (sent < bytes.length) setTimeout(next, PIECE_GAP_MS);
      else response.end();
    };
    next();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The figures whose chart holds nothing drawn: neither a picture nor the note
// that stands in for the 3-D surface without WebGL.
const undrawnCharts = (page) => page.$$eval('figure[data-chart] .chart', (charts) =>
  charts.filter((chart) => !chart.querySelector('svg, canvas, .no-webgl')).map((chart) => chart.id));

// What a phone fetches: the page whole, its module inlined.
const MAX_PAGE_BYTES = 400e3;
test('the page is under 400 KB', () => {
  const size = readFileSync(process.env.FUZZYBRAKE_VIEW_PAGE).length;
  assert.ok(size < MAX_PAGE_BYTES, `the page is ${size} bytes`);
});

describe('served over HTTP in pieces', { timeout: 2 * LOADS * TIMEOUT }, () => {
  let server;
  let url;
  before(async () => {
    server = await servePage(readFileSync(process.env.FUZZYBRAKE_VIEW_PAGE));
    url = `http://127.0.0.1:${server.address().port}/fuzzybrake-view.html`;
  });
  after(() => new Promise((resolve) => server?.close(resolve) ?? resolve()));

  for (const { name, options } of BROWSERS) {
    test(`in ${name}, each of ${LOADS} loads draws every chart, with nothing in the console`, async () => {
      const opened = await openPage(options, undefined, '', url);
      try {
        const { page, seen } = opened;
        for (let load = 1; load <= LOADS; ++load) {
          if (load > 1) {
            await page.reload();
            await pageDrawn(page);
          }
          assert.deepEqual(await undrawnCharts(page), [], `load ${load}: charts not drawn`);
        }
        assert.deepEqual([seen.outside, seen.consoleErrors, seen.pageErrors], [[], [], []]);
      } finally {
        await opened.browser.close();
      }
    });
  }
});
