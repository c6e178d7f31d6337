// The rule base alone, per whole grid: the grid fill, the two rule passes and
// the aggregation.

#include <benchmark/benchmark.h>

#include <memory>

#include "fuzzy/rule_base.h"

namespace {

struct Tables {
  fuzzy::RuleTable rule1;
  fuzzy::RuleTable rule2;
  fuzzy::TotalMuiColumn totalMui;
};

std::unique_ptr<Tables> evaluatedTables() {
  auto tables = std::make_unique<Tables>();
  fuzzy::fillSampleGrid(tables->rule1);
  fuzzy::fillSampleGrid(tables->rule2);
  fuzzy::evaluateRule(fuzzy::Rule1, tables->rule1);
  fuzzy::evaluateRule(fuzzy::Rule2, tables->rule2);
  fuzzy::aggregateRules(tables->rule1, tables->rule2, tables->totalMui);
  return tables;
}

void BM_FillSampleGrid(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::fillSampleGrid(tables->rule1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

void BM_EvaluateBothRules(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::evaluateRule(fuzzy::Rule1, tables->rule1);
    fuzzy::evaluateRule(fuzzy::Rule2, tables->rule2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * fuzzy::kGridPointCount);
}

void BM_AggregateRules(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::aggregateRules(tables->rule1, tables->rule2, tables->totalMui);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

void BM_WholeRuleBase(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::fillSampleGrid(tables->rule1);
    fuzzy::fillSampleGrid(tables->rule2);
    fuzzy::evaluateRule(fuzzy::Rule1, tables->rule1);
    fuzzy::evaluateRule(fuzzy::Rule2, tables->rule2);
    fuzzy::aggregateRules(tables->rule1, tables->rule2, tables->totalMui);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

BENCHMARK(BM_FillSampleGrid);
BENCHMARK(BM_EvaluateBothRules);
BENCHMARK(BM_AggregateRules);
BENCHMARK(BM_WholeRuleBase);

}  // namespace

BENCHMARK_MAIN();
