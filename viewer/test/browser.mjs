// The browsers the page's tests drive, and how they drive it: opened from
// disk with every request outside the page refused and counted, controls
// found by their labels as a user finds them, downloads taken from the blob
// the page hands the browser. Every script error and console error of every
// tab is kept, and a test that fails prints those its pages gave; a browser
// that a failed hook leaves open is closed when the file's tests end.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, describe as nodeDescribe, test as nodeTest } from 'node:test';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

import { PROGRAM } from './program.mjs';

const env = process.env;
export const PAGE_URL = pathToFileURL(env.FUZZYBRAKE_VIEW_PAGE).href;
export const TIMEOUT = 60000;

// Chromium as its probe runs it here: no background traffic, software WebGL,
// and without its sandbox only where it must run as root.
export const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
];
// Both engines, or the one FUZZYBRAKE_BROWSER names (the test command runs
// each file once in each engine, side by side).
const ENGINES = [
  { name: 'chromium', options: { browser: 'chrome', executablePath: env.CHROMIUM, args: CHROMIUM_ARGS } },
  { name: 'firefox', options: { browser: 'firefox', executablePath: env.FIREFOX } },
];
if (env.FUZZYBRAKE_BROWSER && !ENGINES.some((engine) => engine.name === env.FUZZYBRAKE_BROWSER)) {
  throw new Error(`FUZZYBRAKE_BROWSER=${env.FUZZYBRAKE_BROWSER} names no engine of the tests (chromium, firefox)`);
}
export const BROWSERS = ENGINES.filter((engine) => !env.FUZZYBRAKE_BROWSER || engine.name === env.FUZZYBRAKE_BROWSER);

// A group's options in one engine alone: skipped where the run leaves that engine out.
export function onlyIn(name, options = {}) {
  return BROWSERS.some((engine) => engine.name === name) ? options : { ...options, skip: `not run in ${name}` };
}

// FUZZYBRAKE_PART=K/N runs the K-th of N parts of a file (from 1): of the
// groups it declares through describe() below that run in this engine, the
// K-th, the (K+N)-th, and so on. The test command splits a long file so.
const PART = (() => {
  if (!env.FUZZYBRAKE_PART) return null;
  const [index, count] = env.FUZZYBRAKE_PART.split('/').map(Number);
  if (!(count >= 1 && index >= 1 && index <= count)) {
    throw new Error(`FUZZYBRAKE_PART=${env.FUZZYBRAKE_PART} is not K/N with 1 <= K <= N`);
  }
  return { index, count };
})();
let groupsDeclared = 0;
let groupDepth = 0;

// node:test's describe(), where a top-level group that runs in this engine
// runs in one part of the file alone.
export function describe(name, ...rest) {
  const define = rest.pop();
  const options = rest[0] ?? {};
  const nested = groupDepth > 0;
  let skip = options.skip;
  if (!nested && !skip && PART) {
    const part = (groupsDeclared++ % PART.count) + 1;
    if (part !== PART.index) skip = `in part ${part}/${PART.count}`;
  }
  return nodeDescribe(name, { ...options, skip }, (...args) => {
    groupDepth += 1;
    try {
      return define(...args);
    } finally {
      groupDepth -= 1;
    }
  });
}
// A file run in parts that takes describe() from node:test instead would run whole in each.
after(() => {
  if (PART && groupsDeclared === 0) throw new Error('FUZZYBRAKE_PART is set, but no group was declared through browser.mjs');
});

// What the pages said went wrong, in order, and how much of it is printed.
const pageProblems = [];
let printedProblems = 0;

// Keeps `tab`'s script errors and console errors, in `seen` too where given.
export function watchTab(tab, seen = { consoleErrors: [], pageErrors: [] }) {
  tab.on('console', (message) => {
    if (message.type() !== 'error') return;
    seen.consoleErrors.push(message.text());
    pageProblems.push(`console error: ${message.text()}`);
  });
  tab.on('pageerror', (error) => {
    seen.pageErrors.push(String(error));
    pageProblems.push(`script error: ${error?.stack ?? error}`);
  });
  return seen;
}

// What the pages said that no failure has printed yet, as lines.
function unprintedProblems() {
  const lines = pageProblems.slice(printedProblems);
  printedProblems = pageProblems.length;
  return lines.length === 0 ? '' : `\nthe page said:\n  ${lines.join('\n  ')}`;
}

// node:test's test(), printing what the pages said when it fails.
export function test(name, ...rest) {
  const run = rest.pop();
  return nodeTest(name, ...rest, async (context) => {
    try {
      return await run(context);
    } catch (error) {
      const said = unprintedProblems();
      if (said) {
        context.diagnostic(said.trim());
        if (error instanceof Error) error.message += said;
      }
      throw error;
    }
  });
}

// Every browser launched, until it is closed: node:test runs no `after` of a
// group whose `before` failed, and an open browser would hold the file.
const openBrowsers = new Set();
export async function launch(options) {
  const browser = await puppeteer.launch({ headless: true, ...options });
  openBrowsers.add(browser);
  browser.once('disconnected', () => openBrowsers.delete(browser));
  return browser;
}
after(() => Promise.all([...openBrowsers].map((browser) => browser.close().catch(() => {}))));

// What a download button hands the browser, taken from the blob it makes.
export async function offeredDownload(page, label) {
  await page.evaluate(() => {
    window.offered = null;
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.offered = blob.text(); return make(blob); };
  });
  await (await page.waitForSelector(`::-p-text(${label})`)).click();
  return page.evaluate(() => window.offered);
}

