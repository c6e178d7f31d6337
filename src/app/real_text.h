#ifndef FUZZYBRAKE_APP_REAL_TEXT_H_
#define FUZZYBRAKE_APP_REAL_TEXT_H_

// The longest text formatReal gives: sign, six digits, point, exponent
// ("-1.23457e-308" is 13 characters).
inline constexpr int kMaxRealTextLength = 16;

// Writes `value` in general notation with six significant digits, as printf's
// %g gives it (40, 0.5, 0.666667, 1e+06), from `first`, which has room for
// kMaxRealTextLength characters, and gives the end of the text.
char* formatReal(double value, char* first);

#endif  // FUZZYBRAKE_APP_REAL_TEXT_H_
