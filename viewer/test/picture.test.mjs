// The README's pictures of the page: the query section at the point
// (24, 520, 4), where both rules fire; and the field view of one of the
// field's example files, a Sugeno rule base of one input, asked at a point
// where two of its rules fire. Each picture keeps the words the page showed
// when it was taken (an iTXt chunk of the PNG, UTF-8); this test opens the
// page as the picture was taken and fails when the page says something else
// now, so a change to the rule base or to the page that a picture no longer
// shows does not pass unseen. With FUZZYBRAKE_WRITE_PICTURE=1 (the build's
// target `readme_picture`) it takes the pictures anew instead.
//
// FUZZYBRAKE_README_PICTURE names the first picture, FUZZYBRAKE_FIELD_PICTURE
// the second and FUZZYBRAKE_FIELD_PICTURE_FIS the example file it shows.

import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { describe } from 'node:test';
import { BROWSERS, TIMEOUT, control, framesPassed, onlyIn, openPage, test } from './browser.mjs';

const env = process.env;
const WRITE = env.FUZZYBRAKE_WRITE_PICTURE === '1';
const KEYWORD = 'fuzzybrake-words';

// -- PNG text chunks --------------------------------------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// `png` with an iTXt chunk `keyword`: `text` (UTF-8, uncompressed) just before its end.
function withText(png, keyword, text) {
  const data = Buffer.concat([Buffer.from(keyword, 'latin1'), Buffer.from([0, 0, 0, 0, 0]), Buffer.from(text, 'utf8')]);
  const type = Buffer.from('iTXt', 'latin1');
  const chunk = Buffer.alloc(12 + data.length);
  chunk.writeUInt32BE(data.length, 0);
  type.copy(chunk, 4);
  data.copy(chunk, 8);
  chunk.writeUInt32BE(crc32(Buffer.concat([type, data])), 8 + data.length);
  const end = png.length - 12;  // the IEND chunk
  return Buffer.concat([png.subarray(0, end), chunk, png.subarray(end)]);
}

// The text of the PNG's iTXt chunk `keyword` (uncompressed, no language), or null.
function textOf(png, keyword) {
  for (let at = 8; at + 12 <= png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    const head = Buffer.concat([Buffer.from(keyword, 'latin1'), Buffer.from([0, 0, 0, 0, 0])]);
    if (type === 'iTXt' && data.subarray(0, head.length).equals(head)) return data.toString('utf8', head.length);
    at += 12 + length;
  }
  return null;
}

// The field view's file given to the chooser; until the view has drawn it.
async function openField(page, path) {
  const note = await page.evaluate(() => document.body.dataset.fileNote);
  await (await control(page, 'open a FIS file')).uploadFile(path);
  await page.waitForFunction((note) => document.body.dataset.fileNote !== note, { timeout: TIMEOUT }, note);
  await page.waitForFunction(() => !document.getElementById('field').hidden, { timeout: TIMEOUT });
}

// `text` typed into the field that `label` names, in place of what it held; until the view has drawn it.
async function typeInto(page, label, text) {
  const field = await control(page, label);
  await field.click();
  await field.evaluate((input) => input.select());
  const drawn = await page.evaluate(() => Number(document.body.dataset.fieldDrawn ?? 0));
  await field.type(text);
  await page.waitForFunction((drawn) => Number(document.body.dataset.fieldDrawn ?? 0) > drawn, { timeout: TIMEOUT }, drawn);
}

// Each picture: where it lies, how the page is brought to what it shows, what it must say, and the
// part of the page it shows (from the top of `from` to the bottom of the last of `to` shown).
const PICTURES = [
  {
    name: 'the query at (24, 520, 4)',
    path: env.FUZZYBRAKE_README_PICTURE,
    fragment: '#point=24,520,4',
    prepare: async () => {},
    words: ['answer', 'why-text'],
    from: 'query',
    to: ['query'],
  },
  {
    name: 'a Sugeno file of one input in the field view',
    path: env.FUZZYBRAKE_FIELD_PICTURE,
    needs: env.FUZZYBRAKE_FIELD_PICTURE_FIS,
    fragment: '',
    prepare: async (page) => {
      await openField(page, env.FUZZYBRAKE_FIELD_PICTURE_FIS);
      const [input] = await page.$$eval('#field-inputs label', (labels) => labels.map((l) => l.textContent.trim()));
      await typeInto(page, input, '0.4');
      // The picture shows the answer, not the field's caret and focus ring.
      await page.evaluate(() => document.activeElement.blur());
      await framesPassed(page);
    },
    words: ['field-summary', 'field-answer', 'field-why'],
    from: 'field',
    to: ['field-map-figure', 'field-line-figure'],
  },
];

// What a picture must show: its sections' words, as the page says them.
const wordsOf = (page, ids) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).textContent).join('\n'), ids);

// Where a picture's part of the page lies, in the page's coordinates.
const clipOf = (page, from, to) => page.evaluate((from, to) => {
  const top = document.getElementById(from).getBoundingClientRect();
  const bottoms = to.map((id) => document.getElementById(id)).filter((e) => !e.hidden)
    .map((e) => e.getBoundingClientRect().bottom);
  return { x: top.left + scrollX, y: top.top + scrollY, width: top.width, height: Math.max(...bottoms) - top.top };
}, from, to);

describe('the README\'s pictures', onlyIn('chromium'), () => {
  const chromium = BROWSERS.find((b) => b.name === 'chromium');
  for (const picture of PICTURES) {
    const missing = !picture.path ? 'its path is not set' : picture.needs === undefined || existsSync(picture.needs) ? null
      : `no ${picture.needs}`;
    test(`${picture.name}: ${WRITE ? 'taken anew from the page' : 'shows what the page says'}`,
      missing ? { skip: missing } : {}, async () => {
        const { browser, page } = await openPage(chromium.options, { width: 1240, height: 900 }, picture.fragment);
        try {
          await picture.prepare(page);
          const words = await wordsOf(page, picture.words);
          if (WRITE) {
            const clip = await clipOf(page, picture.from, picture.to);
            const png = Buffer.from(await page.screenshot({ type: 'png', clip, captureBeyondViewport: true }));
            writeFileSync(picture.path, withText(png, KEYWORD, words));
            return;
          }
          const shown = textOf(readFileSync(picture.path), KEYWORD);
          assert.ok(shown !== null, `${picture.path} keeps no words of the page: take it with the target readme_picture`);
          assert.equal(shown, words, `${picture.path} shows another page than the build's: ` +
                                     'take it anew with `cmake --build build --target readme_picture` and look at it');
        } finally {
          await browser.close();
        }
      });
  }
});
