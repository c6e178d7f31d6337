#ifndef FUZZYBRAKE_APP_LINE_BUFFER_H_
#define FUZZYBRAKE_APP_LINE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/platform.h"
#include "app/real_text.h"

// The two ways a line of output is built, each ending with the platform's
// line end: a console or diagnostic line assembled piece by piece, and the
// column files' lines of one number each, taken from a cache.

// One output line assembled in place, so that it leaves in a single write.
// Text past the capacity is cut off rather than overrun, always leaving room
// for the line end.
class LineBuffer {
 public:
  void append(std::string_view text) {
    const std::size_t room = kTextCapacity - size_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(bytes_ + size_, text.data(), count);
    size_ += count;
  }

  // A real number in general notation with the rule base's significant digits: 40, 0.5, 0.666667.
  void appendReal(double value) {
    char text[kMaxRealTextLength];
    append(std::string_view(text, static_cast<std::size_t>(formatReal(value, text) - text)));
  }

  void endLine() {
    std::memcpy(bytes_ + size_, platform::kLineEnd.data(), platform::kLineEnd.size());
    size_ += platform::kLineEnd.size();
  }

  const char* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kCapacity = 256;
  static constexpr std::size_t kTextCapacity = kCapacity - platform::kLineEnd.size();

  char bytes_[kCapacity] = {};
  std::size_t size_ = 0;
};

// Lines of one real each, remembered by the value's bit pattern: the column
// files hold 49368 numbers but fewer than a hundred distinct ones, and
// formatting would be most of the work of writing them.
class RealLineCache {
 public:
  std::string_view lineOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Fibonacci hashing spreads the few distinct patterns over the slots.
    Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
    if (entry.length == 0 || entry.bits != bits) {
      entry.bits = bits;
      char* end = formatReal(value, entry.line);
      std::memcpy(end, platform::kLineEnd.data(), platform::kLineEnd.size());
      end += platform::kLineEnd.size();
      entry.length = static_cast<std::uint8_t>(end - entry.line);
    }
    return {entry.line, entry.length};
  }

 private:
  struct Entry {
    std::uint64_t bits = 0;
    std::uint8_t length = 0;  // 0: empty, since no line is empty
    char line[kMaxRealTextLength + platform::kLineEnd.size()] = {};
  };
  static constexpr int kSlotBits = 8;

  Entry entries_[1 << kSlotBits];
};

#endif  // FUZZYBRAKE_APP_LINE_BUFFER_H_
