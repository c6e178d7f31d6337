// fuzzybrake: evaluates a fuzzy braking rule base on its sample grid,
// answers one point query typed at the console and leaves the evaluation
// behind as eight one-column text files.

#include <cstdlib>
#include <memory>
#include <new>

#include "app/column_files.h"
#include "app/diagnostics.h"
#include "app/dialogue.h"
#include "app/exit_status.h"
#include "app/platform.h"
#include "fuzzy/rule_base.h"

namespace {

// Everything a run holds that is too large for the stack: the tables, the
// console's input buffer and the column files' line cache. The program then
// needs only a few KiB of stack, so any stack limit under which the process
// starts at all lets the run complete.
struct RunStorage {
  fuzzy::RuleBaseTables tables;
  Console console;
  RealLineCache lineCache;
};

struct FreeStorage {
  void operator()(RunStorage* storage) const {
    storage->~RunStorage();
    std::free(storage);
  }
};

// The run's storage in one block from std::malloc, or null when it cannot be
// had. Not operator new, even the nothrow one: inside, it goes through the
// C++ runtime's exception machinery, which itself needs memory and ends the
// process when it has none. The tables are left unset: each is filled before
// it is read.
std::unique_ptr<RunStorage, FreeStorage> obtainRunStorage() {
  void* block = std::malloc(sizeof(RunStorage));
  return std::unique_ptr<RunStorage, FreeStorage>(block != nullptr ? new (block) RunStorage
                                                                   : nullptr);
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
  const auto storage = obtainRunStorage();
  if (!storage) {
    reportNoStorage(reporter);
    return kExitFailure;
  }
  fuzzy::RuleTable* ruleTables = storage->tables.ruleTables;
  // The console and the column files show the first rule's grades.
  const fuzzy::RuleTable& rule1Table = ruleTables[0];
  fuzzy::TotalMuiColumn& totalMui = storage->tables.totalMui;
  Console& console = storage->console;

  ColumnFiles columnFiles = createColumnFiles(reporter);

  fuzzy::evaluateRules(fuzzy::kRules, fuzzy::kRuleCount, ruleTables);

  openConsole(console);
  const TypedQuery query = askForQuery(console, reporter);
  fuzzy::aggregateRules(ruleTables, fuzzy::kRuleCount, totalMui);
  answerQuery(console, query, rule1Table, totalMui, reporter);
  pauseForWord(console);

  writeColumnFiles(columnFiles, storage->lineCache, rule1Table, totalMui, reporter);
  closeColumnFiles(columnFiles, reporter);

  // An unread query, a failed prompt and a failed file are each reported.
  return reporter.count == 0 ? kExitSuccess : kExitFailure;
}
