#include "fuzzy/rule_base_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fuzzy/braking_rules.h"

namespace fuzzy {
namespace {

// The text and its terminator must fit the name's array, as the short literals used here do.
ModelName nameOf(const char* text) {
  ModelName name{};
  std::strcpy(name.text, text);
  return name;
}

// Five samples a variable (0 to 4), three rules, every grade a sum of
// powers of two. At the pair (2, 1) the grades are
//   first:  a1 (0 1 3) 0.5,   a2 (1 5 5) 0.25
//   second: b1 (0 2 4) 0.5,   b2 (0 0 4) 0.75
// and over the output samples 0..4
//   c1 (0 1 3): 0 1 0.5 0 0,  c2 (2 4 4): 0 0 0 0.5 1
// with the rules
//   R1: a1 AND b2 -> c1        R2: a2 OR b1 -> c2
//   R3: a2 AND b1 -> c2, weight 0.5
RuleBaseModel smallModel(const ModelMethods& methods) {
  RuleBaseModel model{};
  model.name = nameOf("small");
  const char* const variableNames[] = {"first", "second", "out"};
  // Indexed by variable, then by set; the rules below pick sets by the second index. The peak of
  // a2 lies at 5, beyond the range of 0 to 4, so even the last sample grades only 0.75 in it.
  const ModelSet sets[3][2] = {{{nameOf("a1"), {0, 1, 3}}, {nameOf("a2"), {1, 5, 5}}},
                               {{nameOf("b1"), {0, 2, 4}}, {nameOf("b2"), {0, 0, 4}}},
                               {{nameOf("c1"), {0, 1, 3}}, {nameOf("c2"), {2, 4, 4}}}};
  for (int v = 0; v < kModelVariableCount; ++v) {
    ModelVariable& variable = model.variables[v];
    variable.name = nameOf(variableNames[v]);
    variable.rangeLow = 0;
    variable.rangeHigh = 4;
    // First sample, last sample and count: (4 - 0) / (5 - 1) gives a step of 1, so a sample's
    // number is also its value.
    variable.grid = {0, 4, 5};
    variable.setCount = 2;
    variable.sets[0] = sets[v][0];
    variable.sets[1] = sets[v][1];
  }
  model.ruleCount = 3;
  // Set indices in the order of the variables, then weight and connective: {0, 1, 0} picks a1, b2
  // and c1.
  model.rules[0] = {{0, 1, 0}, 1, Connective::kAnd};
  model.rules[1] = {{1, 0, 1}, 1, Connective::kOr};
  model.rules[2] = {{1, 0, 1}, 0.5, Connective::kAnd};
  model.methods = methods;
  return model;
}

// The second input runs fastest, so sample 2 of the first and sample 1 of the second make pair 11.
constexpr int kPair21 = 2 * 5 + 1;
constexpr int kPairNoneFires = 0 * 5 + 4;

ModelMethods with(AndMethod a, OrMethod o, ImplicationMethod i, AggregationMethod g,
                  Defuzzification d) {
  return {a, o, i, g, d};
}

// Each method against the default, by hand: the firing strengths, the
// aggregate at the five output samples and the crisp output at (2, 1).
TEST(ModelEvaluation, EachMethodByHand) {
  using A = AndMethod;
  using O = OrMethod;
  using I = ImplicationMethod;
  using G = AggregationMethod;
  using D = Defuzzification;
  struct Case {
    const char* what;
    ModelMethods methods;
    double firing[3];
    double aggregate[5];
    double crisp;
  };
  const Case cases[] = {
      {"the program's methods", {}, {0.5, 0.5, 0.125}, {0, 0.5, 0.25, 0.25, 0.5}, 2.5},
      {"AND product",
       with(A::kProduct, O::kMaximum, I::kProduct, G::kMaximum, D::kCentroid),
       {0.375, 0.5, 0.0625},
       {0, 0.375, 0.1875, 0.25, 0.5},
       8.0 / 3},
      {"probabilistic OR",
       with(A::kMinimum, O::kProbabilisticOr, I::kProduct, G::kMaximum, D::kCentroid),
       {0.5, 0.625, 0.125},
       {0, 0.5, 0.25, 0.3125, 0.625},
       71.0 / 27},
      {"implication by minimum",
       with(A::kMinimum, O::kMaximum, I::kMinimum, G::kMaximum, D::kCentroid),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.5, 0.5, 0.5},
       2.5},
      {"aggregation by sum",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kSum, D::kCentroid),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.3125, 0.625},
       71.0 / 27},
      {"aggregation by probabilistic OR",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kProbabilisticOr, D::kCentroid),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.296875, 0.5625},
       265.0 / 103},
      // The default aggregate 0 0.5 0.25 0.25 0.5: half its total of 1.5 is
      // reached at sample 2; its largest grade is at samples 1 and 4.
      {"bisector",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kMaximum, D::kBisector),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.25, 0.5},
       2},
      {"mean of maximum",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kMaximum, D::kMom),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.25, 0.5},
       2.5},
      {"smallest of maximum",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kMaximum, D::kSom),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.25, 0.5},
       1},
      {"largest of maximum",
       with(A::kMinimum, O::kMaximum, I::kProduct, G::kMaximum, D::kLom),
       {0.5, 0.5, 0.125},
       {0, 0.5, 0.25, 0.25, 0.5},
       4},
  };
  ModelEvaluation evaluation;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(evaluation.evaluate(smallModel(c.methods)));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(evaluation.firing(r)[kPair21], c.firing[r]) << r;
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(evaluation.totalMui()[kPair21 * 5 + k], c.aggregate[k]) << k;
    }
    EXPECT_TRUE(evaluation.crisp()[kPair21].fires);
    EXPECT_DOUBLE_EQ(evaluation.crisp()[kPair21].value, c.crisp);
    // At (0, 4) every grade of the inputs is 0: no rule fires.
    EXPECT_FALSE(evaluation.crisp()[kPairNoneFires].fires);
  }
}

