#ifndef FUZZYBRAKE_APP_COLUMN_FILES_H_
#define FUZZYBRAKE_APP_COLUMN_FILES_H_

#include <array>

#include "fuzzy/rule_base.h"

inline constexpr int kColumnFileCount = 8;

// One output file of one column.
struct ColumnFile {
  const char* name;     // relative to the current directory
  int fd = -1;          // -1 when the file could not be created
  bool failed = false;  // creating, writing or closing failed and was reported
};

// "fout1.txt" to "fout8.txt", in position order.
struct ColumnFiles {
  std::array<ColumnFile, kColumnFileCount> files;
};

// Creates the eight files empty, or empties them. A file that cannot be
// created is reported and passed over.
ColumnFiles createColumnFiles();

// Writes one line per grid point to every file, each line handed to the system
// on its own so that a file only ever holds complete lines. A file whose write
// fails is reported and keeps what reached it.
void writeColumnFiles(ColumnFiles& columnFiles, const fuzzy::RuleTable& rule1Table,
                      const fuzzy::TotalMuiColumn& totalMui);

// Closes the files in position order, reporting a close that fails.
void closeColumnFiles(ColumnFiles& columnFiles);

// Whether every file was created, written and closed.
bool allColumnFilesWritten(const ColumnFiles& columnFiles);

#endif  // FUZZYBRAKE_APP_COLUMN_FILES_H_
