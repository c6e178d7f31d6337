#ifndef FUZZYBRAKE_APP_LINE_BUFFER_H_
#define FUZZYBRAKE_APP_LINE_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "app/platform.h"
#include "app/real_text.h"

// One output line assembled in place, so that it leaves in a single write.
// Text past the capacity is cut off rather than overrun.
class LineBuffer {
 public:
  void append(std::string_view text) {
    const std::size_t room = kCapacity - size_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(bytes_ + size_, text.data(), count);
    size_ += count;
  }

  // A real number in general notation with six significant digits: 40, 0.5, 0.666667.
  void appendReal(double value) {
    char text[kMaxRealTextLength];
    append(std::string_view(text, static_cast<std::size_t>(formatReal(value, text) - text)));
  }

  void endLine() { append(platform::kLineEnd); }

  const char* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kCapacity = 256;

  char bytes_[kCapacity] = {};
  std::size_t size_ = 0;
};

#endif  // FUZZYBRAKE_APP_LINE_BUFFER_H_
