#ifndef FUZZYBRAKE_APP_DIAGNOSTICS_H_
#define FUZZYBRAKE_APP_DIAGNOSTICS_H_

#include <string_view>

// Exit statuses of a run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Writes "fuzzybrake: <subject>: <reason>" as one line on the error stream.
void reportFailure(std::string_view subject, std::string_view reason);

// The same, with the system's text for an errno value as the reason.
void reportSystemFailure(std::string_view subject, int error);

#endif  // FUZZYBRAKE_APP_DIAGNOSTICS_H_
