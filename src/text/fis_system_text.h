#ifndef FUZZYBRAKE_TEXT_FIS_SYSTEM_TEXT_H_
#define FUZZYBRAKE_TEXT_FIS_SYSTEM_TEXT_H_

// The FIS file of any rule base of the field's model (fuzzy/fuzzy_system.h),
// in both tools' forms: Octave's (spaces about '=' and ':', comments after
// '#' or '%', integer indices) and fuzzylite's (three decimals, hedges in
// the indices' fractions, `function` outputs, hybrid and Tsukamoto kinds);
// lines ended by LF, CRLF or CR.

#include <string>
#include <vector>

#include "fuzzy/fuzzy_system.h"

// One reason a file is refused, with the line (from 1) it is on; 0 for the
// file as a whole.
struct FisObstacle {
  int line;
  std::string reason;
};

// Reads `text`. Returns every obstacle found; none when `system` holds the
// file's rule base.
std::vector<FisObstacle> readFisSystem(const std::string& text, fuzzy::FuzzySystem& system);

// The rule base as a FIS file that readFisSystem reads back the same, every
// number in its shortest exact text (a formula's with no signed exponent),
// and that fuzzylite and Octave read as the same rule base unless
// fuzzyliteRefusals() and octaveRefusals() name why not.
std::string writeFisSystem(const fuzzy::FuzzySystem& system);

// The formula of output `output`'s function set `set` as writeFisSystem
// writes it; "" for a set that is no function.
std::string setFormulaText(const fuzzy::FuzzySystem& system, std::size_t output, std::size_t set);

// Why Octave's toolkit will not read the rule base, one reason a line.
std::vector<std::string> octaveRefusals(const fuzzy::FuzzySystem& system);
// Why fuzzylite will not, likewise.
std::vector<std::string> fuzzyliteRefusals(const fuzzy::FuzzySystem& system);

#endif  // FUZZYBRAKE_TEXT_FIS_SYSTEM_TEXT_H_
