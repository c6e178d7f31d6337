/*
 * Checks the short text form of a rule base that an address carries, in both directions, and the
 * one-line messages given when a text or a model is refused. A two-rule model, read anew from a
 * FIS text for each use, is written out, changed and read back, or broken in one place to provoke
 * one message. The refusal tests start from a filled model, so that they can also show that a
 * failed read leaves it as it was. An older form of bare numbers has a reader of its own, and the
 * last tests take a bad model through checkModel and then describeModelProblem.
 */
#include "text/address_text.h"

#include <gtest/gtest.h>

#include <string>

#include "fuzzy/rule_base.h"
#include "text/fis_reader.h"

namespace {

using fuzzy::RuleBaseModel;

// A two-rule base of the test's own, read from a FIS file: the program's
// header may change without changing it.
const char kFixtureFis[] =
    "[System]\nName='fuzzybrake'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\n"
    "NumRules=2\nAndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='max'\n"
    "DefuzzMethod='centroid'\n"
    "\n[Input1]\nName='speed'\nRange=[0 40]\nNumMFs=2\n"
    "MF1='near20':'trimf',[12 20 28]\nMF2='near28':'trimf',[20 28 36]\n"
    "\n[Input2]\nName='distance'\nRange=[0 1000]\nNumMFs=2\n"
    "MF1='near700':'trimf',[500 700 900]\nMF2='near500':'trimf',[300 500 700]\n"
    "\n[Output1]\nName='brake'\nRange=[0 10]\nNumMFs=2\n"
    "MF1='near4':'trimf',[2 4 6]\nMF2='near5':'trimf',[3 5 7]\n"
    "\n[Rules]\n1 1, 1 (1) : 1\n2 2, 2 (1) : 1\n";

// The fixture as the address writes it, by hand.
const char kFixtureAddress[] =
    "fuzzybrake;speed(0,40)near20(12,20,28)near28(20,28,36);"
    "distance(0,1000)near700(500,700,900)near500(300,500,700);"
    "brake(0,10)near4(2,4,6)near5(3,5,7);1a1.1,2a2.2;min.max.prod.max.centroid";

// Returns a fresh model by value, so a test may change its own without touching another's. The
// size passed leaves out the literal's closing NUL. EXPECT_TRUE is used because a fatal ASSERT_
// cannot stand in a function that returns a value.
RuleBaseModel fixtureModel() {
  RuleBaseModel model{};
  const FisReadResult read = readFisText(kFixtureFis, sizeof kFixtureFis - 1, model);
  EXPECT_TRUE(read.ok) << read.message;
  return model;
}

AddressReadResult readText(const std::string& text, RuleBaseModel& model, GridSteps& steps) {
  return readAddressText(text.data(), text.size(), model, steps);
}

TEST(AddressText, WritesARuleBaseAsItsShortForm) {
  char text[kMaxAddressTextSize];
  // Steps of zero write no third number in a variable's brackets, hence speed(0,40). The text is
  // taken by its returned length, not by a closing NUL.
  const std::size_t length = writeAddressText(fixtureModel(), GridSteps{}, text, sizeof text);
  EXPECT_EQ(std::string(text, length), kFixtureAddress);
  EXPECT_EQ(writeAddressText(fixtureModel(), GridSteps{}, text, length - 1), 0u)
      << "a text that does not fit is not written in part";
}

TEST(AddressText, ReadsBackWhatItWrites) {
  RuleBaseModel model = fixtureModel();
  model.rules[1].connective = fuzzy::Connective::kOr;
  model.rules[1].weight = 0.3;
  // A negative number, one with an exponent and one with no exact binary form must each come back
  // as the same double, as the models are compared with == below.
  model.variables[fuzzy::kFirstInput].sets[0].shape = {-0.125, 1e-05, 33.3};
  model.methods = {fuzzy::AndMethod::kProduct, fuzzy::OrMethod::kProbabilisticOr,
                   fuzzy::ImplicationMethod::kMinimum, fuzzy::AggregationMethod::kSum,
                   fuzzy::Defuzzification::kLom};
  // The step goes both to the writer and into the model's own grid, because the reader builds its
  // grid from the written step. From 0 to 1000 by 40 is 25 steps, so 26 samples.
  GridSteps steps{{0, 40, 0}};
  ASSERT_TRUE(setVariableGrid(model.variables[fuzzy::kSecondInput], fuzzy::kSecondInput, 40));
  char text[kMaxAddressTextSize];
  const std::size_t length = writeAddressText(model, steps, text, sizeof text);
  ASSERT_GT(length, 0u);
  EXPECT_NE(std::string(text, length).find("distance(0,1000,40)"), std::string::npos);
  // A weight is written after '*' when it is not 1; the fixture's rules, of weight 1, end at the
  // output set's number.
  EXPECT_NE(std::string(text, length).find("2o2.2*0.3;prod.probor.min.sum.lom"), std::string::npos);
  RuleBaseModel read{};
  GridSteps readSteps{};
  const AddressReadResult result = readAddressText(text, length, read, readSteps);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(read == model);
  EXPECT_EQ(readSteps.step[fuzzy::kSecondInput], 40);
  EXPECT_EQ(read.variables[fuzzy::kSecondInput].grid.count, 26);
}

// Replaces the first match only. A pattern that is no longer in the fixture is reported as a
// failure, since the unchanged text would be a valid one and test nothing.
std::string fixtureWith(const std::string& from, const std::string& to) {
  std::string text = kFixtureAddress;
  const std::size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "no " << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each refused text in one line that says where and why, the model left alone.
TEST(AddressText, RefusesWhatItCannotTake) {
  // Positions count from 1: "fuzzybrake;" takes 11 characters, so the first variable's name starts
  // at 12, and in speed(0,4e1x) the x is character 23. A wrong word is told by where it starts, so
  // "centroids" is refused at 178, not at its last letter. Faults of the model as a whole, such as
  // a range out of order, carry no position.
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"", "character 1: the rule base's name expected"},
      {fixtureWith("speed(", "sp<b>eed("), "character 12: a variable's name expected"},
      {fixtureWith("(0,40)", "(0,4e1x)"), "character 23: ')' after the range expected"},
      {fixtureWith("(0,40)", "(0,nan)"), "character 20: the range's upper end expected"},
      {fixtureWith("(0,40)", "(0,1e308)"), "character 20: a number beyond 1e9 in size"},
      {fixtureWith("(0,40)", "(40,0)"), "the range of the first input is not in order"},
      {fixtureWith("(0,1000)", "(0,1000,0.1)"), "the step of the second input gives no grid"},
      {fixtureWith("(12,20,28)", "(20,12,28)"),
       "set 'near20' of 'speed': its corners are not in order"},
      {fixtureWith("near28(", "near20("), "set 2 of 'speed' is named as another of its sets"},
      {fixtureWith("1a1.1", "3a1.1"),
       "character 149: a rule picks a set that its variable does not have"},
      {fixtureWith("1a1.1", "0a1.1"), "character 149: a rule's first set number expected"},
      {fixtureWith("1a1.1", "1n1.1"), "character 150: 'a' (AND) or 'o' (OR) expected"},
      {fixtureWith("2a2.2", "2a2.2*1.5"), "a rule's weight is not between 0 and 1"},
      {fixtureWith("centroid", "centroids"), "character 178: the defuzzification expected"},
      {fixtureWith("centroid", "centroid;"), "character 178: the defuzzification expected"},
      {fixtureWith(".max.centroid", ".max"), "'.' and the defuzzification expected"},
      {std::string(kMaxAddressTextSize + 1, 'a'), "longer than 8192 characters"},
  };
  for (const auto& c : cases) {
    RuleBaseModel model = fixtureModel();
    // Steps that are not zero, so that a refused read that cleared or overwrote them would show.
    GridSteps steps{{1, 2, 3}};
    const AddressReadResult result = readText(c.text, model, steps);
    EXPECT_FALSE(result.ok) << c.text;
    // Looks for a part of the message, so the table may leave out the words around it.
    EXPECT_NE(std::string(result.message).find(c.said), std::string::npos)
        << c.text << "\n  said: " << result.message << "\n  not: " << c.said;
    EXPECT_TRUE(model == fixtureModel()) << c.text;
    EXPECT_EQ(steps.step[2], 3) << c.text;
  }
}

