// Feeds arbitrary bytes to the console dialogue in place of standard input
// and checks what must hold whatever is typed: each read either takes a
// number and leaves the rest, or fails, after which every later read takes
// nothing; the point query answers at most once, and only at the index the
// grid formula gives.

#include <fcntl.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/console_input.h"
#include "app/dialogue.h"
#include "fuzzy/rule_base.h"

namespace {

void require(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

const fuzzy::RuleTable& sampleGrid() {
  static fuzzy::RuleTable* table = [] {
    auto* grid = new fuzzy::RuleTable;
    fuzzy::fillSampleGrid(*grid);
    fuzzy::evaluateRule(fuzzy::Rule1, *grid);
    return grid;
  }();
  return *table;
}

// The number a taken token stands for, by the C library's own reading.
void requireTokenReadsAs(const unsigned char* first, const unsigned char* last, double value) {
  const std::string token(first, last);
  for (char c : token)
    require(std::strchr("0123456789+-.eE", c) != nullptr, "token holds only number characters");
  char* end = nullptr;
  const double expected = std::strtod(token.c_str(), &end);
  require(end == token.c_str() + token.size(), "the whole token is one number");
  require(std::memcmp(&expected, &value, sizeof value) == 0,
          "the value is the token's nearest double");
}

// After a complete number, the next byte could not have continued it.
void requireLongestToken(const unsigned char* first, const unsigned char* next,
                         const unsigned char* end) {
  if (next == end) return;
  const std::string token(first, next);
  const int c = *next;
  const bool hasExponent = token.find_first_of("eE") != std::string::npos;
  require(!isDigit(c), "a digit never ends a number");
  if (!hasExponent) {
    require(c != 'e' && c != 'E', "an exponent letter continues a number");
    require(c != '.' || token.find('.') != std::string::npos, "a first point continues a number");
  }
}

// Reads three numbers straight from the reader, checking each read, and gives
// the values read.
TypedQuery readAndCheck(const std::uint8_t* data, std::size_t size) {
  constexpr double kSentinel = 1234.5;
  InputStream in;
  openInputStream(in, data, size);
  TypedQuery query;
  query.complete = true;
  double* values[] = {&query.speed, &query.distance, &query.brake};
  for (double* value : values) {
    const bool failedBefore = in.failed;
    const unsigned char* before = in.next;
    double read = kSentinel;
    const ReadStatus status = readNumber(in, read);
    if (failedBefore) {
      require(status == ReadStatus::Skipped, "a failed stream skips every later read");
      require(read == kSentinel && in.next == before, "a skipped read takes nothing");
      *value = 0;
      query.complete = false;
      continue;
    }
    const unsigned char* first = before;
    while (first < in.end && isInputSpace(*first)) ++first;
    switch (status) {
      case ReadStatus::Number:
        require(!in.failed, "a number leaves the stream ready");
        require(std::isfinite(read), "a number is finite");
        require(in.next > first, "a number takes something");
        requireTokenReadsAs(first, in.next, read);
        requireLongestToken(first, in.next, in.end);
        break;
      case ReadStatus::NotANumber:
        require(in.failed && read == 0, "a failed read gives 0 and fails the stream");
        break;
      case ReadStatus::OutOfRange:
        require(in.failed && std::fabs(read) == DBL_MAX, "overflow gives the largest finite real");
        break;
      case ReadStatus::NoInput:
        require(in.failed && read == kSentinel, "the end of input leaves the value unchanged");
        require(first == in.end, "no input means only whitespace was left");
        break;
      case ReadStatus::Skipped:
        require(false, "a ready stream never skips");
    }
    *value = status == ReadStatus::NoInput ? 0 : read;
    if (status != ReadStatus::Number) query.complete = false;
  }

  const unsigned char* beforePause = in.next;
  const bool failedBeforePause = in.failed;
  skipWord(in);
  if (failedBeforePause) {
    require(in.next == beforePause, "a failed stream's pause takes nothing");
  } else {
    require(in.next == in.end || isInputSpace(*in.next), "the pause stops at whitespace");
    const unsigned char* word = beforePause;
    while (word < in.next && isInputSpace(*word)) ++word;
    for (const unsigned char* p = word; p < in.next; ++p) {
      require(!isInputSpace(*p), "the pause takes one word, whitespace before it");
    }
  }
  return query;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int discard = open("/dev/null", O_WRONLY);
  const TypedQuery checked = readAndCheck(data, size);

  // The dialogue itself over the same bytes must read the same values.
  Console console;
  openInputStream(console.input, data, size);
  console.outputFd = discard;
  const TypedQuery query = askForQuery(console);
  require(query.complete == checked.complete, "the dialogue fails exactly when a read fails");
  if (query.complete) {
    require(std::memcmp(&query.speed, &checked.speed, sizeof(double)) == 0 &&
                std::memcmp(&query.distance, &checked.distance, sizeof(double)) == 0 &&
                std::memcmp(&query.brake, &checked.brake, sizeof(double)) == 0,
            "the dialogue reads the values the reader gives");
  }

  const fuzzy::RuleTable& grid = sampleGrid();
  const int index = findQueriedPoint(grid, query);
  require(index == expectedIndex(query), "the query matches at the index of the grid formula");
  int matches = 0;
  for (const fuzzy::GridRecord& record : grid) {
    matches += record.speed == std::trunc(query.speed) &&
               record.distance == std::trunc(query.distance) &&
               record.brake == std::trunc(query.brake);
  }
  require(matches <= 1, "the query answers at most once");

  fuzzy::TotalMuiColumn totalMui{};
  answerQuery(console, query, grid, totalMui);
  pauseForWord(console);
  return 0;
}
