/*
 * Supplies a whole rule base as compile-time constants, under the names in namespace fuzzy that
 * braking_rules.h also defines, so one build can include only one such header. The three grids
 * multiply into the number of points, and the rule list sets how much is computed at each of them.
 * The viewer's module checks the grid against its limits in a static_assert and copies kRules into
 * its model, so a larger grid here can stop the build instead of failing in the page.
 */
#ifndef FUZZYBRAKE_TESTS_VARIANT_FINEST_GRID_H_
#define FUZZYBRAKE_TESTS_VARIANT_FINEST_GRID_H_

// The most the viewer page holds at once: 64 x 32 x 32 = 65536 grid points
// and 64 rules, evaluated twice over (the program's rule base and the one in
// force).

#include "fuzzy/rule_base_types.h"

namespace fuzzy {

// First value, step and last value, both ends included: 63 / 1 + 1 = 64 samples.
inline constexpr FuzzyVariable kSpeed{"speed", {0, 1, 63}};
// 992 / 32 + 1 = 32 samples. An end of 1000 would not fall on a step of 32.
inline constexpr FuzzyVariable kDistance{"distance", {0, 32, 992}};
// 31 / 1 + 1 = 32 samples; one more would add 64 x 32 = 2048 points.
inline constexpr FuzzyVariable kBrake{"brake", {0, 1, 31}};

inline constexpr TriangularSet SpeedNear20{12, 20, 28};
// The peak lies between samples: 672 has grade 172 / 200 = 0.86 and 704 has 196 / 200 = 0.98, so
// no sample reaches 1.
inline constexpr TriangularSet DistanceNear700{500, 700, 900};
inline constexpr TriangularSet BrakeNear4{2, 4, 6};

// The same rule 64 times, two to a line: the load comes from the length of the list, and all the
// rules give equal outputs at any one point.
inline constexpr FuzzyRule kRules[] = {
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
    {SpeedNear20, DistanceNear700, BrakeNear4}, {SpeedNear20, DistanceNear700, BrakeNear4},
};

// Enough to write each set's grades at the samples in full: they are eighths for speed, hundredths
// for distance and halves for brake.
inline constexpr int kSignificantDigits = 6;

}  // namespace fuzzy

#endif  // FUZZYBRAKE_TESTS_VARIANT_FINEST_GRID_H_
