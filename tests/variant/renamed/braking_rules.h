#ifndef FUZZYBRAKE_TESTS_VARIANT_RENAMED_BRAKING_RULES_H_
#define FUZZYBRAKE_TESTS_VARIANT_RENAMED_BRAKING_RULES_H_

// A rule base whose variables have other names (velocity, gap, pressure),
// whose first input has another grid (0 to 40 in steps of 2) and whose
// numbers are written with 8 significant digits: the page must show it with
// no change of its own, its words and charts naming the variables as here.
// Its grades are ninths and fifteenths, which show all 8 digits.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

inline constexpr FuzzyVariable kSpeed{"velocity", {0, 2, 40}};
inline constexpr FuzzyVariable kDistance{"gap", {0, 20, 1000}};
inline constexpr FuzzyVariable kBrake{"pressure", {0, 1, 10}};

inline constexpr TriangularSet VelocityNear21{12, 21, 30};
inline constexpr TriangularSet GapNear650{500, 650, 900};
inline constexpr TriangularSet PressureNear4{2, 4, 6};
inline constexpr TriangularSet VelocityNear28{20, 28, 36};
inline constexpr TriangularSet GapNear450{300, 450, 700};
inline constexpr TriangularSet PressureNear5{3, 5, 7};

inline constexpr FuzzyRule kRules[] = {
    {VelocityNear21, GapNear650, PressureNear4},
    {VelocityNear28, GapNear450, PressureNear5},
};

inline constexpr int kSignificantDigits = 8;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_VARIANT_RENAMED_BRAKING_RULES_H_