// The older page's rules: nine numbers a rule, sets shared where they are the same.
TEST(AddressText, ReadsTheOlderPagesRules) {
  // Rules 1 and 3 have the same speed and brake sets but different distance sets, which leaves two
  // speed sets and three distance sets. Set numbers in the model count from 0, though the address
  // counts them from 1.
  const std::string text =
      "12,20,28,500,700,900,2,4,6;20,28,36,260,460.5,660,3,5,7;12,20,28,0,1,2,2,4,6";
  RuleBaseModel model{};
  const AddressReadResult result = readOlderAddressRules(text.data(), text.size(), model);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(model.ruleCount, 3);
  EXPECT_EQ(model.variables[fuzzy::kFirstInput].setCount, 2);
  EXPECT_EQ(model.variables[fuzzy::kSecondInput].setCount, 3);
  // A set made from bare numbers is named after its peak, decimals included.
  EXPECT_STREQ(model.variables[fuzzy::kSecondInput].sets[1].name.text, "near460.5");
  EXPECT_EQ(model.rules[2].setIndex[fuzzy::kFirstInput], 0);
  EXPECT_EQ(model.rules[2].setIndex[fuzzy::kOutput], 0);
  // The older form carries no ranges, so the grid is the program's own.
  EXPECT_EQ(model.variables[fuzzy::kSecondInput].grid.count, fuzzy::SampleGrid::distance.count());
}

