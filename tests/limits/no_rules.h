#ifndef FUZZYBRAKE_TESTS_LIMITS_NO_RULES_H_
#define FUZZYBRAKE_TESTS_LIMITS_NO_RULES_H_

// No rule at all (an empty array, which g++ takes).

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, 20, 1000}},
    kBrake{"brake", {0, 1, 10}};
inline constexpr FuzzyRule kRules[] = {};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_NO_RULES_H_
