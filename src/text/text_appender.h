#ifndef FUZZYBRAKE_TEXT_TEXT_APPENDER_H_
#define FUZZYBRAKE_TEXT_TEXT_APPENDER_H_

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The FIS reader's messages and the FIS writer's text are both written into
// buffers of fixed size, numbers in the fewest digits that read back.

// Appends to a buffer of fixed size, NUL-ended, and remembers when something did not fit.
class TextAppender {
 public:
  TextAppender(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  TextAppender& append(const char* text, std::size_t length) {
    if (length > capacity_ - size_) {
      overflowed_ = true;
      return *this;
    }
    std::memcpy(out_ + size_, text, length);
    size_ += length;
    return *this;
  }
  TextAppender& operator<<(const char* text) { return append(text, std::strlen(text)); }
  TextAppender& operator<<(double value);
  TextAppender& operator<<(int value);

  bool overflowed() const { return overflowed_; }
  std::size_t size() const { return size_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

// Writes `value` as printf's %.*g does with `digits` significant digits; gives the length.
inline constexpr int kShortestTextCapacity = 32;
inline int formatGeneral(double value, int digits, char (&text)[kShortestTextCapacity]) {
  const int length = std::snprintf(text, sizeof text, "%.*g", digits, value);
  return length > 0 && length < kShortestTextCapacity ? length : 0;
}

// The fewest significant digits that read back as `value` (every double
// has them by 17), with no exponent where the digits before the point fit.
inline int formatShortest(double value, char (&text)[kShortestTextCapacity]) {
  int digits = 1;
  for (; digits < 17; ++digits) {
    if (formatGeneral(value, digits, text) > 0 && std::strtod(text, nullptr) == value) break;
  }
  int length = formatGeneral(value, digits, text);
  const char* exponent = std::strchr(text, 'e');
  if (exponent == nullptr) return length;
  const long power = std::strtol(exponent + 1, nullptr, 10);
  if (power >= digits && power < 17)
    length = formatGeneral(value, static_cast<int>(power) + 1, text);
  return length;
}

inline TextAppender& TextAppender::operator<<(double value) {
  char text[kShortestTextCapacity];
  const int length = formatShortest(value, text);
  return append(text, length);
}

inline TextAppender& TextAppender::operator<<(int value) {
  char text[kShortestTextCapacity];
  const int length = formatGeneral(value, 10, text);
  return append(text, length);
}

#endif  // FUZZYBRAKE_TEXT_TEXT_APPENDER_H_
