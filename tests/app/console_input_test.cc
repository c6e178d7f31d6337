#include "app/console_input.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr ReadStatus N = ReadStatus::Number;
constexpr ReadStatus Bad = ReadStatus::NotANumber;
constexpr ReadStatus Big = ReadStatus::OutOfRange;
constexpr ReadStatus None = ReadStatus::NoInput;
constexpr ReadStatus Skip = ReadStatus::Skipped;

// A value left unchanged by a read that takes nothing.
constexpr double kUntouched = -7.25;

struct Read {
  ReadStatus status;
  double value;
};

struct ReaderCase {
  std::string input;
  Read reads[3];
};

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

const ReaderCase kReaderCases[] = {
    {"20\n700\n4\n", {{N, 20}, {N, 700}, {N, 4}}},
    {" \t\n\n20 700\r\n4", {{N, 20}, {N, 700}, {N, 4}}},
    {"\v\f\r24.9 600.7 4.2 x", {{N, 24.9}, {N, 600.7}, {N, 4.2}}},
    {"", {{None, kUntouched}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"  \n\n", {{None, kUntouched}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"20", {{N, 20}, {None, kUntouched}, {Skip, kUntouched}}},
    {"abc", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"12abc", {{N, 12}, {Bad, 0}, {Skip, kUntouched}}},
    // Incomplete numbers: a sign, a point or an exponent letter without digits.
    {"2e 1 1", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"2e+ 1", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"+ 1", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"-.", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {". 1", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"e5", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    // Where a number stops, the next read begins.
    {"1,5 2", {{N, 1}, {Bad, 0}, {Skip, kUntouched}}},
    {"1.5.3 7", {{N, 1.5}, {N, 0.3}, {N, 7}}},
    {"0x10", {{N, 0}, {Bad, 0}, {Skip, kUntouched}}},
    {"3-4+5", {{N, 3}, {N, -4}, {N, 5}}},
    {"1e5 1E+2 2e-1", {{N, 100000}, {N, 100}, {N, 0.2}}},
    {".5 5. +4", {{N, 0.5}, {N, 5}, {N, 4}}},
    {"-0.9 -0 00012.50", {{N, -0.9}, {N, -0.0}, {N, 12.5}}},
    // Bytes that are not text are neither whitespace nor digits.
    {std::string("\0 20", 4), {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"\xc2\xa0"
     "20",
     {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"\xff", {{Bad, 0}, {Skip, kUntouched}, {Skip, kUntouched}}},
    // Beyond the range of a double: overflow fails, underflow does not.
    {"1e999 1 1", {{Big, DBL_MAX}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"-1e999", {{Big, -DBL_MAX}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"1e-999 4.9e-324 2.5e-308", {{N, 0}, {N, 4.9e-324}, {N, 2.5e-308}}},
    {"1e99999999999999999999 1", {{Big, DBL_MAX}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"1e-99999999999999999999 0e99999999999 7", {{N, 0}, {N, 0}, {N, 7}}},
    // Very long tokens keep their exact value.
    {"1" + repeated('0', 400) + " 0." + repeated('0', 10000) + "1 " + repeated('0', 5000) + "4",
     {{Big, DBL_MAX}, {Skip, kUntouched}, {Skip, kUntouched}}},
    {"0." + repeated('0', 10000) + "1 " + repeated('0', 5000) + "4 1." + repeated('0', 900) + "1",
     {{N, 0}, {N, 4}, {N, 1}}},
    // 2^53 + 1 lies halfway between two doubles; a far nonzero digit must still
    // round it up, though it lies beyond the digits the reader keeps.
    {"9007199254740993 9007199254740993." + repeated('0', 790) + "1 1",
     {{N, 9007199254740992.0}, {N, 9007199254740994.0}, {N, 1}}},
};

void expectReads(InputStream& in, const Read (&expected)[3], const std::string& label) {
  for (int k = 0; k < 3; ++k) {
    double value = kUntouched;
    const ReadStatus status = readNumber(in, value);
    EXPECT_EQ(status, expected[k].status) << label << ", read " << k + 1;
    EXPECT_EQ(value, expected[k].value) << label << ", read " << k + 1;
    EXPECT_EQ(std::signbit(value), std::signbit(expected[k].value)) << label << ", read " << k + 1;
    if (status != N) EXPECT_TRUE(in.failed) << label;
  }
}

std::string labelOf(const std::string& input) {
  return "input \"" + (input.size() > 40 ? input.substr(0, 40) + "..." : input) + "\"";
}

TEST(ReadNumber, TakesTheLongestNumberAndFailsForTheRestOfTheRun) {
  for (const ReaderCase& c : kReaderCases) {
    InputStream in;
    openInputStream(in, reinterpret_cast<const unsigned char*>(c.input.data()), c.input.size());
    expectReads(in, c.reads, labelOf(c.input));
  }
}

TEST(ReadNumber, ReadsTheSameThroughADescriptorAcrossBufferRefills) {
  for (const ReaderCase& c : kReaderCases) {
    // Padding pushes each number across the reader's buffer boundary.
    const std::string input = repeated(' ', InputStream::kBufferSize - 1) + c.input;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    ASSERT_EQ(std::fflush(file), 0);
    std::rewind(file);
    InputStream in;
    openInputStream(in, fileno(file));
    expectReads(in, c.reads, labelOf(c.input) + " through a descriptor");
    std::fclose(file);
  }
}

// The exact midpoint between a double and the double below it, for powers of
// two and for coordinates of the grid. A decimal a hair below the midpoint
// must read as the lower double, the midpoint itself and anything above it as
// the upper one (a tie goes to the even mantissa, the upper one's here): only
// a correctly rounded conversion tells them apart.
TEST(ReadNumber, RoundsLongDecimalsBesideAMidpointCorrectly) {
  struct Case {
    const char* midpoint;
    double upper;
  };
  const Case cases[] = {
      {"0.4999999999999999722444243843710864894092082977294921875", 0.5},
      {"0.999999999999999944488848768742172978818416595458984375", 1},
      {"3.9999999999999997779553950749686919152736663818359375", 4},
      {"31.9999999999999982236431605997495353221893310546875", 32},
      {"1023.99999999999994315658113919198513031005859375", 1024},
      {"4.999999999999999555910790149937383830547332763671875", 5},
      {"19.9999999999999982236431605997495353221893310546875", 20},
      {"27.9999999999999982236431605997495353221893310546875", 28},
      {"39.999999999999996447286321199499070644378662109375", 40},
      {"499.999999999999971578290569595992565155029296875", 500},
      {"699.99999999999994315658113919198513031005859375", 700},
      {"999.99999999999994315658113919198513031005859375", 1000},
  };
  for (const Case& c : cases) {
    const std::string midpoint = c.midpoint;
    const double lower = std::nextafter(c.upper, 0.0);
    // 35 significant digits fall short of every midpoint above.
    const std::string input = midpoint.substr(0, 36) + " " + midpoint + " " + midpoint + "0001";
    InputStream in;
    openInputStream(in, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    expectReads(in, {{N, lower}, {N, c.upper}, {N, c.upper}}, labelOf(input));
  }
}

TEST(SkipWord, SkipsWhitespaceThenOneWord) {
  struct Case {
    std::string input;
    std::string rest;
  };
  const Case cases[] = {
      {"word rest", " rest"},
      {"\n\n  \r\n word\nnext", "\nnext"},
      {"x", ""},
      {"", ""},
      {"   ", ""},
      {repeated('w', 100000) + "\tend", "\tend"},
  };
  for (const Case& c : cases) {
    InputStream in;
    openInputStream(in, reinterpret_cast<const unsigned char*>(c.input.data()), c.input.size());
    skipWord(in);
    EXPECT_EQ(in.unreadBytes(), c.rest) << labelOf(c.input);
  }
}

TEST(SkipWord, TakesNothingOnceTheStreamHasFailed) {
  const std::string input = "abc word";
  InputStream in;
  openInputStream(in, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  double value = kUntouched;
  EXPECT_EQ(readNumber(in, value), Bad);
  const std::string_view before = in.unreadBytes();
  skipWord(in);
  EXPECT_EQ(in.unreadBytes(), before);
}

}  // namespace
