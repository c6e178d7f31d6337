// The eight column files of the rule base in force as one zip, each file's
// bytes as the program writes them, beside the FIS file of that rule base
// (by which the plot tool draws the folder they are unzipped in); the name
// its FIS file is offered by.

import { strToU8, zipSync } from 'fflate';

// A fixed time for every entry, so that the same rule base gives the same zip.
const ENTRY_TIME = new Date(2000, 0, 1);

// fout1.txt to fout8.txt, `files` their texts in order, and fuzzybrake.fis,
// `fisText`, deflated in a zip.
export function columnFilesZip(files, fisText) {
  const entries = Object.fromEntries(files.map((text, n) => [`fout${n + 1}.txt`, strToU8(text)]));
  entries['fuzzybrake.fis'] = strToU8(fisText);
  return zipSync(entries, { level: 6, mtime: ENTRY_TIME });
}

// The FIS file's name: that of the file the rule base in force came from
// (`file`, or null), so that it goes back where it was; else the rule base's own.
export function fisFileName(relation, file) {
  if (!file) return `${relation.name}.fis`;
  return /\.fis$/i.test(file.name) ? file.name : `${file.name}.fis`;
}
