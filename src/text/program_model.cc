/*
 * Converts rules that each carry their own three triangles into a model whose rules refer to
 * shared sets by index. For each variable in turn, fromProgramRules passes every rule's triangle
 * to setIndexOf, which finds or adds the set and returns the index the rule stores. Names are made
 * unique within a variable only, so two variables may use the same one.
 */
#include "text/program_model.h"

#include <cstring>

#include "text/real_text.h"

namespace {

using SetOf = const fuzzy::TriangularSet fuzzy::FuzzyRule::*;

bool nameTaken(const fuzzy::ModelVariable& variable, const char* name) {
  for (int s = 0; s < variable.setCount; ++s) {
    if (fuzzy::namesClash(variable.sets[s].name.text, name)) return true;
  }
  return false;
}

// The index of `shape` among the variable's sets, added when it is new; -1
// when there is no room.
int setIndexOf(fuzzy::ModelVariable& variable, const fuzzy::TriangularSet& shape) {
  // Looking for a match before checking for room lets a full variable still accept shapes it
  // already has.
  for (int s = 0; s < variable.setCount; ++s) {
    if (sameShape(variable.sets[s].shape, shape)) return s;
  }
  if (variable.setCount == fuzzy::kMaxModelSets) return -1;
  // "near" and the peak as it reads back, then "_" and a counter: within kMaxNameLength.
  char peak[kMaxExactRealTextLength];
  *formatRealExactly(shape.peak, peak) = '\0';
  char name[fuzzy::kMaxNameLength + 1];
  std::strcpy(name, "near");
  std::strcat(name, peak);
  const std::size_t stem = std::strlen(name);
  // Each try writes its suffix at `stem`, over the last one: a third distinct set with peak 20
  // tries "near20", "near20_2", then gets "near20_3".
  for (int suffix = 2; nameTaken(variable, name); ++suffix) {
    char digits[kMaxRealTextLength];
    *formatReal(suffix, digits) = '\0';
    name[stem] = '_';
    std::strcpy(name + stem + 1, digits);
  }
  fuzzy::ModelSet& set = variable.sets[variable.setCount];
  if (!fuzzy::setModelName(set.name, name, std::strlen(name))) return -1;
  set.shape = shape;
  // The count grows only once name and shape are stored, and its old value is the new set's index.
  return variable.setCount++;
}

}  // namespace

bool fromProgramRules(const fuzzy::FuzzyRule* rules, int count, fuzzy::RuleBaseModel& model) {
  if (count < 1 || count > fuzzy::kMaxModelRules) return false;
  // Starting from a fresh model keeps sets of an earlier conversion from being matched or counted.
  model = fuzzy::RuleBaseModel{};
  std::strcpy(model.name.text, "fuzzybrake");
  const fuzzy::FuzzyVariable* const programVariables[] = {&fuzzy::kSpeed, &fuzzy::kDistance,
                                                          &fuzzy::kBrake};
  // Must list the variables in the same order as `programVariables`, since `v` indexes both as
  // well as the model's variables.
  const SetOf setOf[] = {&fuzzy::FuzzyRule::speedSet, &fuzzy::FuzzyRule::distanceSet,
                         &fuzzy::FuzzyRule::brakeSet};
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    const fuzzy::FuzzyVariable& from = *programVariables[v];
    fuzzy::ModelVariable& variable = model.variables[v];
    if (!fuzzy::setModelName(variable.name, from.name, std::strlen(from.name))) return false;
    variable.rangeLow = from.axis.first;
    variable.rangeHigh = from.axis.last;
    variable.grid = {variable.rangeLow, variable.rangeHigh, from.axis.count()};
    // Sets are numbered by first use: rules with shapes A, B, A get indices 0, 1, 0.
    for (int r = 0; r < count; ++r) {
      const int index = setIndexOf(variable, rules[r].*setOf[v]);
      if (index < 0) return false;
      model.rules[r].setIndex[v] = index;
    }
  }
  for (int r = 0; r < count; ++r) {
    model.rules[r].weight = 1;
    model.rules[r].connective = fuzzy::Connective::kAnd;
  }
  model.ruleCount = count;
  return true;
}
