// The rule base alone, per whole grid: the grid fill, the two rule passes and
// the aggregation.

#include <benchmark/benchmark.h>

#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace {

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
    evaluateTables(*tables);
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
