#ifndef FUZZYBRAKE_FUZZY_PLAIN_NAME_H_
#define FUZZYBRAKE_FUZZY_PLAIN_NAME_H_

// The names a rule base may give its variables and sets: those that the FIS
// file quotes, the page shows and fuzzylite reads as they are. Constant
// expressions, so that the rule-base header is held to them when compiled.

#include <cstddef>

namespace fuzzy {

inline constexpr int kMaxNameLength = 32;  // characters of a name, the NUL not counted

constexpr bool isPlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '_' || c == '-' || c == '.' || c == '+';
}

// A name the file and the page can both show as it is: 1 to kMaxNameLength
// ASCII letters, digits, spaces and "_-.+", neither starting nor ending with a
// space. No quote, no markup.
constexpr bool isPlainName(const char* text, std::size_t length) {
  if (length < 1 || length > static_cast<std::size_t>(kMaxNameLength)) return false;
  if (text[0] == ' ' || text[length - 1] == ' ') return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!isPlainCharacter(text[i])) return false;
  }
  return true;
}

constexpr bool keptInAName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Whether two names would name one thing in a tool that keeps only the
// letters, digits, '_' and '.' of a name, as fuzzylite does ('near-5' and
// 'near5' are one name there).
constexpr bool namesClash(const char* a, const char* b) {
  for (;; ++a, ++b) {
    while (*a != '\0' && !keptInAName(*a)) ++a;
    while (*b != '\0' && !keptInAName(*b)) ++b;
    if (*a == '\0' || *b == '\0') return *a == *b;
    if (*a != *b) return false;
  }
}

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_PLAIN_NAME_H_
