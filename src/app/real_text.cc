#include "app/real_text.h"

#include <charconv>
#include <cstdio>
#include <system_error>

// libstdc++ and MSVC's library announce to_chars for doubles with this
// macro; older libc++ builds have it for integers only and do not.
#if defined(__cpp_lib_to_chars)
char* formatRealByToChars(double value, char* first) {
  const std::to_chars_result result =
      std::to_chars(first, first + kMaxRealTextLength, value, std::chars_format::general,
                    fuzzy::kSignificantDigits);
  // The digits always fit; should they not, the text is empty rather than
  // cut in the middle.
  return result.ec == std::errc() ? result.ptr : first;
}
#endif

char* formatRealBySnprintf(double value, char* first) {
  const int length =
      std::snprintf(first, kMaxRealTextLength, "%.*g", fuzzy::kSignificantDigits, value);
  return length > 0 && length < kMaxRealTextLength ? first + length : first;
}

char* formatReal(double value, char* first) {
#if defined(__cpp_lib_to_chars)
  return formatRealByToChars(value, first);
#else
  return formatRealBySnprintf(value, first);
#endif
}
