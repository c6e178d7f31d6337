#ifndef FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_STEP_H_
#define FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_STEP_H_

// A distance grid that steps down from 0 to 1000.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, -20, 1000}},
    kBrake{"brake", {0, 1, 10}};
inline constexpr FuzzyRule kRules[] = {{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_STEP_H_
