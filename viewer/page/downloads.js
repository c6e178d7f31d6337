// The eight column files of the rule base in force as one zip, each file's
// bytes as the program writes them.

import { strToU8, zipSync } from 'fflate';

// A fixed time for every entry, so that the same rule base gives the same zip.
const ENTRY_TIME = new Date(2000, 0, 1);

// fout1.txt to fout8.txt, `files` their texts in order, deflated in a zip.
export function columnFilesZip(files) {
  const entries = Object.fromEntries(files.map((text, n) => [`fout${n + 1}.txt`, strToU8(text)]));
  return zipSync(entries, { level: 6, mtime: ENTRY_TIME });
}
