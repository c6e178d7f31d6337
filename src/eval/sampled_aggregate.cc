// A translation unit of its own: the page's model (rule_base_model.h) and the
// field's (fuzzy_system.h) each name a fuzzy::Connective.
#include "eval/sampled_aggregate.h"

#include <limits>

#include "fuzzy/rule_base_model.h"

double defuzzifyAggregate(fuzzy::Defuzzification method, const double* positions,
                          const double* grades, int count) {
  const fuzzy::CrispValue crisp = fuzzy::defuzzify(method, positions, grades, count);
  return crisp.fires ? crisp.value : std::numeric_limits<double>::quiet_NaN();
}
