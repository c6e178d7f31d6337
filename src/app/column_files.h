#ifndef FUZZYBRAKE_APP_COLUMN_FILES_H_
#define FUZZYBRAKE_APP_COLUMN_FILES_H_

#include <array>

#include "app/line_output.h"
#include "fuzzy/rule_base.h"
#include "text/line_buffer.h"

inline constexpr int kColumnFileCount = 8;

// "fout1.txt" to "fout8.txt", in position order, each named relative to the
// current directory. A file that fails keeps only whole lines.
struct ColumnFiles {
  std::array<LineOutput, kColumnFileCount> files;
};

// Creates the eight files empty, or empties them. A file that cannot be
// created is reported and passed over.
ColumnFiles createColumnFiles(Reporter& reporter);

// Writes one line per grid point to every file, each line handed to the system
// on its own so that a file only ever holds complete lines. A file whose write
// fails is reported and keeps the whole lines that reached it. `lines` is
// the caller's, being too large for the stack.
void writeColumnFiles(ColumnFiles& columnFiles, RealLineCache& lines,
                      const fuzzy::RuleTable& rule1Table, const fuzzy::TotalMuiColumn& totalMui,
                      Reporter& reporter);

// Closes the files in position order, reporting a close that fails.
void closeColumnFiles(ColumnFiles& columnFiles, Reporter& reporter);

#endif  // FUZZYBRAKE_APP_COLUMN_FILES_H_
