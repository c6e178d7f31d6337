#ifndef FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
#define FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_

#include <memory>

#include "fuzzy/rule_base.h"

// The three tables of a run, for the tests, the benchmarks and the fuzzer.
struct EvaluatedTables {
  fuzzy::RuleTable rule1;
  fuzzy::RuleTable rule2;
  fuzzy::TotalMuiColumn totalMui;
};

// Fills, evaluates and aggregates the tables in the order of a run.
inline void evaluateTables(EvaluatedTables& tables) {
  fuzzy::fillSampleGrid(tables.rule1);
  fuzzy::fillSampleGrid(tables.rule2);
  fuzzy::evaluateRule(fuzzy::Rule1, tables.rule1);
  fuzzy::evaluateRule(fuzzy::Rule2, tables.rule2);
  fuzzy::aggregateRules(tables.rule1, tables.rule2, tables.totalMui);
}

// The tables evaluated, on the heap: together they take about 700 KB.
inline std::unique_ptr<EvaluatedTables> evaluatedTables() {
  auto tables = std::make_unique<EvaluatedTables>();
  evaluateTables(*tables);
  return tables;
}

#endif  // FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
