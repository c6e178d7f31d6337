#ifndef FUZZYBRAKE_APP_DIAGNOSTICS_H_
#define FUZZYBRAKE_APP_DIAGNOSTICS_H_

#include <string_view>

// Exit statuses of a run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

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

// Writes the diagnostic as one line on `errorFd`, normally the error stream.
void report(int errorFd, const Diagnostic& diagnostic);

#endif  // FUZZYBRAKE_APP_DIAGNOSTICS_H_
