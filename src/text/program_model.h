#ifndef FUZZYBRAKE_TEXT_PROGRAM_MODEL_H_
#define FUZZYBRAKE_TEXT_PROGRAM_MODEL_H_

#include "fuzzy/rule_base.h"
#include "fuzzy/rule_base_model.h"

// Each variable's sample count where a FIS file or an address names none:
// the program's, by role.
inline constexpr int kProgramSampleCounts[fuzzy::kModelVariableCount] = {
    fuzzy::SampleGrid::speed.count(), fuzzy::SampleGrid::distance.count(),
    fuzzy::SampleGrid::brake.count()};

// The program's kind of rule base (each rule with three sets of its own) in
// the field's model: the program's variables, their grids and the default
// methods; each variable's sets written once, identical ones shared, named
// after their peak as the FIS file names them ('near20'), with "_2", "_3" ...
// where distinct sets share a peak; every rule AND, weight 1.
//
// Writes `model`; false, and `model` unspecified, when the rules or the sets
// of a variable are more than the model holds.
bool fromProgramRules(const fuzzy::FuzzyRule* rules, int count, fuzzy::RuleBaseModel& model);

// Whether two sets are one set of the model: the same three corners.
constexpr bool sameShape(const fuzzy::TriangularSet& a, const fuzzy::TriangularSet& b) {
  return a.lowerFoot == b.lowerFoot && a.peak == b.peak && a.upperFoot == b.upperFoot;
}

// The distinct sets of variable `setOf` among the program's rules, as
// fromProgramRules() shares them.
constexpr int distinctProgramSets(const fuzzy::TriangularSet fuzzy::FuzzyRule::*setOf) {
  int count = 0;
  for (int r = 0; r < fuzzy::kRuleCount; ++r) {
    const fuzzy::TriangularSet& set = fuzzy::kRules[r].*setOf;
    bool seen = false;
    for (int q = 0; q < r && !seen; ++q) seen = sameShape(fuzzy::kRules[q].*setOf, set);
    if (!seen) ++count;
  }
  return count;
}

// The FIS file and the page are the program's rule base in the model: a
// header of more rules or sets than it holds stops the build here, in one line.
static_assert(
    fuzzy::kRuleCount <= fuzzy::kMaxModelRules,
    "the FIS file and the viewer page hold at most kMaxModelRules rules: kRules[] has more");
static_assert(
    fuzzy::kRuleCount > fuzzy::kMaxModelRules ||
        (distinctProgramSets(&fuzzy::FuzzyRule::speedSet) <= fuzzy::kMaxModelSets &&
         distinctProgramSets(&fuzzy::FuzzyRule::distanceSet) <= fuzzy::kMaxModelSets &&
         distinctProgramSets(&fuzzy::FuzzyRule::brakeSet) <= fuzzy::kMaxModelSets),
    "the FIS file and the viewer page hold at most kMaxModelSets sets a variable: kRules[] "
    "has more distinct ones");

#endif  // FUZZYBRAKE_TEXT_PROGRAM_MODEL_H_
