#include "app/console_input.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdlib>

#include "app/platform.h"

namespace {

constexpr int kEndOfInput = -1;

// Enough significant digits to round any decimal number correctly to a
// double: a value halfway between two doubles has at most 767 of them.
constexpr int kMaxSignificantDigits = 800;

// Exponents are clamped well beyond where every double overflows or underflows,
// so that an absurdly long exponent cannot overflow the counter.
constexpr long kExponentLimit = 100000000;

bool refill(InputStream& in) {
  if (in.fd < 0 || in.sourceEnded) return false;
  const long count = platform::readSome(in.fd, in.buffer, InputStream::kBufferSize);
  if (count <= 0) {
    // A read error ends the input as the end of a file would.
    in.sourceEnded = true;
    return false;
  }
  in.next = in.buffer;
  in.end = in.buffer + count;
  return true;
}

int peekByte(InputStream& in) {
  if (in.next == in.end && !refill(in)) return kEndOfInput;
  return *in.next;
}

void takeByte(InputStream& in) { ++in.next; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Gives false when the input ends before anything else.
bool skipWhitespace(InputStream& in) {
  for (;;) {
    const int c = peekByte(in);
    if (c == kEndOfInput) return false;
    if (!isInputSpace(c)) return true;
    takeByte(in);
  }
}

// A decimal number gathered digit by digit in bounded space, as
// 0.<digits> x 10^exponent, with leading zeros dropped.
class DecimalNumber {
 public:
  void setNegative() { negative_ = true; }

  void addIntegerDigit(int c) {
    if (digitCount_ == 0 && c == '0') return;
    addSignificantDigit(c);
    if (exponent_ < kExponentLimit) ++exponent_;
  }

  void addFractionDigit(int c) {
    if (digitCount_ == 0 && c == '0') {
      if (exponent_ > -kExponentLimit) --exponent_;
      return;
    }
    addSignificantDigit(c);
  }

  void addToExponent(long power) {
    exponent_ += power;
    if (exponent_ > kExponentLimit) exponent_ = kExponentLimit;
    if (exponent_ < -kExponentLimit) exponent_ = -kExponentLimit;
  }

  // The nearest double; `overflow` tells whether the number is too large for one.
  double toDouble(bool& overflow) const {
    overflow = false;
    if (digitCount_ == 0) return negative_ ? -0.0 : 0.0;
    char text[kMaxSignificantDigits + 32];
    int length = 0;
    if (negative_) text[length++] = '-';
    text[length++] = '0';
    text[length++] = '.';
    for (int i = 0; i < digitCount_; ++i) text[length++] = digits_[i];
    // A nonzero digit beyond those kept can only break a tie between two
    // doubles, and one more nonzero digit breaks it the same way.
    if (droppedNonzero_) text[length++] = '1';
    text[length++] = 'e';
    const std::to_chars_result exponentEnd =
        std::to_chars(text + length, text + sizeof text - 1, exponent_);
    *exponentEnd.ptr = '\0';
    errno = 0;
    const double value = std::strtod(text, nullptr);
    if (errno == ERANGE && (value > DBL_MAX || value < -DBL_MAX)) {
      overflow = true;
      return negative_ ? -DBL_MAX : DBL_MAX;
    }
    return value;
  }

 private:
  void addSignificantDigit(int c) {
    if (digitCount_ < kMaxSignificantDigits) {
      digits_[digitCount_++] = static_cast<char>(c);
    } else if (c != '0') {
      droppedNonzero_ = true;
    }
  }

  bool negative_ = false;
  bool droppedNonzero_ = false;
  int digitCount_ = 0;
  long exponent_ = 0;
  char digits_[kMaxSignificantDigits] = {};
};

// Takes the optional signed exponent after its letter. Gives false when no
// digit follows.
bool readExponent(InputStream& in, DecimalNumber& number) {
  bool negative = false;
  int c = peekByte(in);
  if (c == '+' || c == '-') {
    negative = c == '-';
    takeByte(in);
    c = peekByte(in);
  }
  if (!isDigit(c)) return false;
  long power = 0;
  while (isDigit(c)) {
    if (power < kExponentLimit) power = power * 10 + (c - '0');
    takeByte(in);
    c = peekByte(in);
  }
  number.addToExponent(negative ? -power : power);
  return true;
}

ReadStatus fail(InputStream& in, ReadStatus status) {
  in.failed = true;
  return status;
}

}  // namespace

void openInputStream(InputStream& in, int fd) {
  in.fd = fd;
  in.next = in.end = in.buffer;
  in.sourceEnded = false;
  in.failed = false;
}

void openInputStream(InputStream& in, const unsigned char* bytes, std::size_t size) {
  in.fd = -1;
  in.next = bytes;
  in.end = bytes + size;
  in.sourceEnded = true;
  in.failed = false;
}

ReadStatus readNumber(InputStream& in, double& value) {
  if (in.failed) return ReadStatus::Skipped;
  if (!skipWhitespace(in)) return fail(in, ReadStatus::NoInput);

  DecimalNumber number;
  int c = peekByte(in);
  if (c == '+' || c == '-') {
    if (c == '-') number.setNegative();
    takeByte(in);
    c = peekByte(in);
  }
  bool sawDigit = false;
  bool sawPoint = false;
  for (;; c = peekByte(in)) {
    if (isDigit(c)) {
      sawPoint ? number.addFractionDigit(c) : number.addIntegerDigit(c);
      sawDigit = true;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
    takeByte(in);
  }
  bool complete = sawDigit;
  if (complete && (c == 'e' || c == 'E')) {
    takeByte(in);
    complete = readExponent(in, number);
  }
  if (!complete) {
    value = 0;
    return fail(in, ReadStatus::NotANumber);
  }
  bool overflow = false;
  value = number.toDouble(overflow);
  return overflow ? fail(in, ReadStatus::OutOfRange) : ReadStatus::Number;
}

void skipWord(InputStream& in) {
  if (in.failed || !skipWhitespace(in)) return;
  for (int c = peekByte(in); c != kEndOfInput && !isInputSpace(c); c = peekByte(in)) takeByte(in);
}
