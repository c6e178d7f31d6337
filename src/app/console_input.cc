#include "app/console_input.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "app/platform.h"

namespace {

constexpr int kEndOfInput = -1;

// Enough significant digits to round any decimal number correctly to a
// double: a value halfway between two doubles has at most 767 of them.
constexpr int kMaxSignificantDigits = 800;

bool refill(InputStream& in) {
  if (in.fd < 0 || in.sourceEnded) return false;
  const long count = platform::readSome(in.fd, in.buffer, InputStream::kBufferSize);
  if (count <= 0) {
    // An error ends the input as its end would, but keeps its cause.
    in.sourceEnded = true;
    if (count < 0) in.readError = errno;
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

// Decimal exponents are counted exactly up to this magnitude, which no count
// of digits on any disk comes near, and saturate beyond it; the sum of two
// saturated counts still fits in 64 bits.
constexpr std::int64_t kExponentSaturation = std::int64_t{1} << 61;

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
  const std::int64_t sum = a + b;  // both within the saturation: no overflow
  if (sum > kExponentSaturation) return kExponentSaturation;
  if (sum < -kExponentSaturation) return -kExponentSaturation;
  return sum;
}

// Beyond these exponents 0.<digits> x 10^exponent overflows or underflows
// every double, whatever its digits; between them the conversion decides.
constexpr std::int64_t kLargestDecimalExponent = 310;
constexpr std::int64_t kSmallestDecimalExponent = -330;

// A decimal number gathered digit by digit in bounded space, as
// 0.<digits> x 10^exponent, with leading zeros dropped.
class DecimalNumber {
 public:
  void setNegative() { negative_ = true; }

  void addIntegerDigit(int c) {
    if (digitCount_ == 0 && c == '0') return;
    addSignificantDigit(c);
    exponent_ = saturatingSum(exponent_, 1);
  }

  void addFractionDigit(int c) {
    if (digitCount_ == 0 && c == '0') {
      exponent_ = saturatingSum(exponent_, -1);
      return;
    }
    addSignificantDigit(c);
  }

  void addToExponent(std::int64_t power) { exponent_ = saturatingSum(exponent_, power); }

  // The nearest double; `overflow` tells whether the number is too large for one.
  double toDouble(bool& overflow) const {
    overflow = false;
    const double zero = negative_ ? -0.0 : 0.0;
    if (digitCount_ == 0 || exponent_ < kSmallestDecimalExponent) return zero;
    if (exponent_ > kLargestDecimalExponent) return largest(overflow);
    char text[kMaxSignificantDigits + 32];
    char* end = text;
    *end++ = '0';
    *end++ = '.';
    for (int i = 0; i < digitCount_; ++i) *end++ = digits_[i];
    // A nonzero digit beyond those kept can only break a tie between two
    // doubles, and one more nonzero digit breaks it the same way.
    if (droppedNonzero_) *end++ = '1';
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent_).ptr;
    // The conversion is the standard library's own, correctly rounded on every
    // platform, where some C runtimes' strtod is not.
    double magnitude = 0;
    const std::from_chars_result result = std::from_chars(text, end, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
      // 0.<digits> x 10^exponent is at least 1 when the exponent is positive
      // and below 1 otherwise: out of range means overflow or underflow.
      return exponent_ > 0 ? largest(overflow) : zero;
    }
    return negative_ ? -magnitude : magnitude;
  }

 private:
  void addSignificantDigit(int c) {
    if (digitCount_ < kMaxSignificantDigits) {
      digits_[digitCount_++] = static_cast<char>(c);
    } else if (c != '0') {
      droppedNonzero_ = true;
    }
  }

  double largest(bool& overflow) const {
    overflow = true;
    return negative_ ? -DBL_MAX : DBL_MAX;
  }

  bool negative_ = false;
  bool droppedNonzero_ = false;
  int digitCount_ = 0;
  std::int64_t exponent_ = 0;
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
  std::int64_t power = 0;
  while (isDigit(c)) {
    power = power <= kExponentSaturation / 10
                ? std::min<std::int64_t>(power * 10 + (c - '0'), kExponentSaturation)
                : kExponentSaturation;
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
  in.readError = 0;
  in.failed = false;
}

void openInputStream(InputStream& in, const unsigned char* bytes, std::size_t size) {
  in.fd = -1;
  in.next = bytes;
  in.end = bytes + size;
  in.sourceEnded = true;
  in.readError = 0;
  in.failed = false;
}

ReadStatus readNumber(InputStream& in, double& value) {
  if (in.failed) return ReadStatus::Skipped;
  if (!skipWhitespace(in)) {
    return fail(in, in.readError != 0 ? ReadStatus::ReadError : ReadStatus::NoInput);
  }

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
