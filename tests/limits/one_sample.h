#ifndef FUZZYBRAKE_TESTS_LIMITS_ONE_SAMPLE_H_
#define FUZZYBRAKE_TESTS_LIMITS_ONE_SAMPLE_H_

// A brake grid of one sample.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, 20, 1000}},
    kBrake{"brake", {5, 1, 5}};
inline constexpr FuzzyRule kRules[] = {{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_ONE_SAMPLE_H_
