#ifndef FUZZYBRAKE_TESTS_LIMITS_TOO_FINE_GRID_H_
#define FUZZYBRAKE_TESTS_LIMITS_TOO_FINE_GRID_H_

// 41 x 41 x 41 = 68921 grid points, more than the viewer page's 65536.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 1, 40}}, kDistance{"distance", {0, 25, 1000}},
    kBrake{"brake", {0, 1, 40}};
inline constexpr FuzzyRule kRules[] = {{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_TOO_FINE_GRID_H_
