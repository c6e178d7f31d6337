#ifndef FUZZYBRAKE_FUZZY_RULE_BASE_TYPES_H_
#define FUZZYBRAKE_FUZZY_RULE_BASE_TYPES_H_

#include "fuzzy/triangular_set.h"

namespace fuzzy {

// One sampled variable: an integer counter from `first` to `last` by `step`.
struct SampleAxis {
  int first;
  int step;
  int last;

  // Two samples at least, the last a whole number of steps above the first,
  // with the range and the count within an int.
  constexpr bool stepIsPositive() const { return step > 0; }
  constexpr bool lastIsAboveFirst() const { return last > first; }
  constexpr bool rangeFitsAnInt() const {
    return static_cast<long long>(last) - first <= 2147483647LL;
  }
  constexpr bool stepDividesRange() const {
    return stepIsPositive() && rangeFitsAnInt() && (last - first) % step == 0;
  }
  constexpr bool isUsable() const {
    return stepIsPositive() && lastIsAboveFirst() && rangeFitsAnInt() && stepDividesRange();
  }
  constexpr bool isCountable() const { return last >= first && stepDividesRange(); }
  // Of an axis that cannot be counted, which the rule base refuses, 2: so
  // that the refusal is the one error the compiler reports.
  constexpr int count() const { return isCountable() ? (last - first) / step + 1 : 2; }
  // The place of a sample on the axis, 0 for the first.
  constexpr int indexOf(int sample) const { return (sample - first) / (isCountable() ? step : 1); }
};

// A variable of the rule base: its name and its samples, whose ends are its range.
struct FuzzyVariable {
  const char* name;
  SampleAxis axis;
};

// IF speed is `speedSet` AND distance is `distanceSet` THEN brake is `brakeSet`.
struct FuzzyRule {
  TriangularSet speedSet;
  TriangularSet distanceSet;
  TriangularSet brakeSet;
};

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_RULE_BASE_TYPES_H_
