// Aggregates read from the column files come without their rule count: ties
// are decided by the model's bound on the rules, as the page's written crisp
// values decide them.
#include "eval/sampled_aggregate.h"

#include <limits>

#include "fuzzy/rule_base_model.h"

double defuzzifyAggregate(fuzzy::Defuzzification method, const double* positions,
                          const double* grades, int count) {
  const fuzzy::CrispValue crisp =
      fuzzy::defuzzify(method, positions, grades, count, fuzzy::kMaxModelRules);
  return crisp.fires ? crisp.value : std::numeric_limits<double>::quiet_NaN();
}
