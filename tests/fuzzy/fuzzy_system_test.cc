#include "fuzzy/fuzzy_system.h"

#include <gtest/gtest.h>

#include <algorithm>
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
      // fuzzylite's prefix operators, binding before the power (its answers):
      // ~ the minus, ! the logical not (0 at 1 within 1e-6, else 1).
      {"~x ^ 2", 2, 0, 4},
      {"2 ^ ~x", 1, 0, 0.5},
      {"3 - ~x * 3", 0.5, 0, 4.5},
      {"~~x", 0.5, 0, 0.5},
      {"!x", 1.0000001, 0, 0},
      {"!x", 0.999999, 0, 1},
      {"!x ^ 2 + !y_2", 2, 1, 1},
      {"~!x", 0, 0, -1},
      {"atanh(x) + asinh(0) + acosh(1)", 0.5, 0, 0.54930614433405478},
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

// A formula nests as deep as the limit says, counted as a reader counts it:
// each parenthesis, call, prefix operator and power's exponent one level.
TEST(Formula, NestsToItsLimitAndNoDeeper) {
  const std::vector<std::string> names = {"x"};
  const int limit = fuzzy::kMaxFormulaDepth;
  const auto repeat = [](const std::string& part, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += part;
    return text;
  };
  for (const int depth : {limit, limit + 1}) {
    const std::string texts[] = {
        repeat("(", depth) + "x" + repeat(")", depth),
        repeat("abs(", depth) + "x" + repeat(")", depth),
        repeat("-", depth) + "x",
        repeat("~", depth / 2) + repeat("!", depth - depth / 2) + "x",
        repeat("x^", depth) + "x",
        repeat("(x+", depth) + "x" + repeat(")", depth),
    };
    for (const std::string& text : texts) {
      fuzzy::Formula formula;
      std::size_t at = 0;
      const std::string why = fuzzy::parseFormula(text, names, formula, at);
      if (depth == limit) {
        EXPECT_EQ(why, "") << text;
      } else {
        EXPECT_EQ(why, "nested deeper than " + std::to_string(limit)) << text;
      }
    }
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

// Two inputs over 0 to 4 and a Mamdani and a Sugeno output, each number of
// its evaluation at (2, 1) worked out by hand:
//   first:  a1 (0 1 3) 0.5,   a2 (1 5 5) 0.25
//   second: b1 (0 2 4) 0.5,   b2 (0 0 4) 0.75
//   out at 0 1 2 3 4:  c1 (0 1 3) 0 1 0.5 0 0,  c2 (2 4 4) 0 0 0 0.5 1
//   level: low 1, high 3
// with min, max, prod, max and the centroid, and the rules
//   R1: a1 AND b2 -> c1, low                0.5
//   R2: a2 OR b1 -> c2, high                0.5
//   R3: NOT a2 AND b1 -> c2, weight 0.5     0.25 (no level)
//   R4: a2, the second left out -> high     0.25 (no out)
fuzzy::FuzzySystem twoOutputSystem() {
  const auto trimf = [](const char* name, double a, double b, double c) {
    fuzzy::NamedSet set{};
    set.name = name;
    set.kind = fuzzy::SetKind::kMembership;
    set.membership = {fuzzy::Shape::kTrimf, 3, {a, b, c}, 1};
    return set;
  };
  const auto constant = [](const char* name, double value) {
    fuzzy::NamedSet set{};
    set.name = name;
    set.kind = fuzzy::SetKind::kConstant;
    set.constant = value;
    return set;
  };
  fuzzy::FuzzySystem system{};
  system.name = "traced";
  system.kind = fuzzy::SystemKind::kHybrid;
  system.inputs = {{"first", 0, 4, {trimf("a1", 0, 1, 3), trimf("a2", 1, 5, 5)}},
                   {"second", 0, 4, {trimf("b1", 0, 2, 4), trimf("b2", 0, 0, 4)}}};
  system.outputs = {{"out", 0, 4, {trimf("c1", 0, 1, 3), trimf("c2", 2, 4, 4)}},
                    {"level", 0, 4, {constant("low", 1), constant("high", 3)}}};
  const auto is = [](int set) { return fuzzy::Proposition{set, fuzzy::Hedge::kNone}; };
  system.rules = {{{is(1), is(2)}, {is(1), is(1)}, 1, fuzzy::RuleConnective::kAnd},
                  {{is(2), is(1)}, {is(2), is(2)}, 1, fuzzy::RuleConnective::kOr},
                  {{is(-2), is(1)}, {is(2), is(0)}, 0.5, fuzzy::RuleConnective::kAnd},
                  {{is(2), is(0)}, {is(0), is(2)}, 1, fuzzy::RuleConnective::kAnd}};
  system.andMethod = fuzzy::normByName("min", 3);
  system.orMethod = fuzzy::normByName("max", 3);
  system.implication = fuzzy::normByName("prod", 4);
  system.aggregation = fuzzy::normByName("max", 3);
  system.defuzzification = fuzzy::Defuzzification::kCentroid;
  return system;
}

// The trace holds every number on the way to the answer, each where the
// header says; the answer is the one without a trace.
TEST(EvaluatePoint, TraceHoldsEachRulesNumbers) {
  const fuzzy::FuzzySystem system = twoOutputSystem();
  constexpr int kSamples = 5;
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, kSamples);
  fuzzy::PointTrace trace = fuzzy::makeTrace(system, kSamples);
  const double point[] = {2, 1};
  double traced[2] = {}, plain[2] = {};
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kSum, scratch, traced, &trace);
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kSum, scratch, plain);
  EXPECT_EQ(traced[0], 2.5);
  // Octave's Sugeno joins the rules of one value by the aggregation: 3 at
  // max(0.5, 0.25), then (1 * 0.5 + 3 * 0.5) / 1.
  EXPECT_EQ(traced[1], 2);
  EXPECT_EQ(plain[0], traced[0]);
  EXPECT_EQ(plain[1], traced[1]);

  const double grades[] = {0.5, 0.75, 0.25, 0.5, 0.75, 0.5, 0.25, NAN};
  for (int g = 0; g < 8; ++g) {
    if (std::isnan(grades[g])) {
      EXPECT_TRUE(std::isnan(trace.grades[g])) << g;
    } else {
      EXPECT_EQ(trace.grades[g], grades[g]) << g;
    }
  }
  const double firing[] = {0.5, 0.5, 0.25, 0.25};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(trace.firing[r], firing[r]) << r;
  // Rule r's implied set of `out` (output 0) at (r * 2 + 0) * 5 + k.
  const double implied[4][kSamples] = {
      {0, 0.5, 0.25, 0, 0}, {0, 0, 0, 0.25, 0.5}, {0, 0, 0, 0.125, 0.25}, {0, 0, 0, 0, 0}};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < kSamples; ++k) {
      EXPECT_EQ(trace.implied[(r * 2 + 0) * kSamples + k], implied[r][k]) << r << " " << k;
    }
  }
  const double aggregate[] = {0, 0.5, 0.25, 0.25, 0.5};
  for (int k = 0; k < kSamples; ++k) EXPECT_EQ(trace.aggregate[k], aggregate[k]) << k;
  // `level` (output 1): each rule's value and weight before Octave joins them.
  const fuzzy::WeightedValue values[] = {{1, 0.5}, {3, 0.5}, {NAN, 0}, {3, 0.25}};
  for (int r = 0; r < 4; ++r) {
    const fuzzy::WeightedValue& v = trace.values[r * 2 + 1];
    if (std::isnan(values[r].value)) {
      EXPECT_TRUE(std::isnan(v.value)) << r;
    } else {
      EXPECT_EQ(v.value, values[r].value) << r;
    }
    EXPECT_EQ(v.weight, values[r].weight) << r;
  }
  // fuzzylite weighs every rule: (1 * 0.5 + 3 * 0.5 + 3 * 0.25) / 1.25.
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kFuzzylite, scratch, traced, &trace);
  EXPECT_DOUBLE_EQ(traced[1], 2.2);
}

