/*
 * Checks the model built from the program's rules in two ways: its evaluation against the
 * program's own tables, and its sets, names and rule indexes against values written by hand.
 */
#include "text/program_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "support/evaluated_tables.h"

namespace {

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs of the same pattern match.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The program's rule base in the model, with the default methods, gives the
// program's numbers to the bit at every grid point: each rule's firing and
// output, Total_Mui, and the crisp brake.
TEST(ProgramModel, GivesTheProgramsTablesBitForBit) {
  fuzzy::RuleBaseModel model;
  ASSERT_TRUE(fromProgramRules(fuzzy::kRules, fuzzy::kRuleCount, model));
  fuzzy::ModelEvaluation evaluation;
  ASSERT_TRUE(evaluation.evaluate(model));
  // Has to stop the test on a mismatch, as the loops below index the model's arrays by the
  // program's counts.
  ASSERT_EQ(evaluation.shape().pointCount, fuzzy::kGridPointCount);
  const std::unique_ptr<fuzzy::RuleBaseTables> program = evaluatedTables();
  const int brakeCount = fuzzy::SampleGrid::brake.count();
  for (int i = 0; i < fuzzy::kGridPointCount; ++i) {
    ASSERT_TRUE(sameBits(evaluation.totalMui()[i], program->totalMui[i])) << i;
    for (int r = 0; r < fuzzy::kRuleCount; ++r) {
      const fuzzy::GridRecord& record = program->ruleTables[r][i];
      ASSERT_TRUE(sameBits(evaluation.ruleOutput(r)[i], record.muRule)) << r << " " << i;
      // Firing is held once per input pair, with brake varying fastest in the grid: with 11 brake
      // samples, points 0 to 10 share entry 0 and point 11 starts entry 1.
      ASSERT_TRUE(sameBits(evaluation.firing(r)[i / brakeCount],
                           fuzzy::fuzzyMin(record.muSpeed, record.muDistance)))
          << r << " " << i;
    }
  }
  const int distanceCount = fuzzy::SampleGrid::distance.count();
  for (int pair = 0; pair < evaluation.shape().pairCount; ++pair) {
    const double brake =
        brakeCentroid(program->totalMui, pair / distanceCount, pair % distanceCount);
    // A NaN centroid means that no rule fires at the pair; the value is compared only where one
    // does.
    ASSERT_EQ(evaluation.crisp()[pair].fires, !std::isnan(brake)) << pair;
    if (!std::isnan(brake)) ASSERT_TRUE(sameBits(evaluation.crisp()[pair].value, brake)) << pair;
  }
}

// Identical sets are written once and shared; distinct sets that share a
// peak get a suffix.
TEST(ProgramModel, SharesIdenticalSetsAndNamesEachOnce) {
  const fuzzy::FuzzyRule rules[] = {
      {{12, 20, 28}, {500, 700, 900}, {2, 4, 6}},
      {{12, 20, 28}, {300, 500, 700}, {3, 4, 7}},
      {{20, 28, 36}, {500, 700, 900}, {1, 4, 8}},
  };
  fuzzy::RuleBaseModel model;
  ASSERT_TRUE(fromProgramRules(rules, 3, model));
  // The three brake sets all peak at 4 but differ in their edges, so each stays separate and the
  // later two take _2 and _3.
  const char* const names[3][3] = {
      {"near20", "near28", ""}, {"near700", "near500", ""}, {"near4", "near4_2", "near4_3"}};
  const int counts[] = {2, 2, 3};
  for (int v = 0; v < 3; ++v) {
    ASSERT_EQ(model.variables[v].setCount, counts[v]) << v;
    for (int s = 0; s < counts[v]; ++s) {
      EXPECT_STREQ(model.variables[v].sets[s].name.text, names[v][s]) << v << " " << s;
    }
  }
  // One row per rule, in variable order: the second rule, {0, 1, 1}, reuses the first speed set
  // but brings its own distance and brake sets.
  const int indexes[3][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}};
  for (int r = 0; r < 3; ++r) {
    for (int v = 0; v < 3; ++v) EXPECT_EQ(model.rules[r].setIndex[v], indexes[r][v]) << r << v;
  }
  EXPECT_EQ(fuzzy::checkModel(model).problem, fuzzy::ModelProblem::kModelUsable);
}

}  // namespace
