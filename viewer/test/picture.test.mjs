// The README's picture of the page: the query section at the point
// (24, 520, 4), where both rules fire. The picture keeps the words the page
// showed when it was taken (an iTXt chunk of the PNG, UTF-8); this test opens the
// page at that point and fails when the page says something else now, so a
// change to the rule base or to the page that the picture no longer shows
// does not pass unseen. With FUZZYBRAKE_WRITE_PICTURE=1 (the build's target
// `readme_picture`) it takes the picture anew instead.

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { describe } from 'node:test';
import { BROWSERS, onlyIn, openPage, test } from './browser.mjs';

const PICTURE = process.env.FUZZYBRAKE_README_PICTURE;
const WRITE = process.env.FUZZYBRAKE_WRITE_PICTURE === '1';
const POINT = '#point=24,520,4';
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

// What the picture must show: the answer and the explanation, as the page says them.
const wordsOf = (page) => page.evaluate(() => [document.getElementById('answer').textContent,
  document.getElementById('why-text').textContent].join('\n'));

describe('the README\'s picture', PICTURE ? onlyIn('chromium') : { skip: 'FUZZYBRAKE_README_PICTURE is not set' }, () => {
  const chromium = BROWSERS.find((b) => b.name === 'chromium');
  test(WRITE ? 'taken anew from the page' : 'shows what the page says at (24, 520, 4)', async () => {
    const { browser, page } = await openPage(chromium.options, { width: 1240, height: 900 }, POINT);
    try {
      const words = await wordsOf(page);
      if (WRITE) {
        const section = await page.$('#query');
        const png = Buffer.from(await section.screenshot({ type: 'png' }));
        writeFileSync(PICTURE, withText(png, KEYWORD, words));
        return;
      }
      const shown = textOf(readFileSync(PICTURE), KEYWORD);
      assert.ok(shown !== null, `${PICTURE} keeps no words of the page: take it with the target readme_picture`);
      assert.equal(shown, words, `${PICTURE} shows another page than the build's: ` +
                                 'take it anew with `cmake --build build --target readme_picture` and look at it');
    } finally {
      await browser.close();
    }
  });
});
