// fuzzybrake-view.html stays small enough for a phone to fetch and parse at
// once: under 400 KB, its module, its script and its markup together.
//
//   node --test test/page_size.test.mjs   (FUZZYBRAKE_VIEW_PAGE: the page)

import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { test } from 'node:test';

const MOST_BYTES = 400 * 1000;

test('the page is under 400 KB', () => {
  const { size } = statSync(process.env.FUZZYBRAKE_VIEW_PAGE);
  assert.ok(size < MOST_BYTES, `the page has ${size} bytes, more than ${MOST_BYTES}`);
});
