#ifndef FUZZYBRAKE_FUZZY_BRAKING_RULES_H_
#define FUZZYBRAKE_FUZZY_BRAKING_RULES_H_

// The braking rule base, written once: the three variables and their sample
// grids, every set, the rules and the digits of every number written. The
// program, its FIS file, its page and its pictures are all made from here.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

// Each variable's name and grid: first sample, step, last sample. The grid's
// ends are the variable's range.
inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}};
inline constexpr FuzzyVariable kDistance{"distance", {0, 20, 1000}};
inline constexpr FuzzyVariable kBrake{"brake", {0, 1, 10}};

// Each set: lower foot, peak, upper foot.
inline constexpr TriangularSet SpeedNear20{12, 20, 28};
inline constexpr TriangularSet DistanceNear700{500, 700, 900};
inline constexpr TriangularSet BrakeNear4{2, 4, 6};
inline constexpr TriangularSet SpeedNear28{20, 28, 36};
inline constexpr TriangularSet DistanceNear500{300, 500, 700};
inline constexpr TriangularSet BrakeNear5{3, 5, 7};

// IF speed is the first set AND distance is the second THEN brake is the third.
inline constexpr FuzzyRule kRules[] = {
    {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear28, DistanceNear500, BrakeNear5},
};

// The significant digits of every real number the program writes.
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_BRAKING_RULES_H_
