#ifndef FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
#define FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_

#include <memory>

#include "fuzzy/rule_base.h"

// The program's rule base evaluated, on the heap: its tables take about 700 KB.
inline std::unique_ptr<fuzzy::RuleBaseTables> evaluatedTables() {
  auto tables = std::make_unique<fuzzy::RuleBaseTables>();
  fuzzy::evaluateRuleBase(*tables);
  return tables;
}

#endif  // FUZZYBRAKE_TESTS_SUPPORT_EVALUATED_TABLES_H_
