#include "app/dialogue.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/diagnostics.h"
#include "app/line_buffer.h"
#include "app/platform.h"

namespace {

// One prompt: the variable it asks for, whose name also names its value in
// a diagnostic, and where the typed value goes.
struct Prompt {
  const fuzzy::FuzzyVariable& variable;
  double TypedQuery::*value;
};

// First input, second input, output: the order of the grid's coordinates.
constexpr Prompt kPrompts[] = {
    {fuzzy::kSpeed, &TypedQuery::speed},
    {fuzzy::kDistance, &TypedQuery::distance},
    {fuzzy::kBrake, &TypedQuery::brake},
};

constexpr std::string_view kResultLead = "Total_Mui = ";

// Tells why the value of `prompt` could not be read.
void reportUnreadValue(const Console& console, const Prompt& prompt, ReadStatus status,
                       Reporter& reporter) {
  Diagnostic diagnostic;
  diagnostic.value = prompt.variable.name;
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

// How many of a grid's first samples a prompt shows before the last.
constexpr int kSamplesShown = 3;

void appendPrompt(LineBuffer& line, const fuzzy::FuzzyVariable& variable) {
  const fuzzy::SampleAxis& axis = variable.axis;
  line.append("Write ");
  line.append(variable.name);
  line.append(" (");
  const int count = axis.count();
  const int shown = count <= kSamplesShown + 1 ? count : kSamplesShown;
  for (int i = 0; i < shown; ++i) {
    if (i > 0) line.append(", ");
    line.appendReal(axis.first + i * axis.step);
  }
  if (shown < count) {
    line.append(" ... ");
    line.appendReal(axis.last);
  }
  line.append(")");
}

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
    appendPrompt(line, prompt.variable);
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
