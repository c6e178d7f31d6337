#ifndef FUZZYBRAKE_EVAL_SAMPLED_AGGREGATE_H_
#define FUZZYBRAKE_EVAL_SAMPLED_AGGREGATE_H_

#include "fuzzy/defuzzification.h"

// The crisp value by `method` (one of the five of a sampled output) of the
// aggregate `grades` at `count` ascending `positions`, decided as the page's
// model decides its own (plain sums, ties within the rounding of as many
// rules as it holds): the plotting tool's table of the page's files is then
// the page's. NaN where every grade is 0.
double defuzzifyAggregate(fuzzy::Defuzzification method, const double* positions,
                          const double* grades, int count);

#endif  // FUZZYBRAKE_EVAL_SAMPLED_AGGREGATE_H_
