// fuzzybrake: evaluates a two-rule fuzzy braking relation on its sample grid,
// answers one point query typed at the console and leaves the evaluation
// behind as eight one-column text files.

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "app/column_files.h"
#include "app/diagnostics.h"
#include "app/dialogue.h"
#include "app/exit_status.h"
#include "app/platform.h"
#include "fuzzy/rule_base.h"

namespace {

struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};

// A table in a block of its own from std::malloc.
template <typename Table>
using TableBlock = std::unique_ptr<Table, FreeBlock>;

// A table's block, or null when the storage cannot be had. Not operator new,
// even the nothrow one: inside, it goes through the C++ runtime's exception
// machinery, which itself needs memory and ends the process when it has none.
template <typename Table>
TableBlock<Table> obtainTable() {
  static_assert(
      std::is_trivially_default_constructible_v<Table> && std::is_trivially_destructible_v<Table>,
      "a table is plain data, filled before it is read");
  void* block = std::malloc(sizeof(Table));
  return TableBlock<Table>(block != nullptr ? new (block) Table : nullptr);
}

// Everything the rule base computes in one run, each table one block.
struct RunTables {
  TableBlock<fuzzy::RuleTable> rule1;
  TableBlock<fuzzy::RuleTable> rule2;
  TableBlock<fuzzy::TotalMuiColumn> totalMui;
};

// Obtains the three tables at their full size, in order. Gives false when the
// storage cannot be had.
bool obtainTables(RunTables& tables) {
  tables.rule1 = obtainTable<fuzzy::RuleTable>();
  if (!tables.rule1) return false;
  tables.rule2 = obtainTable<fuzzy::RuleTable>();
  if (!tables.rule2) return false;
  tables.totalMui = obtainTable<fuzzy::TotalMuiColumn>();
  return tables.totalMui != nullptr;
}

void reportNoStorage(Reporter& reporter) {
  Diagnostic diagnostic;
  diagnostic.action = "cannot obtain storage for";
  diagnostic.object = "the rule tables";
  diagnostic.reason = "out of memory";
  report(reporter, diagnostic);
}

}  // namespace

int main() {
  platform::prepareStandardStreams();

  Reporter reporter;
  RunTables tables;
  if (!obtainTables(tables)) {
    reportNoStorage(reporter);
    return kExitFailure;
  }
  fuzzy::RuleTable& rule1Table = *tables.rule1;
  fuzzy::RuleTable& rule2Table = *tables.rule2;
  fuzzy::TotalMuiColumn& totalMui = *tables.totalMui;

  ColumnFiles columnFiles = createColumnFiles(reporter);

  fuzzy::fillSampleGrid(rule1Table);
  fuzzy::fillSampleGrid(rule2Table);
  fuzzy::evaluateRule(fuzzy::Rule1, rule1Table);
  fuzzy::evaluateRule(fuzzy::Rule2, rule2Table);

  Console console;
  openConsole(console);
  const TypedQuery query = askForQuery(console, reporter);
  fuzzy::aggregateRules(rule1Table, rule2Table, totalMui);
  answerQuery(console, query, rule1Table, totalMui, reporter);
  pauseForWord(console);

  writeColumnFiles(columnFiles, rule1Table, totalMui, reporter);
  closeColumnFiles(columnFiles, reporter);

  // An unread query, a failed prompt and a failed file are each reported.
  return reporter.count == 0 ? kExitSuccess : kExitFailure;
}
