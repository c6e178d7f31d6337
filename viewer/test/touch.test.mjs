// A touch drag in fuzzybrake-view.html holds still what the finger holds:
// the rule viewer's band and a set's corner stay under the finger through
// the drag, whatever the page writes above them as it follows (the line
// that names the point between the grid points, the banner of an edited
// rule base), in both engines, on a phone and on a laptop.
//
//     node --test test/touch.test.mjs
//
// with the environment of viewer.test.mjs.

import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { BROWSERS, PAGE_URL, TIMEOUT, framesPassed, launch, pageDrawn, scrollSettled, tabInFront, test } from './browser.mjs';

// How far the held element may stray from the finger, in CSS pixels.
const STRAY = 2;
const MOVES = 8;
const STEP = 5;
const WIDTHS = [390, 1280];

// What is dragged: the first rule's speed band in the rule viewer, and the
// peak of the speed chart's first set.
const DRAGGED = {
  'the rule viewer\'s band': () => document.querySelector('#why-charts rect.chosen-band'),
  'a set\'s corner': () => document.querySelectorAll('[data-chart=set-speed] g.handle')[1],
};

for (const { name, options } of BROWSERS) {
  for (const width of WIDTHS) {
    describe(`a touch drag in ${name} at ${width} px`, { timeout: 4 * TIMEOUT }, () => {
      let browser;
      before(async () => { browser = await launch(options); });
      after(async () => { await browser?.close(); });

      for (const [what, find] of Object.entries(DRAGGED)) {
        test(`${what} stays under the finger (within ${STRAY} px) through the drag`, async () => {
          const tab = await tabInFront(browser);
          try {
            // Chromium takes touches where the screen has them; Firefox takes them always.
            await tab.setViewport(name === 'chromium'
              ? { width, height: 844, hasTouch: true, isMobile: width < 640 } : { width, height: 844 });
            await tab.goto(PAGE_URL);
            await pageDrawn(tab);
            const centre = (find) => tab.evaluate((find) => {
              const box = eval(`(${find})`)().getBoundingClientRect();
              return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
            }, find.toString());
            await tab.evaluate((find) => eval(`(${find})`)().scrollIntoView({ block: 'center' }), find.toString());
            await scrollSettled(tab);
            const start = await centre(find);
            const finger = { x: Math.round(start.x), y: Math.round(start.y) };
            await tab.touchscreen.touchStart(finger.x, finger.y);
            const strays = [];
            for (let i = 1; i <= MOVES; ++i) {
              await tab.touchscreen.touchMove(finger.x + i * STEP, finger.y);
              await framesPassed(tab);
              const now = await centre(find);
              const off = now.y - finger.y;
              if (Math.abs(off) > STRAY) strays.push(`move ${i}: ${off.toFixed(1)} px`);
            }
            await tab.touchscreen.touchEnd();
            assert.deepEqual(strays, [], `${what} moved away from the finger`);
          } finally {
            await tab.close();
          }
        });
      }
    });
  }
}
