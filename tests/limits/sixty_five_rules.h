#ifndef FUZZYBRAKE_TESTS_LIMITS_SIXTY_FIVE_RULES_H_
#define FUZZYBRAKE_TESTS_LIMITS_SIXTY_FIVE_RULES_H_

// Sixty-five rules, one more than the FIS file and the viewer page hold.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, 20, 1000}},
    kBrake{"brake", {0, 1, 10}};
inline constexpr FuzzyRule kRule{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}};
// clang-format off
inline constexpr FuzzyRule kRules[] = {
    kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule,
    kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule,
    kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule,
    kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule,
    kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule, kRule};
// clang-format on
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_SIXTY_FIVE_RULES_H_
