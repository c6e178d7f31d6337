// Opens an installed or unpacked fuzzybrake-view.html as a user would, in
// headless Chromium, gives it a FIS file where one is named, and keeps a
// screenshot of its first screen; prints what the page said of the file and
// every script error, console error and request outside the page.
//
//   node dev/try-page.mjs VIEWER_FOLDER URL PNG [FIS]
//
// VIEWER_FOLDER is a build's viewer/ folder, for its pinned puppeteer-core;
// URL is file:///... or http://... (a page served from the unpacked zip).
// CHROMIUM names the browser (/usr/bin/chromium unless set). Exits 1 when
// the page never says it is drawn or says something went wrong.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const [viewerFolder, url, png, fis] = process.argv.slice(2);
if (!png) {
  console.error('usage: node dev/try-page.mjs VIEWER_FOLDER URL PNG [FIS]');
  process.exit(2);
}
const puppeteer = createRequire(resolve(viewerFolder, 'package.json'))('puppeteer-core');
const root = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...root],
});
const problems = [];
try {
  const [page] = await browser.pages();
  await page.setViewport({ width: 1280, height: 900 });
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => message.type() === 'error' && problems.push(`console: ${message.text()}`));
  const page_url = url.split('#')[0];
  page.on('request', (request) => {
    const asked = request.url();
    if (!(asked.split('#')[0] === page_url || /^(data|blob):/.test(asked))) problems.push(`asked for ${asked}`);
  });
  await page.goto(url);
  await page.waitForSelector('body[data-drawn]', { timeout: 60000 });
  console.log(`drawn: ${await page.title()}`);
  if (fis) {
    const note = await page.evaluate(() => document.body.dataset.fileNote);
    await (await page.$('#open-fis')).uploadFile(fis);
    await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: 60000 }, note);
    console.log(`file: ${await page.$eval('#file-note', (e) => e.textContent.trim())}`);
  }
  await page.screenshot({ path: png });
  console.log(`screenshot: ${png}`);
} finally {
  await browser.close();
}
for (const problem of problems) console.log(problem);
process.exit(problems.length ? 1 : 0);
