// A FIS file of its own in fuzzybrake-view.html: the zip of the column
// files carries the FIS file of the rule base in force (the plot tool
// draws the folder it is unzipped in by it), the banner names the file in
// words that wrap on a phone, the heading of the query names whose answer
// it shows, and the note that a file was refused goes with the next change
// of the rule base in force.
//
//     node --test test/own-file.test.mjs
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe } from 'node:test';
import { BROWSERS, TIMEOUT, control, offeredFile, openPage, test, zipEntries } from './browser.mjs';

const env = process.env;
const CORPUS = join(env.FUZZYBRAKE_ORACLE, '..', 'fuzz', 'fis-corpus');
const python = env.FUZZYBRAKE_PLOT_PYTHON;
// A file that opens, under a long name that a phone's banner must wrap, and one that is refused.
const work = mkdtempSync(join(tmpdir(), 'fuzzybrake-own-file-'));
const OPENS = join(work, 'tipper-of-the-late-evening-service.fis');
const REFUSED = join(work, 'sugeno-tipper.fis');
copyFileSync(join(CORPUS, 'tipper'), OPENS);
copyFileSync(join(CORPUS, 'sugeno'), REFUSED);
after(() => rmSync(work, { recursive: true, force: true }));

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
const press = async (page, label) => (await page.waitForSelector(`button::-p-text(${label})`)).click();

// The page's chooser given `path`; until the page has taken or refused it.
async function openFile(page, path) {
  const note = await page.evaluate(() => document.body.dataset.fileNote);
  await (await control(page, 'open a FIS file')).uploadFile(path);
  await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: TIMEOUT }, note);
  return text(page, '#file-note');
}

// The zip's FIS file, and the FIS file the page offers for the rule base in force.
async function zipAndFis(page) {
  const zip = await offeredFile(page, 'Download the eight column files (zip)');
  const fis = await offeredFile(page, 'Download the rule base as');
  return { inZip: zipEntries(zip.bytes, python)['fuzzybrake.fis']?.toString('latin1'), fis: fis.bytes.toString('latin1') };
}

for (const { name, options } of BROWSERS) {
  describe(`a FIS file of its own, in ${name}`, { timeout: 6 * TIMEOUT }, () => {
    let opened;
    before(async () => { opened = await openPage(options, { width: 390, height: 844 }); });
    after(async () => { await opened?.browser.close(); });

    test('the zip of the column files holds the FIS file of the rule base in force, as fuzzybrake.fis', async () => {
      const { page } = opened;
      const program = await zipAndFis(page);
      assert.equal(program.inZip, program.fis, 'the program\'s rule base');
      await openFile(page, OPENS);
      const own = await zipAndFis(page);
      assert.equal(own.inZip, own.fis, 'a FIS file of its own');
      assert.notEqual(own.fis, program.fis);
      await press(page, 'back to the program\'s rule base');
    });

    test('at 390 px the banner of a rule base of its own wraps its words, the file\'s name whole', async () => {
      const { page } = opened;
      await openFile(page, OPENS);
      const banner = await page.$eval('#edited .edited-line', (line) => ({
        text: line.textContent, cut: line.scrollWidth > line.clientWidth + 1,
        ellipsis: getComputedStyle(line).textOverflow === 'ellipsis' && getComputedStyle(line).whiteSpace === 'nowrap',
      }));
      assert.match(banner.text, /tipper-of-the-late-evening-service\.fis/);
      assert.ok(!banner.cut && !banner.ellipsis, `the banner is cut: "${banner.text}"`);
      assert.doesNotMatch(await text(page, '#query-title'), /as the program answers it/,
                          'the heading says the program answers a rule base of its own');
      await press(page, 'back to the program\'s rule base');
      assert.match(await text(page, '#query-title'), /as the program answers it/);
    });

    // Each change of the rule base in force after a refusal, from the file that opened.
    const CHANGES = [
      ['an edit', async (page) => (await control(page, 'AND')).select('product')],
      ['back to the program\'s rule base', (page) => press(page, 'back to the program\'s rule base')],
      ['undo', (page) => press(page, 'undo')],
    ];
    for (const [change, make] of CHANGES) {
      test(`the note that a file was refused goes with the next change of the rule base in force: ${change}`, async () => {
        const { page } = opened;
        await openFile(page, OPENS);
        assert.match(await openFile(page, REFUSED), /sugeno-tipper\.fis could not be opened/);
        const ruleBase = () => page.evaluate(() => location.hash);
        const before = await ruleBase();
        // The page follows a change in the event's own task.
        await make(page);
        await page.waitForFunction((before) => location.hash !== before, { timeout: TIMEOUT }, before);
        assert.doesNotMatch(await text(page, '#file-note'), /could not be opened/);
        if (await page.$eval('#edited', (banner) => !banner.hidden)) await press(page, 'back to the program\'s rule base');
      });
    }
  });
}
