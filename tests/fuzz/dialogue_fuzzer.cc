// Feeds arbitrary bytes to the console dialogue in place of standard input
// and checks everything it writes against what the bytes imply, worked out
// here by a reading of its own with the C library's strtod: the three
// prompts; one "Total_Mui = " line naming the right grid point when the query
// is complete and on the grid, none otherwise; the diagnostic of the first
// value that cannot be read; and a pause that takes one word.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/console_input.h"
#include "app/dialogue.h"
#include "fuzzy/rule_base.h"

namespace {

void require(bool condition, const char* property, const std::string& detail = "") {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s%s%s\n", property, detail.empty() ? "" : ": ",
               detail.c_str());
  std::abort();
}

// What the bytes imply for the dialogue.
struct Expected {
  TypedQuery query;
  std::string diagnostic;       // the line for the first value that cannot be read, or empty
  std::size_t unreadAfter = 0;  // bytes left once the pause has taken its word
};

bool isSpace(unsigned char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The longest prefix of data[at, size) of the form [+-] digits [. digits]
// [(e|E) [+-] digits], at least one digit before the exponent; gives its end,
// or 0 with `complete` false when what was taken is no number.
std::size_t numberEnd(const std::uint8_t* data, std::size_t size, std::size_t at, bool& complete) {
  std::size_t p = at;
  if (p < size && (data[p] == '+' || data[p] == '-')) ++p;
  std::size_t digits = 0;
  bool point = false;
  for (; p < size; ++p) {
    if (isDigit(data[p])) {
      ++digits;
    } else if (data[p] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  complete = digits > 0;
  if (complete && p < size && (data[p] == 'e' || data[p] == 'E')) {
    ++p;
    if (p < size && (data[p] == '+' || data[p] == '-')) ++p;
    const std::size_t exponentStart = p;
    while (p < size && isDigit(data[p])) ++p;
    complete = p > exponentStart;
  }
  return p;
}

Expected expectedDialogue(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {fuzzy::kSpeed.name, fuzzy::kDistance.name,
                                       fuzzy::kBrake.name};
  Expected expected;
  double* values[] = {&expected.query.speed, &expected.query.distance, &expected.query.brake};
  std::size_t p = 0;
  for (int k = 0; k < 3 && expected.diagnostic.empty(); ++k) {
    while (p < size && isSpace(data[p])) ++p;
    const std::string lead = std::string("fuzzybrake: ") + kNames[k] + ": ";
    if (p == size) {
      expected.diagnostic = lead + "no input\n";
      break;
    }
    bool complete = false;
    const std::size_t end = numberEnd(data, size, p, complete);
    if (!complete) {
      *values[k] = 0;
      expected.diagnostic = lead + "not a number\n";
      break;
    }
    const std::string token(reinterpret_cast<const char*>(data) + p, end - p);
    errno = 0;
    const double value = std::strtod(token.c_str(), nullptr);
    p = end;
    if (errno == ERANGE && std::fabs(value) > 1) {
      *values[k] = std::copysign(DBL_MAX, value);
      expected.diagnostic = lead + "number out of range\n";
      break;
    }
    *values[k] = value;
  }
  expected.query.complete = expected.diagnostic.empty();
  if (expected.query.complete) {
    while (p < size && isSpace(data[p])) ++p;
    while (p < size && !isSpace(data[p])) ++p;
  }
  expected.unreadAfter = size - p;  // meaningful only for a complete query
  return expected;
}

// The grid index of the typed point, found by arithmetic alone; -1 off the grid.
int expectedIndex(const TypedQuery& query) {
  const double typed[] = {query.speed, query.distance, query.brake};
  const fuzzy::SampleAxis axes[] = {fuzzy::SampleGrid::speed, fuzzy::SampleGrid::distance,
                                    fuzzy::SampleGrid::brake};
  int coordinates[3];
  for (int k = 0; k < 3; ++k) {
    const double whole = std::trunc(typed[k]);
    if (!(whole >= axes[k].first && whole <= axes[k].last)) return -1;
    coordinates[k] = static_cast<int>(whole);
    if ((coordinates[k] - axes[k].first) % axes[k].step != 0) return -1;
  }
  return fuzzy::gridIndex(coordinates[0], coordinates[1], coordinates[2]);
}

// The three prompts as the unit tests pin appendPrompt, for the header's variables.
std::string expectedOutput(const Expected& expected) {
  std::string text;
  for (const fuzzy::FuzzyVariable* variable : {&fuzzy::kSpeed, &fuzzy::kDistance, &fuzzy::kBrake}) {
    LineBuffer prompt;
    appendPrompt(prompt, *variable);
    text += std::string(prompt.data(), prompt.size()) + "\n";
  }
  const int index = expected.query.complete ? expectedIndex(expected.query) : -1;
  if (index >= 0) text += "Total_Mui = " + std::to_string(index) + "\n";
  return text;
}

// A pipe whose reading end gives what has been written so far.
struct Capture {
  int readFd = -1;
  int writeFd = -1;

  Capture() {
    int ends[2];
    require(pipe(ends) == 0, "a pipe for the dialogue's output");
    readFd = ends[0];
    writeFd = ends[1];
    require(fcntl(readFd, F_SETFL, O_NONBLOCK) == 0, "a reading end that does not wait");
  }

  std::string drain() const {
    std::string text;
    char chunk[4096];
    for (long count; (count = read(readFd, chunk, sizeof chunk)) > 0;) text.append(chunk, count);
    return text;
  }
};

// The sample grid, and a column whose entry i reads i, so that an answer
// names the point it was taken from.
struct IndexedGrid {
  fuzzy::RuleTable rule1;
  fuzzy::TotalMuiColumn totalMui;

  IndexedGrid() {
    fuzzy::fillSampleGrid(rule1);
    for (int i = 0; i < fuzzy::kGridPointCount; ++i) totalMui[i] = i;
  }
};

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    char escape[8];
    std::snprintf(escape, sizeof escape, c >= 32 && c < 127 && c != '"' ? "%c" : "\\x%02x", c);
    out += escape;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const IndexedGrid* grid = new IndexedGrid;
  static const Capture output;
  static const Capture errors;
  const Expected expected = expectedDialogue(data, size);

  Console console;
  openInputStream(console.input, data, size);
  console.output.name = "standard output";
  console.output.fd = output.writeFd;
  Reporter reporter;
  reporter.fd = errors.writeFd;
  const TypedQuery query = askForQuery(console, reporter);
  answerQuery(console, query, grid->rule1, grid->totalMui, reporter);
  pauseForWord(console);

  require(query.complete == expected.query.complete,
          "the query is complete exactly when every value reads");
  require(std::memcmp(&query.speed, &expected.query.speed, sizeof(double)) == 0 &&
              std::memcmp(&query.distance, &expected.query.distance, sizeof(double)) == 0 &&
              std::memcmp(&query.brake, &expected.query.brake, sizeof(double)) == 0,
          "each value is its token's nearest double, 0 or the largest real where it fails");
  if (query.complete) {
    require(console.input.unreadBytes().size() == expected.unreadAfter, "the pause takes one word");
  }
  require(findQueriedPoint(grid->rule1, query) == expectedIndex(query),
          "the query matches at the index of the grid formula");
  const std::string written = output.drain();
  require(written == expectedOutput(expected), "the console shows the prompts and the right answer",
          quoted(written) + " where " + quoted(expectedOutput(expected)) + " was due");
  const std::string told = errors.drain();
  require(told == expected.diagnostic, "the first unread value is reported, once",
          quoted(told) + " where " + quoted(expected.diagnostic) + " was due");
  require(!console.output.failed, "the console's output never fails here");
  require(reporter.count == (expected.diagnostic.empty() ? 0 : 1),
          "a run reports exactly its one unread value, or nothing");
  return 0;
}
