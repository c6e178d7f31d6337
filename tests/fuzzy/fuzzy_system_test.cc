#include "fuzzy/fuzzy_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/real_text.h"

namespace {

struct FormulaCase {
  const char* text;
  double x, y;
  double expected;
};

// Formulas of the grammar against values worked out by hand.
namespace {

// A formula's number as the FIS writer writes it: the shortest exact text.
void appendExactly(std::string& text, double value) {
  char digits[kMaxExactRealTextLength];
  text.append(digits, formatRealExactly(value, digits));
}

}  // namespace

TEST(Formula, EvaluatesTheGrammarsOperatorsAndFunctions) {
  const std::vector<std::string> names = {"x", "y_2"};
  const FormulaCase cases[] = {
      {"1 + 2 * 3", 0, 0, 7},
      {"(1 + 2) * 3", 0, 0, 9},
      {"x - y_2 - 1", 5, 2, 2},  // left to right
      {"2 ^ 3 ^ 2", 0, 0, 512},  // right to left
      {"-2 ^ 2", 0, 0, -4},      // the power before the minus
      {"- -x", 3, 0, 3},
      {"x / y_2", 1, 4, 0.25},
      {"7 % 4", 0, 0, 3},
      {"fabs(x - y_2)", 1, 4, 3},
      {"sin(0) + cos(0) + sqrt(16) + exp(0) + log(1)", 0, 0, 6},
      {"pow(x, 2) + atan2(0, 1) + fmod(7, 4)", 3, 0, 12},
      {"1.5e1 + .5", 0, 0, 15.5},
  };
  for (const FormulaCase& c : cases) {
    fuzzy::Formula formula;
    std::size_t at = 0;
    ASSERT_EQ(fuzzy::parseFormula(c.text, names, formula, at), "") << c.text;
    const double values[] = {c.x, c.y};
    EXPECT_DOUBLE_EQ(fuzzy::evaluateFormula(formula, values), c.expected) << c.text;
    // Its text reads back as the same formula.
    fuzzy::Formula again;
    ASSERT_EQ(
        fuzzy::parseFormula(fuzzy::formulaText(formula, names, appendExactly), names, again, at),
        "")
        << c.text;
    EXPECT_EQ(fuzzy::evaluateFormula(again, values), fuzzy::evaluateFormula(formula, values))
        << c.text;
  }
}

// What the grammar refuses, each with where.
TEST(Formula, RefusesInWordsWithTheOffset) {
  const std::vector<std::string> names = {"x"};
  struct Refused {
    std::string text;
    const char* said;
    std::size_t at;
  } cases[] = {
      {"", "an empty formula", 0},
      {"x +", "the formula ends", 3},
      {"(x", "without its ')'", 2},
      {"y * 2", "'y' is no variable", 0},
      {"system(1)", "'system' is no function", 0},
      {"pow(1)", "takes two arguments", 5},
      {"x $ 2", "unexpected '$'", 2},
      {std::string(1000, '(') + "x" + std::string(1000, ')'), "nested deeper than", 0},
      {std::string(1000, '-') + "x", "nested deeper than", 0},
  };
  for (const Refused& c : cases) {
    fuzzy::Formula formula;
    std::size_t at = 99;
    const std::string why = fuzzy::parseFormula(c.text, names, formula, at);
    EXPECT_NE(why.find(c.said), std::string::npos) << c.text.substr(0, 40) << ": " << why;
    if (c.at != 0) EXPECT_EQ(at, c.at) << c.text;
    EXPECT_TRUE(formula.nodes.empty());
  }
}

}  // namespace
