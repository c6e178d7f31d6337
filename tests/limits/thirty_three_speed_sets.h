#ifndef FUZZYBRAKE_TESTS_LIMITS_THIRTY_THREE_SPEED_SETS_H_
#define FUZZYBRAKE_TESTS_LIMITS_THIRTY_THREE_SPEED_SETS_H_

// Thirty-three distinct speed sets, one more than a variable of the FIS file
// and the viewer page holds.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}}, kDistance{"distance", {0, 20, 1000}},
    kBrake{"brake", {0, 1, 10}};
// Rule n's speed set peaks at n.
inline constexpr FuzzyRule ruleAt(double peak) {
  return {{peak - 1, peak, peak + 1}, {500, 700, 900}, {2, 4, 6}};
}
inline constexpr FuzzyRule kRules[] = {
    ruleAt(1),  ruleAt(2),  ruleAt(3),  ruleAt(4),  ruleAt(5),  ruleAt(6),  ruleAt(7),
    ruleAt(8),  ruleAt(9),  ruleAt(10), ruleAt(11), ruleAt(12), ruleAt(13), ruleAt(14),
    ruleAt(15), ruleAt(16), ruleAt(17), ruleAt(18), ruleAt(19), ruleAt(20), ruleAt(21),
    ruleAt(22), ruleAt(23), ruleAt(24), ruleAt(25), ruleAt(26), ruleAt(27), ruleAt(28),
    ruleAt(29), ruleAt(30), ruleAt(31), ruleAt(32), ruleAt(33)};
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_LIMITS_THIRTY_THREE_SPEED_SETS_H_
