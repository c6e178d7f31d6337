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
        GridRecord& record = table[i++];
        record.speed = s;
        record.distance = d;
        record.brake = b;
      }
    }
  }
}

void evaluateRule(const FuzzyRule& rule, RuleTable& table) {
  for (GridRecord& record : table) {
    record.muSpeed = membership(rule.speedSet, record.speed);
    record.muDistance = membership(rule.distanceSet, record.distance);
    record.muBrake = membership(rule.brakeSet, record.brake);
    record.muRule = minProduct(record.muSpeed, record.muDistance, record.muBrake);
  }
}

void aggregateRules(const RuleTable& rule1Table, const RuleTable& rule2Table,
                    TotalMuiColumn& totalMui) {
  for (int i = 0; i < kGridPointCount; ++i) {
    totalMui[i] = fuzzyMax(rule1Table[i].muRule, rule2Table[i].muRule);
  }
}

}  // namespace fuzzy