// A text that ends too early is refused one past its last character: the first has 24, so 25. A
// closing ';' calls for another rule. Numbers are plainer than in the newer form: no exponent, no
// point without digits after it, and not eight digits, each told by where the number starts,
// except that the exponent's 'e' is taken as a stray character after a complete rule.
TEST(AddressText, RefusesOlderRulesItCannotTake) {
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"12,20,28,500,700,900,2,4", "character 25: a rule is not nine numbers"},
      {"12,20,28,500,700,900,2,4,6;", "character 28: a plain number expected"},
      {"12,20,28,500,700,900,2,4,6e0", "character 27: ';' and a rule expected"},
      {"12.,20,28,500,700,900,2,4,6", "character 1: a plain number expected"},
      {"12345678,20,28,500,700,900,2,4,6", "character 1: a plain number expected"},
      {"20,20,28,500,700,900,2,4,6", "rule 1: a set's feet are not around its peak"},
  };
  for (const auto& c : cases) {
    RuleBaseModel model = fixtureModel();
    const AddressReadResult result = readOlderAddressRules(c.text.data(), c.text.size(), model);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_NE(std::string(result.message).find(c.said), std::string::npos)
        << c.text << "\n  said: " << result.message;
    EXPECT_TRUE(model == fixtureModel()) << c.text;
  }
}

}  // namespace

namespace {

// A set or a range refused is told by the one condition it fails, not by the
// list of all of them.
TEST(DescribeModelProblem, NamesTheConditionThatFailed) {
  struct Case {
    fuzzy::TriangularSet shape;
    const char* said;
  };
  // Each shape breaks one condition alone: {4, 4, 4} is in order but has no width, and {2, 4, 2e9}
  // is in order and has width but reaches too far.
  const Case cases[] = {
      {{2, 6, 4}, "set 'near4' of 'brake': its corners are not in order"},
      {{4, 4, 4}, "set 'near4' of 'brake': its feet meet, it has no width"},
      {{2, 4, 2e9}, "set 'near4' of 'brake': a corner is beyond 1e9"},
  };
  for (const Case& c : cases) {
    RuleBaseModel model = fixtureModel();
    model.variables[2].sets[0].shape = c.shape;
    const fuzzy::ModelCheck check = fuzzy::checkModel(model);
    // Fatal, because the description is made from this check and would say something else for
    // another problem. It ends the whole test, the ranges below included.
    ASSERT_EQ(check.problem, fuzzy::ModelProblem::kBadSet) << c.said;
    char said[200];
    describeModelProblem(model, check, said, sizeof said);
    // The whole message is compared here, so a list of further conditions after the right one
    // would fail.
    EXPECT_STREQ(said, c.said);
  }
  struct RangeCase {
    double low, high;
    const char* said;
  };
  const RangeCase ranges[] = {
      {40, 0, "the range of 'speed' is not in order"},
      {0, 2e9, "the range of 'speed' reaches beyond 1e9"},
  };
  for (const RangeCase& c : ranges) {
    // Only the two ends change and the grid keeps the fixture's samples; the check must still name
    // the range as the problem.
    RuleBaseModel model = fixtureModel();
    model.variables[0].rangeLow = c.low;
    model.variables[0].rangeHigh = c.high;
    const fuzzy::ModelCheck check = fuzzy::checkModel(model);
    ASSERT_EQ(check.problem, fuzzy::ModelProblem::kBadRange) << c.said;
    char said[200];
    describeModelProblem(model, check, said, sizeof said);
    EXPECT_STREQ(said, c.said);
  }
}

}  // namespace
