#ifndef FUZZYBRAKE_FUZZY_RULE_BASE_TYPES_H_
#define FUZZYBRAKE_FUZZY_RULE_BASE_TYPES_H_

#include "fuzzy/triangular_set.h"

namespace fuzzy {

// One sampled variable: an integer counter from `first` to `last` by `step`.
struct SampleAxis {
  int first;
  int step;
  int last;

  constexpr int count() const { return (last - first) / step + 1; }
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
