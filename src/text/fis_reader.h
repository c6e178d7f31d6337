#ifndef FUZZYBRAKE_TEXT_FIS_READER_H_
#define FUZZYBRAKE_TEXT_FIS_READER_H_

#include <cstddef>

#include "fuzzy/rule_base_model.h"

// The FIS text of a Mamdani rule base, as Octave's fuzzy-logic toolkit and
// MATLAB write it, read into the field's model (fis_writer.h writes it): two
// inputs and one output, triangular sets, AND or OR rules with weights, and
// the methods the model knows. Anything else is refused in one line.

// The most text that is read, and the most of one line.
inline constexpr std::size_t kMaxFisTextSize = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxFisLineLength = 1024;

// Room for the one line that says why a text was refused, and its NUL.
inline constexpr std::size_t kFisMessageCapacity = 160;

// What reading gave: `ok`, or the line it stopped at (from 1; 0 where the
// text as a whole is refused) and `message`, one line that names the line and
// what is not supported ("line 14: set shape 'gaussmf' is not supported,
// only 'trimf'").
struct FisReadResult {
  bool ok;
  int line;
  char message[kFisMessageCapacity];
};

// Reads `size` bytes of FIS text into `model`: each variable's grid spans
// its range with the default sample counts. A UTF-8 byte-order mark, CR LF
// line ends, blank lines and comments from '%' or '#' to the line's end are
// read past; spaces around '=', ':' and ',' are allowed. `model` is written
// only when the text is read whole.
FisReadResult readFisText(const char* text, std::size_t size, fuzzy::RuleBaseModel& model);

#endif  // FUZZYBRAKE_TEXT_FIS_READER_H_
