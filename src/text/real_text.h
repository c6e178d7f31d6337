#ifndef FUZZYBRAKE_TEXT_REAL_TEXT_H_
#define FUZZYBRAKE_TEXT_REAL_TEXT_H_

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

// Writes `value` with `digits` significant digits, 1 to 17, in general
// notation as printf's %.*g gives it, from `first`, which has room for
// kMaxExactRealTextLength characters, and gives the end of the text: for the
// texts that take other digits than the rule base's (the plotting tool's
// %.12g).
char* formatRealWithDigits(double value, int digits, char* first);

// Room for the longest shortest round-trip text and its NUL:
// "-2.2250738585072014e-308".
inline constexpr int kMaxExactRealTextLength = 1 + 17 + 1 + 5 + 1;

// Writes `value` in general notation with the fewest significant digits that
// read back to the same double, whole numbers below 1e17 written out (0.1,
// 12.3456789, 1000000, 1e+20, 1e-05), from
// `first`, which has room for kMaxExactRealTextLength characters, and gives
// the end of the text: for numbers another tool reads as they are, the sets'
// corners in the FIS file. `value` is finite.
char* formatRealExactly(double value, char* first);

// Its two ways, as above: to_chars and snprintf's %.*g, each tried with one
// significant digit, then two, up to 17, until strtod reads the same double
// back (to_chars's own shortest form may choose another notation).
char* formatRealExactlyByToChars(double value, char* first);
char* formatRealExactlyBySnprintf(double value, char* first);

#endif  // FUZZYBRAKE_TEXT_REAL_TEXT_H_
