#ifndef FUZZYBRAKE_APP_FIS_TEXT_H_
#define FUZZYBRAKE_APP_FIS_TEXT_H_

#include <cstddef>

#include "fuzzy/rule_base.h"

// A rule base as a FIS file, the text that Octave's fuzzy-logic toolkit,
// fuzzylite and MATLAB read: the variables with their ranges, each
// variable's sets (a set that several rules use written once; each named
// after its peak, 'near20', and 'near20_2' for a second set of that peak, so
// that every name is unique within its variable), the rules, and the methods
// of the program (min for AND, product implication, max aggregation). Every
// number is written so that it reads back to the same double.
//
// Writes the text to `out`, which has room for `capacity` bytes, and gives
// its length, or 0 when it does not fit.
std::size_t writeFisText(const fuzzy::FuzzyRule* rules, int count, char* out, std::size_t capacity);

#endif  // FUZZYBRAKE_APP_FIS_TEXT_H_
