#ifndef FUZZYBRAKE_APP_DIALOGUE_H_
#define FUZZYBRAKE_APP_DIALOGUE_H_

#include "app/console_input.h"
#include "app/line_buffer.h"
#include "app/line_output.h"
#include "fuzzy/rule_base.h"

// The console: standard input read item by item, and the output that carries
// the prompts and the result line.
struct Console {
  InputStream input;
  LineOutput output;
};

// A console over standard input and standard output.
void openConsole(Console& console);

// The point typed at the three prompts.
struct TypedQuery {
  double speed = 0;
  double distance = 0;
  double brake = 0;
  bool complete = false;  // all three were read as numbers
};

// The prompt for `variable`, made from its name and grid: its first samples,
// then its last, in the program's own number text ("Write speed (0, 4, 8 ... 40)").
void appendPrompt(LineBuffer& line, const fuzzy::FuzzyVariable& variable);

// Writes each prompt and reads its number. The first value that cannot be
// read is reported, and the later prompts are still written. A query that is
// not complete is never answered and, being reported, fails the run.
TypedQuery askForQuery(Console& console, Reporter& reporter);

// The index of the grid point whose coordinates equal the integer parts of
// the typed values, or -1 when there is none. A value whose integer part lies
// outside the 32-bit range matches nothing.
int findQueriedPoint(const fuzzy::RuleTable& rule1Table, const TypedQuery& query);

// Writes "Total_Mui = <value>" for the queried point, when the query was read
// in full and matches a grid point.
void answerQuery(Console& console, const TypedQuery& query, const fuzzy::RuleTable& rule1Table,
                 const fuzzy::TotalMuiColumn& totalMui, Reporter& reporter);

// Waits for one word and discards it.
void pauseForWord(Console& console);

#endif  // FUZZYBRAKE_APP_DIALOGUE_H_
