#include "app/diagnostics.h"

#include "app/platform.h"
#include "text/line_buffer.h"

void report(Reporter& reporter, const Diagnostic& diagnostic) {
  LineBuffer line;
  line.append("fuzzybrake: ");
  if (!diagnostic.value.empty()) {
    line.append(diagnostic.value);
    line.append(": ");
  }
  if (!diagnostic.action.empty()) {
    line.append(diagnostic.action);
    line.append(" ");
    line.append(diagnostic.object);
    line.append(": ");
  }
  line.append(diagnostic.error != 0 ? platform::errorText(diagnostic.error) : diagnostic.reason);
  line.endLine();
  // Nothing is left to tell anyone if the error stream itself fails; the
  // problem still counts.
  (void)platform::writeAll(reporter.fd, line.data(), line.size());
  ++reporter.count;
}
