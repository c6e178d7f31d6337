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

#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace {

struct BrakeEngine {
  fl::Engine engine;
  fl::InputVariable* speed = nullptr;
  fl::InputVariable* distance = nullptr;
  fl::OutputVariable* brake = nullptr;
  fl::RuleBlock* rules = nullptr;
};

std::unique_ptr<BrakeEngine> makeEngine() {
  auto e = std::make_unique<BrakeEngine>();
  e->speed = new fl::InputVariable("speed", 0, 40);
  e->speed->addTerm(new fl::Triangle("near20", 12, 20, 28));
  e->speed->addTerm(new fl::Triangle("near28", 20, 28, 36));
  e->distance = new fl::InputVariable("distance", 0, 1000);
  e->distance->addTerm(new fl::Triangle("near700", 500, 700, 900));
  e->distance->addTerm(new fl::Triangle("near500", 300, 500, 700));
  e->brake = new fl::OutputVariable("brake", 0, 10);
  e->brake->addTerm(new fl::Triangle("near4", 2, 4, 6));
  e->brake->addTerm(new fl::Triangle("near5", 3, 5, 7));
  e->brake->setAggregation(new fl::Maximum);
  e->brake->setDefuzzifier(new fl::Centroid(100));
  e->engine.addInputVariable(e->speed);
  e->engine.addInputVariable(e->distance);
  e->engine.addOutputVariable(e->brake);
  e->rules = new fl::RuleBlock("braking");
  e->rules->setConjunction(new fl::Minimum);
  e->rules->setImplication(new fl::AlgebraicProduct);
  e->rules->setActivation(new fl::General);
  // Rules name the variables, so they are parsed once the engine holds them.
  e->rules->addRule(fl::Rule::parse(
      "if speed is near20 and distance is near700 then brake is near4", &e->engine));
  e->rules->addRule(fl::Rule::parse(
      "if speed is near28 and distance is near500 then brake is near5", &e->engine));
  e->engine.addRuleBlock(e->rules);
  return e;
}

void evaluateWithEngine(BrakeEngine& e, fuzzy::TotalMuiColumn& totalMui) {
  int i = 0;
  for (int s = 0; s <= 40; s += 4) {
    for (int d = 0; d <= 1000; d += 20) {
      e.speed->setValue(s);
      e.distance->setValue(d);
      e.brake->fuzzyOutput()->clear();
      e.rules->activate();
      for (int b = 0; b <= 10; ++b) totalMui[i++] = e.brake->fuzzyOutput()->membership(b);
    }
  }
}

template <typename Work>
double bestSecondsPerGrid(Work work) {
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
  auto tables = std::make_unique<EvaluatedTables>();
  auto engineColumn = std::make_unique<fuzzy::TotalMuiColumn>();
  evaluateTables(*tables);
  evaluateWithEngine(*engine, *engineColumn);
  for (int i = 0; i < fuzzy::kGridPointCount; ++i) {
    if (std::fabs((*engineColumn)[i] - tables->totalMui[i]) > 1e-12) {
      std::printf("fuzzylite disagrees at grid point %d: %g against %g\n", i, (*engineColumn)[i],
                  tables->totalMui[i]);
      return 1;
    }
  }
  const double ruleBase = bestSecondsPerGrid([&] { evaluateTables(*tables); });
  const double library = bestSecondsPerGrid([&] { evaluateWithEngine(*engine, *engineColumn); });
  std::printf(
      "whole grid: fuzzybrake %.1f us, fuzzylite engine %.1f us, ratio fuzzylite/fuzzybrake %.1f\n",
      ruleBase * 1e6, library * 1e6, library / ruleBase);
  return 0;
}
