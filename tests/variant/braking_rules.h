#ifndef FUZZYBRAKE_TESTS_VARIANT_BRAKING_RULES_H_
#define FUZZYBRAKE_TESTS_VARIANT_BRAKING_RULES_H_

// A second rule base, swapped in with -DFUZZYBRAKE_RULE_BASE by the
// variant_rule_base test: rule 2's distance set moved off its old peak with
// edges of two widths, and a third rule, whose speed set reaches past the
// speed range (the program takes any set). Every artefact of a build with it
// must follow it; an artefact that still says "two rules" or "near 500"
// states the program's own rule base somewhere else.

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

// The program's grids: only the rules differ.
inline constexpr FuzzyVariable kSpeed{"speed", {0, 4, 40}};
inline constexpr FuzzyVariable kDistance{"distance", {0, 20, 1000}};
inline constexpr FuzzyVariable kBrake{"brake", {0, 1, 10}};

inline constexpr TriangularSet SpeedNear20{12, 20, 28};
inline constexpr TriangularSet DistanceNear700{500, 700, 900};
inline constexpr TriangularSet BrakeNear4{2, 4, 6};
inline constexpr TriangularSet SpeedNear28{20, 28, 36};
// 150 below the peak and 250 above: grades in fifteenths, not exact decimals.
inline constexpr TriangularSet DistanceNear450{300, 450, 700};
inline constexpr TriangularSet BrakeNear5{3, 5, 7};
// Its upper foot past the end of the speed range, which the program takes:
// the page must too.
inline constexpr TriangularSet SpeedNear36{28, 36, 44};
inline constexpr TriangularSet DistanceNear300{100, 300, 500};
inline constexpr TriangularSet BrakeNear8{6, 8, 10};

inline constexpr FuzzyRule kRules[] = {
    {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear28, DistanceNear450, BrakeNear5},
    {SpeedNear36, DistanceNear300, BrakeNear8},
};

inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_VARIANT_BRAKING_RULES_H_
