#ifndef FUZZYBRAKE_APP_LINE_OUTPUT_H_
#define FUZZYBRAKE_APP_LINE_OUTPUT_H_

#include <cstdint>
#include <string_view>

#include "app/diagnostics.h"

// A destination of whole lines, standard output or a column file. The first
// write that fails is reported, naming the output, and nothing more is
// written to it.
struct LineOutput {
  std::string_view name;  // what a report calls it: "standard output", "fout3.txt"
  int fd = -1;            // -1 when the output could not be opened
  bool failed = false;    // a failure was reported: nothing more is written
  // A file cut back to its last whole line when a write stops inside one, so
  // that it never holds part of a line.
  bool keepsWholeLines = false;
  std::uint64_t size = 0;  // bytes of the whole lines written so far
};

// Writes `line`, which ends with a line end, in one piece; a failure goes to `reporter`.
void writeLine(LineOutput& output, std::string_view line, Reporter& reporter);

// Reports that `action` failed on the output with errno `error`, once, and
// fails the output.
void failOutput(LineOutput& output, std::string_view action, int error, Reporter& reporter);

#endif  // FUZZYBRAKE_APP_LINE_OUTPUT_H_