// Grades that are equal in exact arithmetic decide as a tie, whatever the
// order of the additions left in their last bits: ten samples of 0.225 reach
// half their total at the fifth (summed, five of them are 2.25 and ten
// 2.2500000000000004), and 0.1 + 0.2 from two rules is the largest grade as
// much as 0.3 from one (0.30000000000000004 against 0.29999999999999999).
TEST(Defuzzify, ExactTiesDecidedAsTies) {
  const double positions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const double even[] = {0.225, 0.225, 0.225, 0.225, 0.225, 0.225, 0.225, 0.225, 0.225, 0.225};
  const CrispValue bisector = defuzzify(Defuzzification::kBisector, positions, even, 10, 1);
  EXPECT_TRUE(bisector.fires);
  EXPECT_EQ(bisector.value, 4);

  const double aggregate[] = {0.3, 0.1 + 0.2, 0.3};
  struct Case {
    Defuzzification method;
    double crisp;
  };
  const Case cases[] = {
      {Defuzzification::kSom, 0}, {Defuzzification::kMom, 1}, {Defuzzification::kLom, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    const CrispValue crisp = defuzzify(c.method, positions, aggregate, 3, 2);
    EXPECT_TRUE(crisp.fires);
    EXPECT_EQ(crisp.value, c.crisp);
  }
  // A grade a real step below the largest is not at the largest.
  const double apart[] = {0.3, 0.3 + 1e-12, 0.3};
  EXPECT_EQ(defuzzify(Defuzzification::kLom, positions, apart, 3, 2).value, 1);
}

// The rule outputs are the implication of the firing with the output set,
// rule by rule: R2's at (2, 1) is 0.5 times c2.
TEST(ModelEvaluation, RuleOutputsAndShape) {
  ModelEvaluation evaluation;
  ASSERT_TRUE(evaluation.evaluate(smallModel({})));
  EXPECT_EQ(evaluation.shape().pairCount, 25);
  // The 25 input pairs times the 5 output samples.
  EXPECT_EQ(evaluation.shape().pointCount, 125);
  const double expected[] = {0, 0, 0, 0.25, 0.5};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(evaluation.ruleOutput(1)[kPair21 * 5 + k], expected[k]);
  const double c2[] = {0, 0, 0, 0.5, 1};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(evaluation.setGrades(kOutput, 1)[k], c2[k]);
}

// A model that does not pass its check is not evaluated, and the last
// evaluation is gone.
TEST(ModelEvaluation, RefusesAModelThatCannotBeUsed) {
  ModelEvaluation evaluation;
  ASSERT_TRUE(evaluation.evaluate(smallModel({})));
  RuleBaseModel model = smallModel({});
  // The output has two sets, so 2 is the first index past the end.
  model.rules[2].setIndex[kOutput] = 2;
  EXPECT_FALSE(evaluation.evaluate(model));
  // Evaluating a good model first is what gives this line its meaning: the shape was 125 points
  // and must have been cleared.
  EXPECT_EQ(evaluation.shape().pointCount, 0);
}

TEST(ModelCheck, NamesTheFirstProblem) {
  struct Case {
    const char* what;
    void (*damage)(RuleBaseModel&);
    ModelProblem problem;
    int variable, item;
  };
  const Case cases[] = {
      {"markup in a set's name",
       [](RuleBaseModel& m) { m.variables[1].sets[1].name = nameOf("<b>"); },
       ModelProblem::kBadName, 1, 1},
      {"an empty variable name", [](RuleBaseModel& m) { m.variables[2].name = nameOf(""); },
       ModelProblem::kBadName, 2, -1},
      {"two sets of one name", [](RuleBaseModel& m) { m.variables[0].sets[1].name = nameOf("a1"); },
       ModelProblem::kDuplicateSetName, 0, 1},
      // fuzzylite keeps only letters, digits, '_' and '.' of a name.
      {"two names one in fuzzylite",
       [](RuleBaseModel& m) { m.variables[0].sets[1].name = nameOf("a-1"); },
       ModelProblem::kDuplicateSetName, 0, 1},
      {"a range upside down", [](RuleBaseModel& m) { m.variables[0].rangeLow = 5; },
       ModelProblem::kBadRange, 0, -1},
      {"a range of 1e308", [](RuleBaseModel& m) { m.variables[0].rangeHigh = 1e308; },
       ModelProblem::kBadRange, 0, -1},
      // Its sets reach 5: drawn over it, they would lie 5e300 widths away.
      {"a range too narrow to draw its sets",
       [](RuleBaseModel& m) { m.variables[0].rangeHigh = 1e-300; }, ModelProblem::kNarrowRange, 0,
       -1},
      {"a grid of one sample", [](RuleBaseModel& m) { m.variables[2].grid.count = 1; },
       ModelProblem::kBadGrid, 2, -1},
      {"a set with no width",
       [](RuleBaseModel& m) {
         m.variables[2].sets[0].shape = {1, 1, 1};
       },
       ModelProblem::kBadSet, 2, 0},
      {"a set out of order",
       [](RuleBaseModel& m) {
         m.variables[2].sets[0].shape = {1, 3, 2};
       },
       ModelProblem::kBadSet, 2, 0},
      {"no rule", [](RuleBaseModel& m) { m.ruleCount = 0; }, ModelProblem::kNoRules, -1, -1},
      {"a set that does not exist", [](RuleBaseModel& m) { m.rules[1].setIndex[1] = -1; },
       ModelProblem::kBadSetIndex, 1, 1},
      {"a weight above 1", [](RuleBaseModel& m) { m.rules[2].weight = 1.5; },
       ModelProblem::kBadWeight, -1, 2},
      {"an unknown method",
       [](RuleBaseModel& m) { m.methods.aggregation = static_cast<AggregationMethod>(7); },
       ModelProblem::kBadMethod, -1, -1},
  };
  EXPECT_EQ(checkModel(smallModel({})).problem, ModelProblem::kModelUsable);
  for (const Case& c : cases) {
    RuleBaseModel model = smallModel({});
    c.damage(model);
    const ModelCheck check = checkModel(model);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_EQ(check.variable, c.variable) << c.what;
    EXPECT_EQ(check.item, c.item) << c.what;
  }
}

TEST(Membership, UprightEdgesAndTheFieldsTrimf) {
  struct Case {
    TriangularSet set;
    double x, grade;
  };
  const Case cases[] = {
      {{0, 0, 4}, 0, 1},   {{0, 0, 4}, -1, 0},  {{0, 0, 4}, 1, 0.75}, {{0, 0, 4}, 4, 0},
      {{0, 4, 4}, 4, 1},   {{0, 4, 4}, 5, 0},   {{0, 4, 4}, 3, 0.75}, {{2, 4, 6}, 2, 0},
      {{2, 4, 6}, 3, 0.5}, {{2, 4, 6}, 6.5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(membership(c.set, c.x), c.grade)
        << c.set.lowerFoot << " " << c.set.peak << " " << c.set.upperFoot << " at " << c.x;
  }
  // The field's trimf is the same grade, to the bit, over the program's
  // grids with its sets and off the grid too; a NaN is the one difference.
  std::vector<TriangularSet> sets{{300, 500, 700}, {0, 0, 4}, {0, 4, 4}};
  for (const FuzzyRule& rule : kRules) {
    sets.insert(sets.end(), {rule.speedSet, rule.distanceSet, rule.brakeSet});
  }
  struct Grid {
    double first, step, last;
  };
  std::vector<Grid> grids{{-50, 0.37, 1050}};
  for (const FuzzyVariable& v : {kSpeed, kDistance, kBrake}) {
    grids.push_back({double(v.axis.first), double(v.axis.step), double(v.axis.last)});
  }
  for (const TriangularSet& set : sets) {
    const MembershipSet trimf{Shape::kTrimf, 3, {set.lowerFoot, set.peak, set.upperFoot}, 1};
    for (const Grid& grid : grids) {
      for (double x = grid.first; x <= grid.last; x += grid.step) {
        const double field = grade(trimf, x);
        const double program = membership(set, x);
        ASSERT_EQ(std::memcmp(&field, &program, sizeof field), 0) << set.peak << " at " << x;
      }
    }
    EXPECT_TRUE(std::isnan(grade(trimf, std::nan(""))));
  }
}

TEST(ModelGrid, SamplesAndSteps) {
  const ModelGrid program{0, 1000, 51};
  for (int i = 0; i < 51; ++i) ASSERT_EQ(gridSample(program, i), 20 * i);
  struct Case {
    double low, high, step;
    bool usable;
    int count;
    double last;
  };
  // A last sample is kept only where a whole step reaches it: 0 to 10 by 3 ends at 9. For 0.3 by
  // 0.1 the quotient in doubles falls just below 3, yet four samples are expected, the last
  // exactly 0.3 and not the 0.30000000000000004 of 3 * 0.1. Refused are steps that are not
  // positive, a step that leaves a single sample, and 0.5 over 1000, which would need 2001.
  const Case cases[] = {
      {0, 1000, 20, true, 51, 1000}, {0, 10, 3, true, 4, 9},      {0, 1, 0.1, true, 11, 1},
      {0, 0.3, 0.1, true, 4, 0.3},   {0, 10, 0, false, 0, 0},     {0, 10, -1, false, 0, 0},
      {0, 10, 20, false, 0, 0},      {0, 1000, 0.5, false, 0, 0},
  };
  for (const Case& c : cases) {
    ModelGrid grid{};
    ASSERT_EQ(gridByStep(c.low, c.high, c.step, grid), c.usable) << c.high << " by " << c.step;
    if (!c.usable) continue;
    EXPECT_EQ(grid.count, c.count) << c.high << " by " << c.step;
    EXPECT_EQ(grid.last, c.last) << c.high << " by " << c.step;
  }
}

TEST(ModelName, PlainNames) {
  struct Case {
    const char* text;
    bool plain;
  };
  // Spaces may stand inside a name but not at its ends. The last two cases mark the length limit:
  // 32 characters pass and 33 do not.
  const Case cases[] = {{"near20", true},
                        {"very fast", true},
                        {"x-1.5+", true},
                        {"", false},
                        {" lead", false},
                        {"trail ", false},
                        {"<script>", false},
                        {"it's", false},
                        {"a&b", false},
                        {"caf\xC3\xA9", false},
                        {"abcdefghijklmnopqrstuvwxyz012345", true},
                        {"abcdefghijklmnopqrstuvwxyz0123456", false}};
  for (const Case& c : cases)
    EXPECT_EQ(isPlainName(c.text, std::strlen(c.text)), c.plain) << c.text;
}

}  // namespace
}  // namespace fuzzy
