// Makes fuzzybrake-view.html: the page's markup with the program's rule base
// as a WebAssembly module (base64) and two scripts, the page's own modules and
// the charts bundled with the parts of plotly.js they use (and their
// licences), all inline, under a Content-Security-Policy that admits those
// scripts by their hashes, the compilation of that module, and nothing from
// outside.
//
//     node build.mjs --module RULE_BASE.wasm --out fuzzybrake-view.html

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import * as esbuild from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

const { values: options } = parseArgs({ options: { module: { type: 'string' }, out: { type: 'string' } } });
if (!options.module || !options.out) {
  console.error('usage: node build.mjs --module RULE_BASE.wasm --out PAGE.html');
  process.exit(2);
}

const plotlyFolder = dirname(require.resolve('plotly.js/package.json'));
const plotlyVersion = JSON.parse(readFileSync(join(plotlyFolder, 'package.json'), 'utf8')).version;
const plotlyLicence = readFileSync(join(plotlyFolder, 'LICENSE'), 'utf8');

// Two scripts: the page's own, which writes the answer and its explanation
// at once, and the charts with the parts of plotly.js they use, defined as a
// function that the first calls once the text is on screen and the document
// is parsed, so that the library's start does not hold the first paint. The licence comments of
// every package bundled are kept at the end of the second.
const bundle = (entry, extra) => esbuild.build({
  entryPoints: [join(here, 'page', entry)],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome100', 'firefox100', 'edge100'],
  define: { global: 'window', 'define.amd': 'false' },
  // Only the map traces, which the page leaves out, load a style sheet.
  loader: { '.css': 'empty' },
  legalComments: 'eof',
  write: false,
  logLevel: 'warning',
  ...extra,
}).then((built) => built.outputFiles[0].text);
const [textScript, chartsScript] = await Promise.all([
  bundle('main.js'),
  bundle('charts.js', { globalName: 'chartsModule' }),
]);
const pageScript = `/*! fuzzybrake-view */\n${textScript}`;
const chartScript = `/*! fuzzybrake-view, with plotly.js ${plotlyVersion}:\n${plotlyLicence.replaceAll('*/', '* /')}*/\n` +
                    `window.fuzzybrakeCharts = function () {\n${chartsScript}\n` +
                    'window.fuzzybrakeCharts = () => chartsModule;\nreturn chartsModule;\n};\n';

// Inline text must not close its element early.
function inline(text, what) {
  if (/<\/script/i.test(text)) throw new Error(`${what} holds "</script", which would end it inline`);
  return text;
}

const scripts = [inline(pageScript, 'the page script'), inline(chartScript, 'the charts script')];
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  // The rule base is compiled from the page's own bytes, never fetched.
  `script-src ${scripts.map(hash).join(' ')} 'wasm-unsafe-eval'`,
  // plotly.js sets styles from script, and draws images of its charts from data: and blob: URLs.
  "style-src 'unsafe-inline'",
  'img-src data: blob:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const ruleBase = readFileSync(options.module).toString('base64');
const template = readFileSync(join(here, 'page', 'index.html'), 'utf8');
const page = template
  .replace('@CONTENT_SECURITY_POLICY@', () => policy)
  .replace('@RULE_BASE_MODULE@', () => ruleBase)
  .replace('@PAGE_SCRIPT@', () => scripts.map((script) => `<script>${script}</script>`).join('\n'));
writeFileSync(options.out, page);
