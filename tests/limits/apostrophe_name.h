#ifndef FUZZYBRAKE_TESTS_LIMITS_APOSTROPHE_NAME_H_
#define FUZZYBRAKE_TESTS_LIMITS_APOSTROPHE_NAME_H_

// A name with an apostrophe, which ends a FIS file's quoted name.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"driver's speed", {0, 4, 40}},
    kDistance{"distance", {0, 20, 1000}}, kBrake{"brake", {0, 1, 10}};
inline constexpr FuzzyRule kRules[] = {{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}}};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_APOSTROPHE_NAME_H_