// Each sampling places its own samples, a scratch made for one is placed
// anew for another; positions a caller gives are sampled whatever the
// sampling, which still weighs them its way.
// Many points at once answer as each point alone, in every sampling, with a
// consequent's NOT and hedge (which Octave applies to the set's grades, the
// grades evaluatePoints takes once), and with the outputs after the asked one left out.
TEST(EvaluatePoint, ManyPointsAtOnceAnswerAsEachAlone) {
  fuzzy::FuzzySystem system = twoOutputSystem();
  system.rules[1].consequent[0] = {-2, fuzzy::Hedge::kVery};
  system.rules[2].consequent[0] = {2, fuzzy::Hedge::kSomewhat};
  constexpr int kSamples = 7;
  constexpr int kSide = 9;
  std::vector<double> points;
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) points.insert(points.end(), {i * 0.5, j * 0.5});
  }
  for (const fuzzy::Sampling sampling :
       {fuzzy::Sampling::kSum, fuzzy::Sampling::kOctave, fuzzy::Sampling::kFuzzylite}) {
    for (const int asked : {1, 2}) {
      fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, kSamples, sampling);
      std::vector<double> many(kSide * kSide * asked);
      fuzzy::evaluatePoints(system, points.data(), kSide * kSide, asked, sampling, scratch,
                            many.data());
      for (int p = 0; p < kSide * kSide; ++p) {
        double alone[2] = {};
        fuzzy::evaluatePoint(system, points.data() + 2 * p, sampling, scratch, alone);
        for (int o = 0; o < asked; ++o) {
          const double at = many[static_cast<std::size_t>(p * asked + o)];
          EXPECT_TRUE(at == alone[o] || (std::isnan(at) && std::isnan(alone[o])))
              << fuzzy::samplingName(sampling) << " point " << p << " output " << o << ": " << at
              << " against " << alone[o];
        }
      }
    }
  }
}

TEST(EvaluatePoint, SamplesWhereTheSamplingOrTheCallerPlacesThem) {
  const fuzzy::FuzzySystem system = twoOutputSystem();
  constexpr int kSamples = 5;
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, kSamples);
  const double point[] = {2, 1};
  double crisp[2] = {};
  const double ends[] = {0, 1, 2, 3, 4};
  for (int k = 0; k < kSamples; ++k) {
    EXPECT_EQ(scratch.positions[k], ends[k]) << k;
    EXPECT_EQ(scratch.positions[kSamples + k], ends[k]) << k;
  }
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kFuzzylite, scratch, crisp);
  const double middles[] = {0.4, 1.2, 2, 2.8, 3.6};
  for (int k = 0; k < kSamples; ++k) EXPECT_DOUBLE_EQ(scratch.positions[k], middles[k]) << k;

  // At 0 0.5 1 1.5 2 only R1's c1 is above 0: 0 0.25 0.5 0.375 0.25.
  const double given[] = {0, 0.5, 1, 1.5, 2};
  std::copy(given, given + kSamples, scratch.positions.begin());
  scratch.givenPositions = true;
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kSum, scratch, crisp);
  EXPECT_DOUBLE_EQ(crisp[0], 1.6875 / 1.375);
  // Octave's trapezoid halves the ends: 1.4375 / 1.25.
  fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kOctave, scratch, crisp);
  EXPECT_DOUBLE_EQ(crisp[0], 1.4375 / 1.25);
  EXPECT_EQ(scratch.positions[1], 0.5);
}

}  // namespace
