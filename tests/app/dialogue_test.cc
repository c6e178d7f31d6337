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
const std::string kPrompts = "Write speed (0, 4, 8 ... 40)" + kLineEnd +
                             "Write distance (0, 20, 40 ... 1000)" + kLineEnd +
                             "Write brake (0, 1, 2 ... 10)" + kLineEnd;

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
      {"abc", "fuzzybrake: speed: not a number"},
      {"20 1e999 4", "fuzzybrake: distance: number out of range"},
      {"20 700", "fuzzybrake: brake: no input"},
      {"20 x 4", "fuzzybrake: distance: not a number"},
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
  EXPECT_EQ(told, "fuzzybrake: speed: cannot read standard input: " +
                      std::string(platform::errorText(EISDIR)) + kLineEnd);
  EXPECT_FALSE(query.complete);
  EXPECT_EQ(reported, 1);
}
#endif

TEST(FindQueriedPoint, SelectsTheGridPointOfTheTruncatedValues) {
  static fuzzy::RuleTable table;
  fuzzy::fillSampleGrid(table);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double speed, distance, brake;
    int index;
  };
  const Case cases[] = {
      {20, 700, 4, fuzzy::gridIndex(20, 700, 4)},
      {28, 500, 5, fuzzy::gridIndex(28, 500, 5)},
      {24.9, 600.7, 4.2, fuzzy::gridIndex(24, 600, 4)},
      {4.9, 0, 0, fuzzy::gridIndex(4, 0, 0)},
      {-0.5, 0, 0, 0},
      {-0.9, -0.9, -0.0, 0},
      {40.9, 1000.99, 10.5, 6170},
      // Values whose integer part is no grid value.
      {5, 0, 0, -1},
      {3.99, 0, 0, -1},
      {44, 0, 0, -1},
      {-4, 0, 0, -1},
      {0, 1001, 0, -1},
      {0, 1020, 0, -1},
      {0, 0, 11, -1},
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
