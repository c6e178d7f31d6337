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

#endif  // FUZZYBRAKE_TEXT_PROGRAM_MODEL_H_
