#ifndef FUZZYBRAKE_APP_EXIT_STATUS_H_
#define FUZZYBRAKE_APP_EXIT_STATUS_H_

// Exit statuses of a run: success, or something was reported.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

#endif  // FUZZYBRAKE_APP_EXIT_STATUS_H_
