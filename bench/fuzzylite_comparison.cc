// The same relation evaluated by fuzzylite's engine on the same grid, checked
// against the rule base and timed against it. For each (speed, distance) the
// engine activates its two rules; the aggregated fuzzy output of the brake,
// read at the eleven brake samples, is Total_Mui.

#include <fl/Headers.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace {

// The raw pointers are direct handles for the evaluation loop. Once added, the variables and the
// rule block belong to `engine`, which deletes them, so nothing here may free them.
struct BrakeEngine {
  fl::Engine engine;
  fl::InputVariable* speed = nullptr;
  fl::InputVariable* distance = nullptr;
  fl::OutputVariable* brake = nullptr;
  fl::RuleBlock* rules = nullptr;
};

// The term name carries the 1-based rule number, and the rule text in makeEngine must spell it the
// same way. The variable that receives the term owns it.
fl::Triangle* triangle(int rule, const fuzzy::TriangularSet& set) {
  return new fl::Triangle("rule" + std::to_string(rule), set.lowerFoot, set.peak, set.upperFoot);
}

fl::InputVariable* inputVariable(const fuzzy::FuzzyVariable& variable) {
  return new fl::InputVariable(variable.name, variable.axis.first, variable.axis.last);
}

// The program's rule base, one term per rule and variable.
std::unique_ptr<BrakeEngine> makeEngine() {
  auto e = std::make_unique<BrakeEngine>();
  e->speed = inputVariable(fuzzy::kSpeed);
  e->distance = inputVariable(fuzzy::kDistance);
  e->brake =
      new fl::OutputVariable(fuzzy::kBrake.name, fuzzy::kBrake.axis.first, fuzzy::kBrake.axis.last);
  for (int r = 1; r <= fuzzy::kRuleCount; ++r) {
    const fuzzy::FuzzyRule& rule = fuzzy::kRules[r - 1];
    e->speed->addTerm(triangle(r, rule.speedSet));
    e->distance->addTerm(triangle(r, rule.distanceSet));
    e->brake->addTerm(triangle(r, rule.brakeSet));
  }
  // Maximum joins the two activated brake terms where they overlap. With the minimum and product
  // operators set below, it has to mirror the rule base's arithmetic, or the check in main fails.
  e->brake->setAggregation(new fl::Maximum);
  // Evaluation here reads memberships straight from the fuzzy output and never asks for a crisp
  // value, so the centroid has no effect on the result.
  e->brake->setDefuzzifier(new fl::Centroid(100));
  e->engine.addInputVariable(e->speed);
  e->engine.addInputVariable(e->distance);
  e->engine.addOutputVariable(e->brake);
  e->rules = new fl::RuleBlock("braking");
  e->rules->setConjunction(new fl::Minimum);
  e->rules->setImplication(new fl::AlgebraicProduct);
  e->rules->setActivation(new fl::General);
  // Rules name the variables, so they are parsed once the engine holds them.
  for (int r = 1; r <= fuzzy::kRuleCount; ++r) {
    const std::string term = "rule" + std::to_string(r);
    // Parsing resolves each variable and term name against the engine, so the terms must already
    // be added too. For r = 1 the text is "if speed is rule1 and distance is rule1 then brake is
    // rule1".
    e->rules->addRule(fl::Rule::parse(
        "if speed is " + term + " and distance is " + term + " then brake is " + term, &e->engine));
  }
  e->engine.addRuleBlock(e->rules);
  return e;
}

void evaluateWithEngine(BrakeEngine& e, fuzzy::TotalMuiColumn& totalMui) {
  using fuzzy::SampleGrid;
  // One running index serves all three loops: brake varies fastest, then distance, then speed.
  // main compares by index, so this nesting must match the order of the rule base's own column.
  int i = 0;
  for (int s = SampleGrid::speed.first; s <= SampleGrid::speed.last; s += SampleGrid::speed.step) {
    for (int d = SampleGrid::distance.first; d <= SampleGrid::distance.last;
         d += SampleGrid::distance.step) {
      e.speed->setValue(s);
      e.distance->setValue(d);
      // Activating the block directly, rather than processing the whole engine, leaves the
      // previous point's activated terms in place. Without this clear they would pile up and raise
      // later memberships.
      e.brake->fuzzyOutput()->clear();
      e.rules->activate();
      for (int b = SampleGrid::brake.first; b <= SampleGrid::brake.last;
           b += SampleGrid::brake.step) {
        totalMui[i++] = e.brake->fuzzyOutput()->membership(b);
      }
    }
  }
}

template <typename Work>
double bestSecondsPerGrid(Work work) {
  // Starts above any real timing so that the first round replaces it. Each round averages 50
  // calls, and the smallest of the seven averages is kept because interruptions only lengthen a
  // round. A round of 0.005 s gives 0.0001 s per grid, printed as 100.0 us.
  double best = 1e9;
  for (int round = 0; round < 7; ++round) {
    constexpr int kRepetitions = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kRepetitions; ++k) work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count() / kRepetitions);
  }
  return best;
}

}  // namespace

int main() {
  auto engine = makeEngine();
  auto tables = evaluatedTables();
  auto engineColumn = std::make_unique<fuzzy::TotalMuiColumn>();
  evaluateWithEngine(*engine, *engineColumn);
  for (int i = 0; i < fuzzy::kGridPointCount; ++i) {
    // The tolerance allows for rounding differences between the two computations. A larger gap
    // ends the run before anything is timed, so times are printed only after this check has
    // passed.
    if (std::fabs((*engineColumn)[i] - tables->totalMui[i]) > 1e-12) {
      std::printf("fuzzylite disagrees at grid point %d: %g against %g\n", i, (*engineColumn)[i],
                  tables->totalMui[i]);
      return 1;
    }
  }
  const double ruleBase = bestSecondsPerGrid([&] { fuzzy::evaluateRuleBase(*tables); });
  const double library = bestSecondsPerGrid([&] { evaluateWithEngine(*engine, *engineColumn); });
  std::printf(
      "whole grid: fuzzybrake %.1f us, fuzzylite engine %.1f us, ratio fuzzylite/fuzzybrake %.1f\n",
      ruleBase * 1e6, library * 1e6, library / ruleBase);
  return 0;
}
