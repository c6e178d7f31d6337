#include "app/real_text.h"

#include <charconv>
#include <system_error>

char* formatReal(double value, char* first) {
  const std::to_chars_result result =
      std::to_chars(first, first + kMaxRealTextLength, value, std::chars_format::general, 6);
  // Six significant digits always fit; should they not, the text is empty
  // rather than cut in the middle.
  return result.ec == std::errc() ? result.ptr : first;
}
