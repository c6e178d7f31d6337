/*
 * Grades every rule over one shared sample grid: coordinates are filled first, grading reads them
 * from the same records, and aggregation then merges the tables point by point, so the order
 * matters.
 */
#include "fuzzy/rule_base.h"

#include "fuzzy/operators.h"

namespace fuzzy {

void fillSampleGrid(RuleTable& table) {
  // Integer counters, so every coordinate is an exact whole number rather
  // than a sum of real steps.
  int i = 0;
  for (int s = SampleGrid::speed.first; s <= SampleGrid::speed.last; s += SampleGrid::speed.step) {
    for (int d = SampleGrid::distance.first; d <= SampleGrid::distance.last;
         d += SampleGrid::distance.step) {
      for (int b = SampleGrid::brake.first; b <= SampleGrid::brake.last;
           b += SampleGrid::brake.step) {
        // The loop nesting keeps i equal to gridIndex(s, d, b): with 3 brake samples, the second
        // distance starts at record 3.
        GridRecord& record = table[i++];
        record.speed = s;
        record.distance = d;
        record.brake = b;
      }
    }
  }
}

void evaluateRule(const FuzzyRule& rule, RuleTable& table) {
  for (GridRecord& record : table) gradeRecord(rule, record);
}

void evaluateRules(const FuzzyRule* rules, int count, RuleTable* tables) {
  for (int r = 0; r < count; ++r) fillSampleGrid(tables[r]);
  for (int r = 0; r < count; ++r) evaluateRule(rules[r], tables[r]);
}

void aggregateRules(const RuleTable* tables, int count, TotalMuiColumn& totalMui) {
  for (int i = 0; i < kGridPointCount; ++i) {
    // Needs count of at least 1. A NaN from rule 0 stays in the total; one from a later rule is
    // passed over.
    double total = tables[0][i].muRule;
    for (int r = 1; r < count; ++r) total = fuzzyMax(total, tables[r][i].muRule);
    totalMui[i] = total;
  }
}

}  // namespace fuzzy
