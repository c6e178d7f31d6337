// Makes fuzzybrake-view.html: the page's markup with the program's rule base
// as a WebAssembly module (base64) and one script, the page's own modules
// bundled with the d3 modules they draw with (and those packages' licences),
// all inline, under a Content-Security-Policy that admits that script by its
// hash, the compilation of that module, and nothing from outside.
//
//     node build.mjs --module RULE_BASE.wasm --out fuzzybrake-view.html

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';
import * as esbuild from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));

const { values: options } = parseArgs({ options: { module: { type: 'string' }, out: { type: 'string' } } });
if (!options.module || !options.out) {
  console.error('usage: node build.mjs --module RULE_BASE.wasm --out PAGE.html');
  process.exit(2);
}

// The page's modules and the d3 modules they import, in one script that
// runs once the document is parsed. The d3 packages' sources carry no
// licence comment of their own: each package's licence heads the script.
const built = await esbuild.build({
  entryPoints: [join(here, 'page', 'main.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome100', 'firefox100', 'edge100'],
  legalComments: 'eof',
  metafile: true,
  absWorkingDir: here,
  write: false,
  logLevel: 'warning',
});
// Each package's folder, from the paths of the files bundled.
const packageFolders = Object.keys(built.metafile.inputs)
  .map((input) => /^(.*node_modules\/[^/]+)\//.exec(input)?.[1]).filter(Boolean);
const licences = [...new Set(packageFolders)].sort().map((relative) => {
  const name = relative.slice(relative.lastIndexOf('/') + 1);
  const folder = join(here, relative);
  const { version } = JSON.parse(readFileSync(join(folder, 'package.json'), 'utf8'));
  const licence = readFileSync(join(folder, 'LICENSE'), 'utf8').trim();
  return `${name} ${version}:\n${licence}`;
});
const pageScript = `/*! fuzzybrake-view, with\n\n${licences.join('\n\n').replaceAll('*/', '* /')}\n*/\n` +
                   built.outputFiles[0].text;

// Inline text must not close its element early.
function inline(text, what) {
  if (/<\/script/i.test(text)) throw new Error(`${what} holds "</script", which would end it inline`);
  return text;
}

const scripts = [inline(pageScript, 'the page script')];
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  // The rule base is compiled from the page's own bytes, never fetched.
  `script-src ${scripts.map(hash).join(' ')} 'wasm-unsafe-eval'`,
  // The page's style sheet is inline; a chart saved as PNG is drawn from a
  // blob: URL of its SVG; the page's icon is an empty data: URL of its own,
  // so that a browser asks no server for one.
  "style-src 'unsafe-inline'",
  'img-src blob: data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

// Compressed: gzip takes the module to under half, and the page inflates it
// with the browser's own DecompressionStream (data.js).
const ruleBase = gzipSync(readFileSync(options.module), { level: 9 }).toString('base64');
const template = readFileSync(join(here, 'page', 'index.html'), 'utf8');
const page = template
  .replace('@CONTENT_SECURITY_POLICY@', () => policy)
  .replace('@RULE_BASE_MODULE@', () => ruleBase)
  .replace('@PAGE_SCRIPT@', () => scripts.map((script) => `<script>${script}</script>`).join('\n'));
writeFileSync(options.out, page);
