#ifndef FUZZYBRAKE_TEXT_LINE_END_H_
#define FUZZYBRAKE_TEXT_LINE_END_H_

#include <string_view>

namespace platform {

// The stored form of a line end: what text mode would write on the Windows
// console, and a line feed alone elsewhere. Every line written ends so.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

}  // namespace platform

#endif  // FUZZYBRAKE_TEXT_LINE_END_H_
