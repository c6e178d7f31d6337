#include "app/real_text.h"

#include <gtest/gtest.h>

#include <string>

#include "app/line_buffer.h"
#include "app/platform.h"

namespace {

struct TextCase {
  double value;
  const char* text;
};

// General notation with six significant digits, as the files and the result
// line use it.
const TextCase kTextCases[] = {
    {0, "0"},
    {40, "40"},
    {1000, "1000"},
    {0.5, "0.5"},
    {0.05, "0.05"},
    {0.15, "0.15"},
    {2.0 / 3.0, "0.666667"},
    {0.09999999999999998, "0.1"},  // 1 - 0.9: the distance grade at 520
    {0.0050000000000000044, "0.005"},
    {123456, "123456"},
    {1234567, "1.23457e+06"},
    {0.0001, "0.0001"},
    {0.00001, "1e-05"},
    {-2.5, "-2.5"},
};

TEST(FormatReal, SixSignificantDigitsInGeneralNotation) {
  for (const TextCase& c : kTextCases) {
    char text[kMaxRealTextLength];
    EXPECT_EQ(std::string(text, formatReal(c.value, text)), c.text) << c.value;
  }
}

TEST(RealLineCache, GivesEachValueItsOwnLineWhateverWasCachedBefore) {
  RealLineCache cache;
  const std::string lineEnd(platform::kLineEnd);
  // Three passes: the first fills the cache, the later ones must hit or
  // replace entries without handing out another value's line.
  for (int pass = 0; pass < 3; ++pass) {
    for (const TextCase& c : kTextCases) {
      EXPECT_EQ(std::string(cache.lineOf(c.value)), c.text + lineEnd) << c.value;
    }
    // Far more distinct values than slots, so that slots are shared and reused.
    for (int k = 0; k < 2000; ++k) {
      const double value = k * 0.25;
      char text[kMaxRealTextLength];
      const std::string expected = std::string(text, formatReal(value, text)) + lineEnd;
      ASSERT_EQ(std::string(cache.lineOf(value)), expected) << value;
    }
  }
}

}  // namespace
