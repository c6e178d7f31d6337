#ifndef FUZZYBRAKE_APP_REAL_TEXT_H_
#define FUZZYBRAKE_APP_REAL_TEXT_H_

#include <cstdint>
#include <string_view>

#include "app/platform.h"

// The longest text formatReal gives: sign, six digits, point, exponent.
inline constexpr int kMaxRealTextLength = 16;

// Writes `value` in general notation with six significant digits (40, 0.5,
// 0.666667, 1e+06) from `first`, which has room for kMaxRealTextLength
// characters, and gives the end of the text.
char* formatReal(double value, char* first);

// Lines of one real each, in that text and ended with the platform's line
// end, remembered by the value's bit pattern: the column files hold 49368
// numbers but fewer than a hundred distinct ones, and formatting would be
// most of the work of writing them.
class RealLineCache {
 public:
  std::string_view lineOf(double value);

 private:
  struct Entry {
    std::uint64_t bits = 0;
    std::uint8_t length = 0;  // 0: empty, since no line is empty
    char line[kMaxRealTextLength + 2] = {};
  };
  static constexpr int kEntryCount = 256;

  Entry entries_[kEntryCount];
};

static_assert(platform::kLineEnd.size() <= 2, "a cached line has room for two line-end bytes");

#endif  // FUZZYBRAKE_APP_REAL_TEXT_H_
