#include "app/diagnostics.h"

#include "app/line_buffer.h"
#include "app/platform.h"

void reportFailure(std::string_view subject, std::string_view reason) {
  LineBuffer line;
  line.append("fuzzybrake: ");
  line.append(subject);
  line.append(": ");
  line.append(reason);
  line.endLine();
  // Nothing is left to tell anyone if the error stream itself fails.
  platform::writeAll(platform::kStandardError, line.data(), line.size());
}

void reportSystemFailure(std::string_view subject, int error) {
  reportFailure(subject, platform::errorText(error));
}
