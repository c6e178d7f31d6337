// The module's contract: the calls that viewer/module/model_module.h and
// system_module.h declare are the functions the built module exports, no
// more and no fewer, and the page calls every one of them.
//
//   node --test test/contract.test.mjs   (from the build's viewer folder)

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const configFile = path.join(here, '..', 'module_test.json');
const config = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
const source = process.env.FUZZYBRAKE_SOURCE_DIR ?? config.source ?? path.join(here, '..', '..');
const wasm = readFileSync(process.env.FUZZYBRAKE_MODULE ?? path.join(here, '..', 'rule_base.wasm'));
const headerFiles = ['model_module.h', 'system_module.h'].map((file) => path.join(source, 'viewer', 'module', file));
const pageFolder = path.join(source, 'viewer', 'page');

// What emscripten's runtime exports of its own (the start of the C++
// library, errno and the stack), which no header of ours declares: by these
// names in Debian 12's emscripten, with an `emscripten_` prefix in later ones
// (Debian 13's exports `_emscripten_stack_restore`, `emscripten_stack_get_current`).
const RUNTIME = ['_initialize', '__errno_location', 'stackSave', 'stackRestore', 'stackAlloc'];
const isRuntime = (name) => RUNTIME.includes(name) || /^_?emscripten_/.test(name);

// The functions the headers declare: each a line (or lines) of a return type, a name and its parameters.
function declared() {
  return headerFiles.flatMap((headerFile) => {
    const header = readFileSync(headerFile, 'utf8').replace(/\/\/[^\n]*/g, '');
    return [...header.matchAll(/^[\w *]+?\b(\w+)\(([^)]*)\);/gm)].map((match) => match[1]);
  });
}

test('the module exports the functions its header declares, and no others', () => {
  const functions = WebAssembly.Module.exports(new WebAssembly.Module(wasm))
    .filter((entry) => entry.kind === 'function' && !isRuntime(entry.name))
    .map((entry) => entry.name);
  const names = declared();
  assert.ok(names.length > 0, `${headerFiles.join(', ')} declare no function`);
  const sorted = (list) => [...new Set(list)].sort();
  const missing = names.filter((name) => !functions.includes(name));
  const undeclared = functions.filter((name) => !names.includes(name));
  assert.deepEqual({ missing, undeclared }, { missing: [], undeclared: [] },
    'exported but not declared in model_module.h or system_module.h, or declared but not exported');
  assert.deepEqual(sorted(functions), sorted(names));
});

test('the page calls every function of the module', () => {
  const page = readdirSync(pageFolder).filter((file) => file.endsWith('.js'))
    .map((file) => readFileSync(path.join(pageFolder, file), 'utf8')).join('\n');
  const unused = declared().filter((name) => !new RegExp(`\\.${name}\\(`).test(page));
  assert.deepEqual(unused, [], 'model_module.h or system_module.h declares calls that no module of viewer/page makes');
});
