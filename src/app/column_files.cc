#include "app/column_files.h"

#include <cerrno>

#include "app/platform.h"

namespace {

constexpr const char* kColumnFileNames[kColumnFileCount] = {
    "fout1.txt", "fout2.txt", "fout3.txt", "fout4.txt",
    "fout5.txt", "fout6.txt", "fout7.txt", "fout8.txt",
};

// The Rule1 table's field behind each of the first seven files: each
// coordinate is followed by its grade, then comes the rule's output. The
// eighth file holds the aggregated column.
constexpr double fuzzy::GridRecord::*kRecordColumns[kColumnFileCount - 1] = {
    &fuzzy::GridRecord::speed,      &fuzzy::GridRecord::muSpeed, &fuzzy::GridRecord::distance,
    &fuzzy::GridRecord::muDistance, &fuzzy::GridRecord::brake,   &fuzzy::GridRecord::muBrake,
    &fuzzy::GridRecord::muRule,
};

}  // namespace

ColumnFiles createColumnFiles(Reporter& reporter) {
  ColumnFiles columnFiles;
  for (int p = 0; p < kColumnFileCount; ++p) {
    LineOutput& file = columnFiles.files[p];
    file.name = kColumnFileNames[p];
    file.keepsWholeLines = true;
    file.fd = platform::createFile(kColumnFileNames[p]);
    if (file.fd < 0) failOutput(file, "cannot create", errno, reporter);
  }
  return columnFiles;
}

void writeColumnFiles(ColumnFiles& columnFiles, RealLineCache& lines,
                      const fuzzy::RuleTable& rule1Table, const fuzzy::TotalMuiColumn& totalMui,
                      Reporter& reporter) {
  for (int i = 0; i < fuzzy::kGridPointCount; ++i) {
    for (int p = 0; p < kColumnFileCount; ++p) {
      const bool isRecordColumn = p < kColumnFileCount - 1;
      const double value = isRecordColumn ? rule1Table[i].*kRecordColumns[p] : totalMui[i];
      writeLine(columnFiles.files[p], lines.lineOf(value), reporter);
    }
  }
}

void closeColumnFiles(ColumnFiles& columnFiles, Reporter& reporter) {
  for (LineOutput& file : columnFiles.files) {
    if (file.fd < 0) continue;  // never opened: already reported when it was created
    const int error = platform::closeFile(file.fd);
    file.fd = -1;
    if (error != 0) failOutput(file, "cannot close", error, reporter);
  }
}
