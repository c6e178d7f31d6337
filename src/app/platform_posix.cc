// The platform's calls on POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "app/platform.h"
#include "app/platform_write.h"

namespace platform {

void prepareStandardStreams() {
  // A reader that has gone away makes a write fail with EPIPE, and a write past
  // a file-size limit with EFBIG, to be reported like any other failed write,
  // instead of ending the run before the column files are written. Should
  // this fail, the default stays: nothing to report.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // Opened read-only, the placeholder refuses writes with EBADF, which is
      // what writing to the closed descriptor would have said.
      open("/dev/null", O_RDONLY);
    }
  }
}

int createFile(const char* name) {
  // Without O_NONBLOCK, a FIFO in the file's place would hold the run in
  // open() until some reader came; with it, a FIFO without a reader fails at
  // once (ENXIO), and any other file opens as usual. The writes then block
  // as on any file, so that none of them is cut short.
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

long writeSome(int fd, const char* data, std::size_t size) {
  long written;
  do {
    written = write(fd, data, size);
  } while (written < 0 && errno == EINTR);
  return written;
}

long readSome(int fd, unsigned char* buffer, std::size_t capacity) {
  for (;;) {
    const long count = read(fd, buffer, capacity);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    // A descriptor that does not block, inherited from the parent: wait for
    // input rather than take its absence for the end.
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
  }
}

int cutFile(int fd, std::uint64_t length) {
  return ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int closeFile(int fd) { return close(fd) == 0 ? 0 : errno; }

}  // namespace platform
