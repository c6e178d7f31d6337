// The browsers the page's tests drive, and how they drive it: opened from
// disk with every request outside the page refused and counted, controls
// found by their labels as a user finds them, downloads taken from the blob
// the page hands the browser.

import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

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
export const BROWSERS = [
  { name: 'chromium', options: { browser: 'chrome', executablePath: env.CHROMIUM, args: CHROMIUM_ARGS } },
  { name: 'firefox', options: { browser: 'firefox', executablePath: env.FIREFOX } },
];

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

// A tab in front, the browser's first where it is still blank: headless
// Chromium gives frames only to the tab in front, and the page, which paints
// its text before it draws its charts, waits for a frame in any other.
export async function tabInFront(browser, { blank = true } = {}) {
  const [first] = blank ? await browser.pages() : [];
  const tab = first ?? await browser.newPage();
  await tab.bringToFront();
  return tab;
}

// Until the page says every chart is drawn; where it never does, where it stood.
export async function pageDrawn(tab) {
  try {
    await tab.waitForSelector('body[data-drawn]', { timeout: TIMEOUT });
  } catch (error) {
    const stood = await tab.evaluate(() => `${document.visibilityState} at ${location.href.slice(0, 80)}`)
      .catch(() => 'gone');
    throw new Error(`the page never said it was drawn (${stood}): ${error.message}`);
  }
}

// A browser with the page open, and what the page asked of the outside world.
export async function openPage(options, viewport = { width: 1280, height: 800 }, fragment = '') {
  const browser = await puppeteer.launch({ headless: true, ...options });
  const page = await tabInFront(browser);
  await page.setViewport(viewport);
  const seen = { outside: [], consoleErrors: [], pageErrors: [] };
  page.on('console', (message) => message.type() === 'error' && seen.consoleErrors.push(message.text()));
  page.on('pageerror', (error) => seen.pageErrors.push(String(error)));
  // Every request but the page itself (and the images that plotly.js makes
  // from data: and blob: URLs, which go nowhere) is counted, and refused.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (url.split('#')[0] === PAGE_URL || url.startsWith('data:') || url.startsWith('blob:')) return request.continue();
    seen.outside.push(url);
    return request.abort();
  });
  try {
    await page.goto(PAGE_URL + fragment);
    await pageDrawn(page);
  } catch (error) {
    await browser.close();
    throw error;
  }
  return { browser, page, seen };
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

export async function ask(page, [speed, distance, brake]) {
  for (const [name, value] of [['speed', speed], ['distance', distance], ['brake', brake]]) {
    await (await control(page, name)).select(String(value));
  }
}

