// rule_base_facts: writes what the documents, the packages and the tests'
// oracle say of the rule base, as the compiler reads its header, as JSON on
// standard output. Built and run when configuring, so that a header the
// program cannot take is refused there, in the one line of its static_assert.
//
//     rule_base_facts > rule_base_facts.json
//
// Only the header and the grades of the rule base are used: the program needs
// no library for it, and the tests' oracle compiles it alone for any header.

#include <cstdio>

#include "fuzzy/rule_base.h"
// Its limits of rules and sets refuse, here too, a header the FIS file cannot hold.
#include "text/program_model.h"

namespace {

using fuzzy::FuzzyVariable;
using fuzzy::GridRecord;
using fuzzy::kRuleCount;
using fuzzy::kRules;
using fuzzy::SampleAxis;

// Every double as it reads back exactly.
void writeSet(const fuzzy::TriangularSet& set) {
  std::printf("[%.17g, %.17g, %.17g]", set.lowerFoot, set.peak, set.upperFoot);
}

void writeVariable(const char* identifier, const FuzzyVariable& variable, bool last) {
  // Names hold only the characters that rule_base.h lets through, none of
  // which JSON escapes.
  std::printf(
      "    {\"identifier\": \"%s\", \"name\": \"%s\", \"first\": %d, \"step\": %d, \"last\": "
      "%d, \"count\": %d}%s\n",
      identifier, variable.name, variable.axis.first, variable.axis.step, variable.axis.last,
      variable.axis.count(), last ? "" : ",");
}

// The grid point of the largest Total_Mui, the first in grid order of those:
// the example of a query that the documents show.
struct Example {
  int speed;
  int distance;
  int brake;
  double totalMui;
};

Example largestAnswer() {
  const SampleAxis& s = fuzzy::SampleGrid::speed;
  const SampleAxis& d = fuzzy::SampleGrid::distance;
  const SampleAxis& b = fuzzy::SampleGrid::brake;
  Example best{s.first, d.first, b.first, -1};
  for (int i = 0; i < s.count(); ++i) {
    for (int j = 0; j < d.count(); ++j) {
      for (int k = 0; k < b.count(); ++k) {
        GridRecord record{};
        record.speed = s.first + i * s.step;
        record.distance = d.first + j * d.step;
        record.brake = b.first + k * b.step;
        double totalMui = 0;
        for (int r = 0; r < kRuleCount; ++r) {
          fuzzy::gradeRecord(kRules[r], record);
          totalMui = fuzzy::fuzzyMax(totalMui, record.muRule);
        }
        if (totalMui > best.totalMui) {
          best = {s.first + i * s.step, d.first + j * d.step, b.first + k * b.step, totalMui};
        }
      }
    }
  }
  return best;
}

}  // namespace

int main() {
  std::printf("{\n  \"variables\": [\n");
  writeVariable("kSpeed", fuzzy::kSpeed, false);
  writeVariable("kDistance", fuzzy::kDistance, false);
  writeVariable("kBrake", fuzzy::kBrake, true);
  std::printf("  ],\n  \"rules\": [\n");
  for (int r = 0; r < kRuleCount; ++r) {
    std::printf("    [");
    writeSet(kRules[r].speedSet);
    std::printf(", ");
    writeSet(kRules[r].distanceSet);
    std::printf(", ");
    writeSet(kRules[r].brakeSet);
    std::printf("]%s\n", r + 1 < kRuleCount ? "," : "");
  }
  const Example example = largestAnswer();
  std::printf("  ],\n  \"digits\": %d,\n  \"grid_points\": %d,\n", fuzzy::kSignificantDigits,
              fuzzy::kGridPointCount);
  std::printf("  \"example\": {\"point\": [%d, %d, %d], \"total_mui\": \"%.*g\"}\n}\n",
              example.speed, example.distance, example.brake, fuzzy::kSignificantDigits,
              example.totalMui);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
