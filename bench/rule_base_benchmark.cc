// The rule base alone, per whole grid: the grid fill, the rule passes and
// the aggregation.

#include <benchmark/benchmark.h>

#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace {

// The tables are made before the loop, so their setup is not timed. Clobbering memory makes the
// compiler treat the stored results as observed, so it cannot drop the work.
void BM_FillSampleGrid(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::fillSampleGrid(tables->ruleTables[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

void BM_EvaluateEveryRule(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    for (int r = 0; r < fuzzy::kRuleCount; ++r)
      fuzzy::evaluateRule(fuzzy::kRules[r], tables->ruleTables[r]);
    benchmark::ClobberMemory();
  }
  // Each rule passes over the whole grid, so an item here is one rule at one point.
  state.SetItemsProcessed(state.iterations() * fuzzy::kRuleCount * fuzzy::kGridPointCount);
}

// Combines the rule tables prepared before the loop; no rule is evaluated inside it.
void BM_AggregateRules(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::aggregateRules(tables->ruleTables, fuzzy::kRuleCount, tables->totalMui);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

void BM_WholeRuleBase(benchmark::State& state) {
  auto tables = evaluatedTables();
  for (auto _ : state) {
    fuzzy::evaluateRuleBase(*tables);
    benchmark::ClobberMemory();
  }
  // Counts each grid point once, however many rules run over it, so this rate is not directly
  // comparable with that of BM_EvaluateEveryRule.
  state.SetItemsProcessed(state.iterations() * fuzzy::kGridPointCount);
}

BENCHMARK(BM_FillSampleGrid);
BENCHMARK(BM_EvaluateEveryRule);
BENCHMARK(BM_AggregateRules);
BENCHMARK(BM_WholeRuleBase);

}  // namespace

BENCHMARK_MAIN();
