// address.js in Node: the fragment read strictly, written so that it reads
// back to the same view, odd numbers included, through the module.
//
//   node --test test/address.test.mjs   (from the build's viewer folder)

import { test, before } from 'node:test';
import assert from 'node:assert/strict';

import { readAddress, writeAddress } from '../page/address.js';
import { initialState, makeActions } from '../page/state.js';
import { PROGRAM, host } from './program.mjs';

const MAX_RULES = 4;
const nine = '1,2,3,4,5,6,7,8,9';
// The longest address the module takes, as the page asks it.
let MAX_LENGTH;
before(async () => { MAX_LENGTH = (await host()).exports.modelMaxAddressLength(); });

test('a fragment that cannot be read is refused in words', () => {
  const cases = [
    ['#speed=1', 'it names something other than point, at, model and rules'],
    ['#point=1,2,3&point=1,2,3', 'it gives point twice'],
    [`#model=a&rules=${nine}`, 'it gives a rule base twice'],
    ['#model=<script>', 'its rule base has a character it cannot hold'],
    ['#point=1,2', 'point is not 3 plain numbers'],
    ['#point=1,2,0x3', 'point is not 3 plain numbers'],
    ['#at=1,Infinity', 'at is not 2 plain numbers'],
    ['#at=1,1e400', 'at is not 2 plain numbers'],
    [`#rules=${Array(MAX_RULES + 1).fill(nine).join(';')}`, `it has more than ${MAX_RULES} rules`],
    ['#rules=1,2,3', 'a rule is not 9 plain numbers'],
    [`#at=${'1'.repeat(MAX_LENGTH)}`, `it is longer than ${MAX_LENGTH} characters`],
  ];
  for (const [fragment, error] of cases) {
    assert.deepEqual(readAddress(fragment, MAX_RULES, MAX_LENGTH), { error }, fragment.slice(0, 40));
  }
});

test('a fragment read: each key as given, an empty one asks for nothing', () => {
  assert.deepEqual(readAddress('', MAX_RULES, MAX_LENGTH), {});
  assert.deepEqual(readAddress('#', MAX_RULES, MAX_LENGTH), {});
  assert.deepEqual(readAddress('#point=1,2.5,-3&at=5e-7,1.5e+2&model=a%20b', MAX_RULES, MAX_LENGTH),
                   { point: [1, 2.5, -3], at: [5e-7, 150], model: 'a b' });
  assert.deepEqual(readAddress(`rules=${nine};${nine}`, MAX_RULES, MAX_LENGTH), { olderRules: `${nine};${nine}` });
});

test('odd numbers typed in the fields and between the grid points open the same view again', async () => {
  const model = await host();
  const relationFor = (text) => model.relation(text);
  const actions = makeActions(model, relationFor);
  const start = initialState(relationFor(model.programText), model.programText);
  const [low, peak, high] = PROGRAM.rules[0][0];
  const s = PROGRAM.picked[0][0];
  let state = actions.typeSet(start, 0, s, [5e-7, peak + 1e-10, high], null);
  assert.deepEqual(state.pending, [], `${low} moved to 5e-7`);
  state = actions.askBetween(state, 's', '0.0000001', 'speed-between');
  const fragment = writeAddress({ point: [state.s, state.d, state.b], at: [state.at.s, state.at.d], model: state.ruleBase });
  const again = actions.openView(start, readAddress(fragment, model.exports.modelMaxRules(), model.exports.modelMaxAddressLength()));
  assert.equal(again.addressNote, null, fragment);
  assert.deepEqual([again.ruleBase, again.s, again.d, again.b, again.at.s, again.at.d],
                   [state.ruleBase, state.s, state.d, state.b, state.at.s, state.at.d]);
  const corners = relationFor(again.ruleBase).sets[PROGRAM.roles[0]][s];
  assert.deepEqual([corners.lowerFoot, corners.peak, corners.upperFoot], [5e-7, peak + 1e-10, high]);
});
