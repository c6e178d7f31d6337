#ifndef FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_SAMPLES_H_
#define FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_SAMPLES_H_

// Negative samples on every axis: a grid the program takes.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {-40, 4, 40}}, kDistance{"distance", {-1000, 20, 0}},
    kBrake{"brake", {-5, 1, 5}};
inline constexpr FuzzyRule kRules[] = {{{-28, -20, -12}, {-900, -700, -500}, {-3, -1, 1}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_NEGATIVE_SAMPLES_H_
