#ifndef FUZZYBRAKE_TESTS_LIMITS_OLD_RULE_IN_A_COMMENT_H_
#define FUZZYBRAKE_TESTS_LIMITS_OLD_RULE_IN_A_COMMENT_H_

// A rule moved, the old one kept in a block comment.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}};
inline constexpr FuzzyVariable kDistance{"distance", {0, 20, 1000}};
inline constexpr FuzzyVariable kBrake{"brake", {0, 1, 10}};

inline constexpr TriangularSet SpeedNear12{4, 12, 20};
inline constexpr TriangularSet DistanceNear300{100, 300, 500};
inline constexpr TriangularSet BrakeNear8{6, 8, 10};

/* Before:
inline constexpr TriangularSet SpeedNear20{12, 20, 28};
inline constexpr TriangularSet DistanceNear700{500, 700, 900};
inline constexpr TriangularSet BrakeNear4{2, 4, 6};
inline constexpr FuzzyRule kRules[] = {
    {SpeedNear20, DistanceNear700, BrakeNear4},
};
*/
inline constexpr FuzzyRule kRules[] = {
    {SpeedNear12, DistanceNear300, BrakeNear8},
};

inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_OLD_RULE_IN_A_COMMENT_H_
