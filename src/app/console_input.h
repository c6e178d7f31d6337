#ifndef FUZZYBRAKE_APP_CONSOLE_INPUT_H_
#define FUZZYBRAKE_APP_CONSOLE_INPUT_H_

#include <cstddef>

// Standard input as the dialogue sees it: a byte stream read item by item,
// which once failed or ended takes nothing for the rest of the run.
struct InputStream {
  static constexpr std::size_t kBufferSize = 4096;

  int fd = -1;  // descriptor to refill from; -1 when all bytes are in memory
  const unsigned char* next = nullptr;  // first byte not yet taken
  const unsigned char* end = nullptr;   // end of the bytes at hand
  bool sourceEnded = false;             // the descriptor reported its end: never read it again
  bool failed = false;                  // a read failed: every later read takes nothing
  unsigned char buffer[kBufferSize];    // bytes read from `fd`
};

// A stream that reads the descriptor `fd` as it goes.
void openInputStream(InputStream& in, int fd);

// A stream over `size` bytes held by the caller.
void openInputStream(InputStream& in, const unsigned char* bytes, std::size_t size);

// What a read of a number did.
enum class ReadStatus {
  Number,      // a complete number was taken
  NotANumber,  // nothing, or an incomplete number, was taken; the value became 0
  OutOfRange,  // too large in magnitude; the value became the largest finite real of its sign
  NoInput,     // the input ended before a number; the value is unchanged
  Skipped,     // the stream had already failed; nothing taken, the value is unchanged
};

// Skips whitespace and takes the longest prefix that can continue a number of
// the form [+-] digits [. digits] [(e|E) [+-] digits]. Any status but Number
// leaves the stream failed. A number that underflows is taken as its nearest
// double, 0 included.
ReadStatus readNumber(InputStream& in, double& value);

// Skips whitespace and then one word, without keeping it.
void skipWord(InputStream& in);

// The whitespace of the C locale; NUL and bytes above 127 are not whitespace.
constexpr bool isInputSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

#endif  // FUZZYBRAKE_APP_CONSOLE_INPUT_H_
