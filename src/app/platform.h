#ifndef FUZZYBRAKE_APP_PLATFORM_H_
#define FUZZYBRAKE_APP_PLATFORM_H_

#include <cstddef>
#include <cstdint>

#include "text/line_end.h"

// Everything that differs between the Windows console and POSIX systems: the
// stored form of a line end (text/line_end.h) and the raw descriptor calls,
// whose failures come back as errno values.
namespace platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Makes the three standard descriptors safe to use. One that is closed gets a
// placeholder on which writes fail, so that no column file takes its number
// and the console's output cannot end up in a file; a write to a pipe without
// a reader, or past a file-size limit, fails instead of ending the process.
void prepareStandardStreams();

// Opens `name` for writing from empty, creating it, without waiting: a FIFO
// that no one reads fails at once. Gives a descriptor, or -1 with errno set.
int createFile(const char* name);

// Writes all `size` bytes. Gives 0, or the errno of the failure; how much of
// the data reached the file before it is not known.
int writeAll(int fd, const char* data, std::size_t size);

// Cuts the file open on `fd` to `length` bytes. Gives 0, or the errno of the failure.
int cutFile(int fd, std::uint64_t length);

// Reads up to `capacity` bytes, waiting for them on a descriptor that does
// not block. Gives the count, 0 at the end of input, or -1 with errno set.
long readSome(int fd, unsigned char* buffer, std::size_t capacity);

// Closes `fd`. Gives 0, or the errno of the failure.
int closeFile(int fd);

// The system's text for an errno value.
const char* errorText(int error);

}  // namespace platform

#endif  // FUZZYBRAKE_APP_PLATFORM_H_