// What a download button hands the browser as bytes, and the file name it gives.
export async function offeredFile(page, label) {
  await page.evaluate(() => {
    window.offeredFile = null;
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.offeredFile = blob.arrayBuffer().then((buffer) => [...new Uint8Array(buffer)]);
      return make(blob);
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function clicked() {
      window.offeredName = this.download;
      return click.call(this);
    };
  });
  await (await page.waitForSelector(`::-p-text(${label})`)).click();
  await page.waitForFunction(() => window.offeredFile !== null, { timeout: TIMEOUT });
  const [bytes, name] = await page.evaluate(async () => [await window.offeredFile, window.offeredName]);
  return { name, bytes: Buffer.from(bytes) };
}

// The files in a zip's bytes, by name in the zip's order, as `python`'s
// zipfile reads them: a reader apart from the page's.
export function zipEntries(bytes, python) {
  const script = 'import base64, io, json, sys, zipfile\n' +
    'z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))\n' +
    'assert z.testzip() is None\n' +
    'print(json.dumps([[i.filename, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]))';
  const entries = JSON.parse(execFileSync(python, ['-c', script], { input: bytes, maxBuffer: 1 << 27 }).toString());
  return Object.fromEntries(entries.map(([name, data]) => [name, Buffer.from(data, 'base64')]));
}

// A tab in front, the browser's first where it is still blank: headless
// Chromium gives frames only to the tab in front, and the page, which paints
// its text before it draws its charts, waits for a frame in any other.
export async function tabInFront(browser, { blank = true } = {}) {
  const [first] = blank ? await browser.pages() : [];
  const tab = watchTabOnce(first ?? await browser.newPage());
  await tab.bringToFront();
  return tab;
}

// A tab's errors are kept once, however often it is brought to the front.
const watched = new WeakSet();
function watchTabOnce(tab) {
  if (!watched.has(tab)) {
    watched.add(tab);
    watchTab(tab);
  }
  return tab;
}

// Until the page says every chart is drawn; where it never does, where it
// stood and what it said.
export async function pageDrawn(tab) {
  try {
    await tab.waitForSelector('body[data-drawn]', { timeout: TIMEOUT });
  } catch (error) {
    const stood = await tab.evaluate(() => `${document.visibilityState} at ${location.href.slice(0, 80)}`)
      .catch(() => 'gone');
    throw new Error(`the page never said it was drawn (${stood}): ${error.message}${unprintedProblems()}`);
  }
}

// A browser with the page open (from disk, or from `url`), and what the
// page asked of the outside world.
export async function openPage(options, viewport = { width: 1280, height: 800 }, fragment = '', url = PAGE_URL) {
  const browser = await launch(options);
  try {
    const [page] = await browser.pages();
    await page.bringToFront();
    await page.setViewport(viewport);
    watched.add(page);
    const seen = watchTab(page, { outside: [], consoleErrors: [], pageErrors: [] });
    // Every request but the page itself (and the pictures that the charts'
    // PNG buttons make from data: and blob: URLs, which go nowhere) is counted, and refused.
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const asked = request.url();
      if (asked.split('#')[0] === url || asked.startsWith('data:') || asked.startsWith('blob:')) {
        return request.continue();
      }
      seen.outside.push(asked);
      return request.abort();
    });
    await page.goto(url + fragment);
    await pageDrawn(page);
    return { browser, page, seen };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

// A page of the test's own, opened (at `fragment`) and handed to `drive`;
// then what that page asked of the outside world and what it said went
// wrong, both of which must be nothing: the page is one file from disk.
export async function keptToItself(options, drive, fragment = '') {
  const { browser, page, seen } = await openPage(options, undefined, fragment);
  try {
    await drive(page);
  } finally {
    await browser.close();
  }
  assert.deepEqual({ outside: seen.outside, consoleErrors: seen.consoleErrors, pageErrors: seen.pageErrors },
                   { outside: [], consoleErrors: [], pageErrors: [] });
}

// Until the page's scrolling has come to rest: every scroll has had its
// scrollend (a swipe's fling, a jump), or frames have passed without a
// scroll where a browser says no scrollend. Frames, not time: a busy
// machine makes them slower, not fewer.
export async function scrollSettled(tab) {
  await tab.waitForFunction(() => new Promise((resolve) => {
    const watch = (window.scrollWatch ??= (() => {
      const w = { moving: false, quietFrames: 0 };
      window.addEventListener('scroll', () => { w.moving = true; w.quietFrames = 0; }, { passive: true });
      window.addEventListener('scrollend', () => { w.moving = false; });
      return w;
    })());
    watch.quietFrames = 0;
    const frame = () => {
      watch.quietFrames += 1;
      if ((!watch.moving && watch.quietFrames >= 3) || watch.quietFrames >= 30) resolve(true);
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }), { timeout: TIMEOUT });
}

// Until the page has painted `count` frames more: what one event set going
// (a second click, a re-laid page) has then been done.
export async function framesPassed(tab, count = 2) {
  await tab.evaluate((count) => new Promise((resolve) => {
    const frame = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => frame(left - 1)));
    frame(count);
  }), count);
}

// The control that a label names, as a user finds it.
export async function control(page, name) {
  const handle = await page.evaluateHandle((name) => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === name);
    return label ? label.control : null;
  }, name);
  const element = handle.asElement();
  assert.ok(element, `a control labelled "${name}"`);
  return element;
}

// A grid point chosen in the lists that the variables' names label (the
// program's, or `names`), each value one that its list offers.
export async function ask(page, point, names = PROGRAM.names) {
  for (const [v, value] of point.entries()) {
    const chosen = await (await control(page, names[v])).select(String(value));
    assert.deepEqual(chosen, [String(value)], `the ${names[v]} list offers ${value}`);
  }
}

