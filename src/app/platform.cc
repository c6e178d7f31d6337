// What the platforms share: whole writes over each one's partial writes.
#include "app/platform.h"

#include <cerrno>
#include <cstring>

#include "app/platform_write.h"

namespace platform {

int writeAll(int fd, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const long count = writeSome(fd, data + written, size - written);
    if (count < 0) return errno;
    if (count == 0) return EIO;  // no progress: never spin on it
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

const char* errorText(int error) { return std::strerror(error); }

}  // namespace platform
