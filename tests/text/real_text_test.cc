#include "text/real_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/platform.h"
#include "support/evaluated_tables.h"
#include "text/line_buffer.h"

namespace {

// General notation as the files and the result line use it, written by
// hand for 6 significant digits and for 8: held to formatRealWithDigits
// whatever the header's digits are, and formatReal to it with the header's.
struct TextCase {
  double value;
  const char* six;
  const char* eight;
};

// The text of `value` with `digits` significant digits.
std::string textWithDigits(double value, int digits) {
  char text[kMaxExactRealTextLength];
  return std::string(text, formatRealWithDigits(value, digits, text));
}

// The text of `value` with the header's significant digits.
std::string headerText(double value) { return textWithDigits(value, fuzzy::kSignificantDigits); }

const TextCase kTextCases[] = {
    {0, "0", "0"},
    {40, "40", "40"},
    {1000, "1000", "1000"},
    {0.5, "0.5", "0.5"},
    {0.05, "0.05", "0.05"},
    {0.15, "0.15", "0.15"},
    {2.0 / 3.0, "0.666667", "0.66666667"},
    {0.09999999999999998, "0.1", "0.1"},  // 1 - 0.9, a double off the nearest to 0.1
    {0.0050000000000000044, "0.005", "0.005"},
    {123456, "123456", "123456"},
    {1234567, "1.23457e+06", "1234567"},
    {123456789, "1.23457e+08", "1.2345679e+08"},
    {0.0001, "0.0001", "0.0001"},
    {0.00001, "1e-05", "1e-05"},
    {-2.5, "-2.5", "-2.5"},
};

TEST(FormatReal, SixAndEightSignificantDigitsInGeneralNotation) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(textWithDigits(c.value, 6), c.six) << c.value;
    EXPECT_EQ(textWithDigits(c.value, 8), c.eight) << c.value;
  }
}

TEST(FormatReal, TheHeadersSignificantDigits) {
  for (const TextCase& c : kTextCases) {
    char text[kMaxRealTextLength];
    EXPECT_EQ(std::string(text, formatReal(c.value, text)), headerText(c.value)) << c.value;
  }
}

// Every value the rule base writes, ties of the sixth digit, and values
// across the whole range of doubles.
std::vector<double> valuesToWrite() {
  std::vector<double> values = {0.0,           -0.0,      DBL_MAX, -DBL_MAX, DBL_MIN,
                                5e-324,        0.1234565, 1234565, 999999.5, 9999995,
                                0.00099999951, 1e-5,      123456.5};
  const auto tables = evaluatedTables();
  for (const fuzzy::RuleTable& table : tables->ruleTables) {
    for (const fuzzy::GridRecord& r : table) {
      values.insert(values.end(),
                    {r.speed, r.distance, r.brake, r.muSpeed, r.muDistance, r.muBrake, r.muRule});
    }
  }
  values.insert(values.end(), tables->totalMui.begin(), tables->totalMui.end());
  std::mt19937_64 bits(20261220);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t pattern = bits();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // And decimals near the rounding of the sixth digit.
    values.push_back(static_cast<double>(pattern % 2000001) / 2000000 *
                     std::pow(10.0, int(pattern >> 59) - 8));
  }
  return values;
}

// The page's WebAssembly build writes its numbers with snprintf: both ways
// must give the same bytes.
TEST(FormatReal, SnprintfGivesTheBytesOfToChars) {
  for (double value : valuesToWrite()) {
    char byToChars[kMaxRealTextLength];
    char bySnprintf[kMaxRealTextLength];
    ASSERT_EQ(std::string(byToChars, formatRealByToChars(value, byToChars)),
              std::string(bySnprintf, formatRealBySnprintf(value, bySnprintf)))
        << std::hexfloat << value;
  }
}

// The fewest digits that read back, in general notation, whatever the header's digits.
struct ExactCase {
  double value;
  const char* text;
};

const ExactCase kExactTextCases[] = {
    {0, "0"},
    {40, "40"},
    {1000000, "1000000"},
    {1234567, "1234567"},
    {1e16, "10000000000000000"},
    {1e17, "1e+17"},
    {0.00001, "1e-05"},
    {0.1, "0.1"},
    {0.0001, "0.0001"},
    {12.3456789, "12.3456789"},
    {1.999999999, "1.999999999"},
    {2.0 / 3.0, "0.6666666666666666"},
    {-0.5, "-0.5"},
    {1e-300, "1e-300"},
    {DBL_MAX, "1.7976931348623157e+308"},
};

TEST(FormatRealExactly, FewestDigitsThatReadBack) {
  for (const ExactCase& c : kExactTextCases) {
    char text[kMaxExactRealTextLength];
    EXPECT_EQ(std::string(text, formatRealExactly(c.value, text)), c.text) << c.value;
  }
}

TEST(FormatRealExactly, SnprintfGivesTheBytesOfToCharsAndReadsBack) {
  for (double value : valuesToWrite()) {
    char byToChars[kMaxExactRealTextLength];
    char bySnprintf[kMaxExactRealTextLength];
    const std::string text(byToChars, formatRealExactlyByToChars(value, byToChars));
    ASSERT_EQ(text, std::string(bySnprintf, formatRealExactlyBySnprintf(value, bySnprintf)))
        << std::hexfloat << value;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(RealLineCache, GivesEachValueItsOwnLineWhateverWasCachedBefore) {
  RealLineCache cache;
  const std::string lineEnd(platform::kLineEnd);
  // Three passes: the first fills the cache, the later ones must hit or
  // replace entries without handing out another value's line.
  for (int pass = 0; pass < 3; ++pass) {
    for (const TextCase& c : kTextCases) {
      EXPECT_EQ(std::string(cache.lineOf(c.value)), headerText(c.value) + lineEnd) << c.value;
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
