#include "app/real_text.h"

#include <charconv>
#include <cstring>

char* formatReal(double value, char* first) {
  // Shortest general form, as printf's %g would give it.
  const std::to_chars_result result =
      std::to_chars(first, first + kMaxRealTextLength, value, std::chars_format::general, 6);
  return result.ptr;
}

std::string_view RealLineCache::lineOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Fibonacci hashing spreads the few distinct patterns over the slots.
  Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15u) >> 56];
  if (entry.length == 0 || entry.bits != bits) {
    entry.bits = bits;
    char* end = formatReal(value, entry.line);
    std::memcpy(end, platform::kLineEnd.data(), platform::kLineEnd.size());
    end += platform::kLineEnd.size();
    entry.length = static_cast<std::uint8_t>(end - entry.line);
  }
  return {entry.line, entry.length};
}
