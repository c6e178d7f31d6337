// fuzzybrake: evaluates a two-rule fuzzy braking relation on its sample grid,
// answers one point query typed at the console and leaves the evaluation
// behind as eight one-column text files.

#include <memory>
#include <new>

#include "app/column_files.h"
#include "app/diagnostics.h"
#include "app/dialogue.h"
#include "app/platform.h"
#include "fuzzy/rule_base.h"

namespace {

// Everything the rule base computes in one run, each table one block.
struct RunTables {
  std::unique_ptr<fuzzy::RuleTable> rule1;
  std::unique_ptr<fuzzy::RuleTable> rule2;
  std::unique_ptr<fuzzy::TotalMuiColumn> totalMui;
};

// Obtains the three tables at their full size, in order. Gives false when the
// storage cannot be had.
bool obtainTables(RunTables& tables) {
  tables.rule1.reset(new (std::nothrow) fuzzy::RuleTable);
  if (!tables.rule1) return false;
  tables.rule2.reset(new (std::nothrow) fuzzy::RuleTable);
  if (!tables.rule2) return false;
  tables.totalMui.reset(new (std::nothrow) fuzzy::TotalMuiColumn);
  return tables.totalMui != nullptr;
}

void reportNoStorage() {
  Diagnostic diagnostic;
  diagnostic.action = "cannot obtain storage for";
  diagnostic.object = "the rule tables";
  diagnostic.reason = "out of memory";
  report(platform::kStandardError, diagnostic);
}

}  // namespace

int main() {
  platform::prepareStandardStreams();

  RunTables tables;
  if (!obtainTables(tables)) {
    reportNoStorage();
    return kExitFailure;
  }
  fuzzy::RuleTable& rule1Table = *tables.rule1;
  fuzzy::RuleTable& rule2Table = *tables.rule2;
  fuzzy::TotalMuiColumn& totalMui = *tables.totalMui;

  ColumnFiles columnFiles = createColumnFiles();

  fuzzy::fillSampleGrid(rule1Table);
  fuzzy::fillSampleGrid(rule2Table);
  fuzzy::evaluateRule(fuzzy::Rule1, rule1Table);
  fuzzy::evaluateRule(fuzzy::Rule2, rule2Table);

  Console console;
  openConsole(console);
  const TypedQuery query = askForQuery(console);
  fuzzy::aggregateRules(rule1Table, rule2Table, totalMui);
  answerQuery(console, query, rule1Table, totalMui);
  pauseForWord(console);

  writeColumnFiles(columnFiles, rule1Table, totalMui);
  closeColumnFiles(columnFiles);

  const bool sound = query.complete && !console.output.failed && allColumnFilesWritten(columnFiles);
  return sound ? kExitSuccess : kExitFailure;
}
