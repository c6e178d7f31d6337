#ifndef FUZZYBRAKE_APP_PLATFORM_WRITE_H_
#define FUZZYBRAKE_APP_PLATFORM_WRITE_H_

#include <cstddef>

namespace platform {

// One write of at most `size` bytes, which each platform's file gives:
// the count written, or -1 with errno set. writeAll repeats it.
long writeSome(int fd, const char* data, std::size_t size);

}  // namespace platform

#endif  // FUZZYBRAKE_APP_PLATFORM_WRITE_H_
