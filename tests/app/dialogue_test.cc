#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include "app/platform.h"
#include "fuzzy/rule_base.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A file that takes what the dialogue writes, to be read back.
class Capture {
 public:
  Capture() : file_(std::tmpfile()) {}
  ~Capture() { std::fclose(file_); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  int fd() const { return fileno(file_); }

  std::string text() const {
    std::rewind(file_);
    std::string text;
    char chunk[512];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) {
      text.append(chunk, count);
    }
    return text;
  }

 private:
  std::FILE* file_;
};

const std::string kLineEnd(platform::kLineEnd);

std::string promptOf(const fuzzy::FuzzyVariable& variable) {
  LineBuffer line;
  appendPrompt(line, variable);
  return std::string(line.data(), line.size()) + kLineEnd;
}

// The program's three prompts, as AppendPrompt below pins them for any variable.
const std::string kPrompts =
    promptOf(fuzzy::kSpeed) + promptOf(fuzzy::kDistance) + promptOf(fuzzy::kBrake);

// What the dialogue says of the program's variable that it could not read.
std::string diagnostic(const fuzzy::FuzzyVariable& variable, const std::string& said) {
  return "fuzzybrake: " + std::string(variable.name) + ": " + said;
}

// Asks for a query over `console`'s input, with its output and its
// reporter's stream captured; gives what each received, and the count of
// problems reported.
TypedQuery askCaptured(Console& console, std::string& shown, std::string& told, int& reported) {
  Capture output;
  Capture errors;
  console.output.name = "standard output";
  console.output.fd = output.fd();
  Reporter reporter;
  reporter.fd = errors.fd();
  const TypedQuery query = askForQuery(console, reporter);
  shown = output.text();
  told = errors.text();
  reported = reporter.count;
  return query;
}

// The prompts follow the variable's name and grid, whatever they are.
TEST(AppendPrompt, ShowsTheNameTheFirstSamplesAndTheLast) {
  struct Case {
    fuzzy::FuzzyVariable variable;
    const char* prompt;
  };
  const Case cases[] = {
      {{"speed", {0, 4, 40}}, "Write speed (0, 4, 8 ... 40)"},
      {{"distance", {0, 20, 1000}}, "Write distance (0, 20, 40 ... 1000)"},
      {{"velocity", {0, 2, 40}}, "Write velocity (0, 2, 4 ... 40)"},
      {{"gap", {-10, 5, 5}}, "Write gap (-10, -5, 0, 5)"},
      {{"pressure", {100, 50, 200}}, "Write pressure (100, 150, 200)"},
      {{"load", {7, 1, 7}}, "Write load (7)"},
  };
  for (const Case& c : cases) {
    LineBuffer line;
    appendPrompt(line, c.variable);
    EXPECT_EQ(std::string(line.data(), line.size()), c.prompt);
  }
}

TEST(AskForQuery, ReportsTheFirstUnreadValueOnTheConsolesErrorStream) {
  struct Case {
    std::string input;
    std::string diagnostic;  // without the line end; empty for none
  };
  const Case cases[] = {
      {"20 700 4 x", ""},
      {"abc", diagnostic(fuzzy::kSpeed, "not a number")},
      {"20 1e999 4", diagnostic(fuzzy::kDistance, "number out of range")},
      {"20 700", diagnostic(fuzzy::kBrake, "no input")},
      {"20 x 4", diagnostic(fuzzy::kDistance, "not a number")},
  };
  for (const Case& c : cases) {
    Console console;
    openInputStream(console.input, reinterpret_cast<const unsigned char*>(c.input.data()),
                    c.input.size());
    std::string shown, told;
    int reported;
    const TypedQuery query = askCaptured(console, shown, told, reported);
    EXPECT_EQ(shown, kPrompts) << c.input;
    EXPECT_EQ(told, c.diagnostic.empty() ? "" : c.diagnostic + kLineEnd) << c.input;
    EXPECT_EQ(query.complete, c.diagnostic.empty()) << c.input;
    EXPECT_EQ(reported, c.diagnostic.empty() ? 0 : 1) << c.input;
  }
}

#ifndef _WIN32
TEST(AskForQuery, NamesAReadErrorWithTheSystemsReason) {
  const int directory = open(".", O_RDONLY);
  ASSERT_GE(directory, 0);
  Console console;
  openInputStream(console.input, directory);
  std::string shown, told;
  int reported;
  const TypedQuery query = askCaptured(console, shown, told, reported);
  close(directory);
  EXPECT_EQ(shown, kPrompts);
  EXPECT_EQ(told, diagnostic(fuzzy::kSpeed, "cannot read standard input: ") +
                      platform::errorText(EISDIR) + kLineEnd);
  EXPECT_FALSE(query.complete);
  EXPECT_EQ(reported, 1);
}
#endif

// On the header's grid, whatever it is: each case is written from its axes.
TEST(FindQueriedPoint, SelectsTheGridPointOfTheTruncatedValues) {
  static fuzzy::RuleTable table;
  fuzzy::fillSampleGrid(table);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  constexpr fuzzy::SampleAxis s = fuzzy::SampleGrid::speed, d = fuzzy::SampleGrid::distance,
                              b = fuzzy::SampleGrid::brake;
  // A second sample, and a whole number between it and the first where the step leaves one.
  const int s1 = s.first + s.step, d1 = d.first + d.step;
  static_assert(fuzzy::SampleGrid::speed.step > 1 && fuzzy::SampleGrid::distance.step > 1,
                "the cases below need a whole number between two speeds and two distances");
  struct Case {
    double speed, distance, brake;
    int index;
  };
  const Case cases[] = {
      {static_cast<double>(s1), static_cast<double>(d1), static_cast<double>(b.last),
       fuzzy::gridIndex(s1, d1, b.last)},
      {s1 + 0.9, d1 + 0.7, b.first + 0.2, fuzzy::gridIndex(s1, d1, b.first)},
      {s.first - 0.5, d.first, b.first, 0},
      {s.first - 0.9, d.first - 0.9, b.first == 0 ? -0.0 : b.first, 0},
      {s.last + 0.9, d.last + 0.99, b.last + 0.5, fuzzy::kGridPointCount - 1},
      // Values whose integer part is no grid value.
      {s1 + 1.0, d.first, b.first, -1},
      {s1 - 0.01, d.first, b.first, -1},
      {s.last + s.step, d.first, b.first, -1},
      {s.first - s.step, d.first, b.first, -1},
      {s.first, d.last + 1.0, b.first, -1},
      {s.first, d.last + d.step, b.first, -1},
      {s.first, d.first, b.last + 1.0, -1},
      // Values beyond the 32-bit range, or no number at all, match nothing.
      {0, 1e12, 0, -1},
      {2147483648.0, 0, 0, -1},
      {-2147483649.0, 0, 0, -1},
      {0, 0, std::numeric_limits<double>::max(), -1},
      {-std::numeric_limits<double>::max(), 0, 0, -1},
      {nan, 0, 0, -1},
      {0, inf, 0, -1},
      {0, 0, -inf, -1},
  };
  for (const Case& c : cases) {
    TypedQuery query;
    query.speed = c.speed;
    query.distance = c.distance;
    query.brake = c.brake;
    query.complete = true;
    EXPECT_EQ(findQueriedPoint(table, query), c.index)
        << c.speed << ", " << c.distance << ", " << c.brake;
  }
}

}  // namespace
