#include "app/dialogue.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/diagnostics.h"
#include "app/line_buffer.h"
#include "app/platform.h"

namespace {

// One prompt and the name under which its value is reported.
struct Prompt {
  std::string_view text;
  std::string_view valueName;
  double TypedQuery::*value;
};

constexpr Prompt kPrompts[] = {
    {"Write speed (0, 4, 8 ... 40)", "speed", &TypedQuery::speed},
    {"Write distance (0, 20, 40 ... 1000)", "distance", &TypedQuery::distance},
    {"Write brake (0, 1, 2 ... 10)", "brake", &TypedQuery::brake},
};

constexpr std::string_view kResultLead = "Total_Mui = ";

// Tells why the value of `prompt` could not be read.
void reportUnreadValue(const Console& console, const Prompt& prompt, ReadStatus status,
                       Reporter& reporter) {
  Diagnostic diagnostic;
  diagnostic.value = prompt.valueName;
  if (status == ReadStatus::ReadError) {
    diagnostic.action = "cannot read";
    diagnostic.object = "standard input";
    diagnostic.error = console.input.readError;
  } else if (status == ReadStatus::OutOfRange) {
    diagnostic.reason = "number out of range";
  } else if (status == ReadStatus::NoInput) {
    diagnostic.reason = "no input";
  } else {
    diagnostic.reason = "not a number";
  }
  report(reporter, diagnostic);
}

void writeConsoleLine(Console& console, const LineBuffer& line, Reporter& reporter) {
  writeLine(console.output, std::string_view(line.data(), line.size()), reporter);
}

// The open bounds of the doubles whose integer part is a 32-bit integer:
// one below the smallest and the first power of two past the largest, both exact.
constexpr double kBelowInt32 = -2147483649.0;
constexpr double kAboveInt32 = 2147483648.0;
static_assert(kBelowInt32 == static_cast<double>(INT32_MIN) - 1 &&
                  kAboveInt32 == static_cast<double>(INT32_MAX) + 1,
              "the bounds lie just outside the 32-bit range");

// The integer part of `value`, or nothing when it lies outside the 32-bit
// range. The range is checked first because converting a value beyond it is
// undefined; a NaN fails both comparisons.
std::optional<std::int32_t> integerPart(double value) {
  if (!(value > kBelowInt32 && value < kAboveInt32)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

void openConsole(Console& console) {
  openInputStream(console.input, platform::kStandardInput);
  console.output = LineOutput();
  console.output.name = "standard output";
  console.output.fd = platform::kStandardOutput;
}

TypedQuery askForQuery(Console& console, Reporter& reporter) {
  TypedQuery query;
  query.complete = true;
  for (const Prompt& prompt : kPrompts) {
    LineBuffer line;
    line.append(prompt.text);
    line.endLine();
    writeConsoleLine(console, line, reporter);
    const ReadStatus status = readNumber(console.input, query.*prompt.value);
    if (status == ReadStatus::Number) continue;
    // Only the first failure has a cause worth telling; the reads after it are skipped.
    if (status != ReadStatus::Skipped) reportUnreadValue(console, prompt, status, reporter);
    query.complete = false;
  }
  return query;
}

int findQueriedPoint(const fuzzy::RuleTable& rule1Table, const TypedQuery& query) {
  const std::optional<std::int32_t> speed = integerPart(query.speed);
  const std::optional<std::int32_t> distance = integerPart(query.distance);
  const std::optional<std::int32_t> brake = integerPart(query.brake);
  if (!speed || !distance || !brake) return -1;
  // The match is looked up in the table's own coordinates rather than
  // computed from the grid formula, so the answer is the table's, whatever
  // its order; the whole table is scanned and the last match kept.
  int match = -1;
  for (int i = 0; i < fuzzy::kGridPointCount; ++i) {
    const fuzzy::GridRecord& record = rule1Table[i];
    if (static_cast<std::int32_t>(record.speed) == *speed &&
        static_cast<std::int32_t>(record.distance) == *distance &&
        static_cast<std::int32_t>(record.brake) == *brake) {
      match = i;
    }
  }
  return match;
}

void answerQuery(Console& console, const TypedQuery& query, const fuzzy::RuleTable& rule1Table,
                 const fuzzy::TotalMuiColumn& totalMui, Reporter& reporter) {
  // A query that was not read in full names no point that anybody typed.
  if (!query.complete) return;
  const int index = findQueriedPoint(rule1Table, query);
  if (index < 0) return;
  LineBuffer line;
  line.append(kResultLead);
  line.appendReal(totalMui[index]);
  line.endLine();
  writeConsoleLine(console, line, reporter);
}

void pauseForWord(Console& console) { skipWord(console.input); }
