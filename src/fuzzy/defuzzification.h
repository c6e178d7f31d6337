#ifndef FUZZYBRAKE_FUZZY_DEFUZZIFICATION_H_
#define FUZZYBRAKE_FUZZY_DEFUZZIFICATION_H_

// The crisp value of a sampled aggregate, for the field's model
// (fuzzy_system.h) and the page's (rule_base_model.h) alike: one place for
// its sums and for the rule that decides a tie.

#include "fuzzy/membership.h"

namespace fuzzy {

// The methods by FIS names; wtaver and wtsum are Sugeno's weighted average and sum.
enum class Defuzzification { kCentroid, kBisector, kMom, kSom, kLom, kWtaver, kWtsum };

// Whether `value` reaches `target` but for the rounding of `additions`
// additions of non-negative grades, each off by at most an ulp of the sum:
// values equal in exact arithmetic can differ in their last bits by the
// order they were summed in (ten additions of 0.225 are not twice five of
// them), and a tie must not move the crisp output a whole sample.
bool reachesUpToRounding(double value, double target, int additions);

// The crisp value by `method` (one of the five of a sampled output) of the
// aggregate `grades` at `count` samples, sample k at `positions[k]`, summed in
// sample order; NaN where every grade is 0.
//   centroid: sum(weight * grade * position) / sum(weight * grade)
//   bisector: the first sample at which the weighted grades summed so far
//             reach half their total, up to the rounding of their additions
//   mean, smallest, largest of maximum: of the samples at the largest grade;
//             a grade is a sum of at most `ruleCount` rule outputs, and one
//             within their rounding of the largest is at it (0: only the
//             largest itself, Octave's rule). In fuzzylite's dialect, its own
//             rule: the first run of samples within 1e-6.
//   In fuzzylite's dialect the bisector is fuzzylite's: samples taken from
//   both ends inwards, each from the side of the smaller area so far, and the
//   two last taken weighed by the opposite areas.
// `weights` weigh the integral methods' samples (Octave's trapezoid halves
// its ends); nullptr weighs each by 1.
double defuzzifySamples(Defuzzification method, const double* positions, const double* grades,
                        const double* weights, int count, int ruleCount, GradeDialect dialect);

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_DEFUZZIFICATION_H_
