// The page's module compiled from another rule-base header, as a build with
// -DFUZZYBRAKE_RULE_BASE compiles it, then opened in Node as the page opens it
// at load: the program's rule base put in force, its evaluation, its column
// files and its comparison with itself, and one edit more. The module's
// memory must hold every grid and rule count the header may have. The
// expected counts are the tests' oracle's reading of the header.
//
//     node header_module.mjs HEADER MODULE.wasm EMCC ARGUMENT...
//
// where EMCC ARGUMENT... is the viewer's compile line without its output,
// and FUZZYBRAKE_PYTHON (optional) runs the oracle.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { instantiateModule, modelOf } from '../../viewer/page/model.js';

const here = dirname(fileURLToPath(import.meta.url));
const [header, module, ...compile] = process.argv.slice(2);

const script = [
  'import json, sys',
  `sys.path.insert(0, ${JSON.stringify(join(here, '..', 'oracle'))})`,
  'from rule_base_oracle import read_header',
  `r = read_header(${JSON.stringify(header)})`,
  'print(json.dumps({"counts": [len(v.samples()) for v in r.variables], "rules": len(r.rules)}))',
].join('\n');
const expected = JSON.parse(execFileSync(process.env.FUZZYBRAKE_PYTHON ?? 'python3', ['-c', script]).toString());

test(`the page's module holds ${header}`, async () => {
  execFileSync(compile[0], [...compile.slice(1), `-DFUZZYBRAKE_RULE_BASE_FILE="${header}"`, '-o', module],
               { stdio: 'inherit' });
  const rules = modelOf(await instantiateModule(readFileSync(module)));
  assert.deepEqual(rules.loadProgram(), { ok: true });
  const [first, second, output] = expected.counts;
  assert.deepEqual(rules.shape(), { sampleCounts: expected.counts, pairCount: first * second,
                                    pointCount: first * second * output });
  assert.equal(rules.model().rules.length, expected.rules);
  assert.equal(rules.crisp().values.length, first * second);
  assert.equal(rules.columnFile(8).split('\n').length - 1, first * second * output);
  assert.equal(rules.comparison().differing, 0);
  // An edit is evaluated while the program's evaluation is still held.
  assert.deepEqual(rules.setMethod('aggregation', 'sum'), { ok: true });
  assert.equal(rules.totalMui().values.length, first * second * output);
});
