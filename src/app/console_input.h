#ifndef FUZZYBRAKE_APP_CONSOLE_INPUT_H_
#define FUZZYBRAKE_APP_CONSOLE_INPUT_H_

#include <cstddef>
#include <string_view>

// The number reader of the console. It reads the bytes of standard input by
// hand rather than through `std::cin >>` for three reasons: a token or a
// pause word of any length takes a fixed amount of memory; each way a read
// can fail has a status of its own, which the diagnostics name; and a long
// token is rounded correctly to its nearest double on every platform, where
// some C runtimes' conversions are not.

// Standard input as the dialogue sees it: a byte stream read item by item,
// which once failed or ended takes nothing for the rest of the run.
struct InputStream {
  static constexpr std::size_t kBufferSize = 4096;

  // The buffer is left unset: each refill writes the bytes it then reads.
  // cppcheck-suppress uninitMemberVar
  InputStream() = default;
  // `next` and `end` point into `buffer`: a copy would read the original's bytes.
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // The bytes at hand that no read has taken yet.
  std::string_view unreadBytes() const {
    return {reinterpret_cast<const char*>(next), static_cast<std::size_t>(end - next)};
  }

  int fd = -1;  // descriptor to refill from; -1 when all bytes are in memory
  const unsigned char* next = nullptr;  // first byte not yet taken
  const unsigned char* end = nullptr;   // end of the bytes at hand
  bool sourceEnded = false;             // the descriptor reported its end: never read it again
  int readError = 0;                    // errno of the read that ended the source, 0 for a real end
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
  ReadError,   // the input could not be read (see `readError`); the value is unchanged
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
