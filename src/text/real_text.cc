#include "text/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// The text of `value` that `write(digits, first)` gives (its end, or `first`
// where it fails) with the fewest significant digits, from 1 to 17, that
// strtod reads back to the same double (17 always do), and, from 1 up to
// 1e17, with enough to write the number out: 40, not 4e+01.
template <typename Write>
char* withFewestDigitsThatReadBack(double value, char* first, Write write) {
  const bool exponentAllowed = !(std::fabs(value) >= 1 && std::fabs(value) < 1e17);
  for (int digits = 1; digits <= 17; ++digits) {
    char* const end = write(digits, first);
    if (end == first) return first;
    *end = '\0';
    if (digits == 17) return end;
    if ((exponentAllowed || std::strchr(first, 'e') == nullptr) &&
        std::strtod(first, nullptr) == value)
      return end;
  }
  return first;
}

// `value` with `digits` significant digits in general notation, in at most
// `room` characters from `first`; gives the end, or `first` where it does
// not fit (never a text cut in the middle). snprintf's room counts its NUL.
char* writeBySnprintf(double value, int digits, char* first, int room) {
  const int length = std::snprintf(first, static_cast<std::size_t>(room), "%.*g", digits, value);
  return length > 0 && length < room ? first + length : first;
}

}  // namespace

// libstdc++ and MSVC's library announce to_chars for doubles with this
// macro; older libc++ builds have it for integers only and do not.
#if defined(__cpp_lib_to_chars)
namespace {

char* writeByToChars(double value, int digits, char* first, int room) {
  const std::to_chars_result result =
      std::to_chars(first, first + room, value, std::chars_format::general, digits);
  return result.ec == std::errc() ? result.ptr : first;
}

}  // namespace

char* formatRealByToChars(double value, char* first) {
  return writeByToChars(value, fuzzy::kSignificantDigits, first, kMaxRealTextLength);
}

// Room is left for the NUL that strtod needs.
char* formatRealExactlyByToChars(double value, char* first) {
  return withFewestDigitsThatReadBack(value, first, [value](int digits, char* at) {
    return writeByToChars(value, digits, at, kMaxExactRealTextLength - 1);
  });
}
#endif

char* formatRealBySnprintf(double value, char* first) {
  return writeBySnprintf(value, fuzzy::kSignificantDigits, first, kMaxRealTextLength);
}

char* formatRealWithDigits(double value, int digits, char* first) {
  if (digits < 1 || digits > 17) return first;
  return writeBySnprintf(value, digits, first, kMaxExactRealTextLength);
}

char* formatReal(double value, char* first) {
#if defined(__cpp_lib_to_chars)
  return formatRealByToChars(value, first);
#else
  return formatRealBySnprintf(value, first);
#endif
}

char* formatRealExactlyBySnprintf(double value, char* first) {
  return withFewestDigitsThatReadBack(value, first, [value](int digits, char* at) {
    return writeBySnprintf(value, digits, at, kMaxExactRealTextLength);
  });
}

char* formatRealExactly(double value, char* first) {
#if defined(__cpp_lib_to_chars)
  return formatRealExactlyByToChars(value, first);
#else
  return formatRealExactlyBySnprintf(value, first);
#endif
}
