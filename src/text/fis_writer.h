#ifndef FUZZYBRAKE_TEXT_FIS_WRITER_H_
#define FUZZYBRAKE_TEXT_FIS_WRITER_H_

#include <cstddef>

#include "fuzzy/rule_base_model.h"

// The field's model as the FIS text that fis_reader.h reads.

// Writes `model` as FIS text to `out`, which has room for `capacity` bytes,
// and gives its length, or 0 when it does not fit. Numbers are written in
// the fewest digits that read back as the same double, so that reading the
// text gives the model again (with default grids). Probabilistic OR is
// written 'probor', as MATLAB and fuzzylite name it.
std::size_t writeModelFisText(const fuzzy::RuleBaseModel& model, char* out, std::size_t capacity);

#endif  // FUZZYBRAKE_TEXT_FIS_WRITER_H_
