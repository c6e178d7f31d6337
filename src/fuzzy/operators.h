#ifndef FUZZYBRAKE_FUZZY_OPERATORS_H_
#define FUZZYBRAKE_FUZZY_OPERATORS_H_

namespace fuzzy {

// The rules' AND. On a tie the first operand is returned; when either operand
// is a NaN the test fails and the second is returned.
constexpr double fuzzyMin(double a, double b) { return b >= a ? a : b; }

// The aggregation of the rules. On a tie the second operand is returned; when
// either operand is a NaN the first is returned.
constexpr double fuzzyMax(double a, double b) { return b >= a ? b : a; }

// A rule's output: the consequent grade `c` scaled by the firing strength.
constexpr double minProduct(double a, double b, double c) { return c * fuzzyMin(a, b); }

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_OPERATORS_H_
