#ifndef FUZZYBRAKE_APP_DIAGNOSTICS_H_
#define FUZZYBRAKE_APP_DIAGNOSTICS_H_

#include <string_view>

#include "app/platform.h"

// One problem worth telling the user, written as
// "fuzzybrake: [<value>: ][<action> <object>: ]<reason>", for example
// "fuzzybrake: cannot write fout3.txt: No space left on device" or
// "fuzzybrake: speed: not a number".
struct Diagnostic {
  std::string_view value;   // the typed value concerned, or empty
  std::string_view action;  // what could not be done ("cannot write"), or empty
  std::string_view object;  // what it was done to ("fout3.txt"), with the action
  int error = 0;            // an errno value, whose system text is the reason
  std::string_view reason;  // the reason where there is no errno value
};

// Where a run tells its problems, and how many it has told: the one place
// every diagnostic goes through, so that a run that reported anything is
// the run that fails.
struct Reporter {
  int fd = platform::kStandardError;  // the error stream, or a test's capture
  int count = 0;                      // diagnostics written so far
};

// Writes the diagnostic as one line on the reporter's stream, and counts it.
void report(Reporter& reporter, const Diagnostic& diagnostic);

#endif  // FUZZYBRAKE_APP_DIAGNOSTICS_H_
