#ifndef FUZZYBRAKE_APP_REAL_TEXT_H_
#define FUZZYBRAKE_APP_REAL_TEXT_H_

#include "fuzzy/rule_base.h"

// Room for the longest text formatReal gives and the NUL that snprintf adds:
// sign, the significant digits, point, exponent ("-1.23457e-308" for six digits).
inline constexpr int kMaxRealTextLength = 1 + fuzzy::kSignificantDigits + 1 + 5 + 1;
static_assert(fuzzy::kSignificantDigits >= 1 && fuzzy::kSignificantDigits <= 17,
              "a double has at most 17 significant decimal digits worth writing");

// Writes `value` in general notation with the rule base's significant digits,
// as printf's %g gives it (40, 0.5, 0.666667, 1e+06), from `first`, which has
// room for kMaxRealTextLength characters, and gives the end of the text.
char* formatReal(double value, char* first);

// The two ways to that text, which give the same bytes (the tests compare
// them): the standard library's to_chars where it has one for doubles, and
// snprintf's %.*g, which the C standard defines to round and trim the same
// way, for toolchains without it (the WebAssembly build of the page).
char* formatRealByToChars(double value, char* first);
char* formatRealBySnprintf(double value, char* first);

#endif  // FUZZYBRAKE_APP_REAL_TEXT_H_
