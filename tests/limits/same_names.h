#ifndef FUZZYBRAKE_TESTS_LIMITS_SAME_NAMES_H_
#define FUZZYBRAKE_TESTS_LIMITS_SAME_NAMES_H_

// Two variables of one name as fuzzylite reads names (it drops the '-').

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, 20, 1000}},
    kBrake{"spe-ed", {0, 1, 10}};
inline constexpr FuzzyRule kRules[] = {{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_SAME_NAMES_H_
