#include "app/line_output.h"

void writeLine(LineOutput& output, std::string_view line, Reporter& reporter) {
  if (output.failed) return;
  const int error = platform::writeAll(output.fd, line.data(), line.size());
  if (error == 0) {
    output.size += line.size();
    return;
  }
  // A full disk or a size limit may have taken part of the line, even where
  // the write reports no bytes at all (the Windows runtime gives -1 after a
  // write that only partly fitted). Should the cut fail too, the write's own
  // failure is the one worth telling.
  if (output.keepsWholeLines) (void)platform::cutFile(output.fd, output.size);
  failOutput(output, "cannot write", error, reporter);
}

void failOutput(LineOutput& output, std::string_view action, int error, Reporter& reporter) {
  if (output.failed) return;
  Diagnostic diagnostic;
  diagnostic.action = action;
  diagnostic.object = output.name;
  diagnostic.error = error;
  report(reporter, diagnostic);
  output.failed = true;
}
