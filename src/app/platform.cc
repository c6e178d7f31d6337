#include "app/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#endif

namespace platform {

#ifdef _WIN32

void prepareStandardStreams() {
  // Binary output: the line ends written are already the console's own, and
  // text mode would turn each CR LF into CR CR LF. Standard input keeps text
  // mode, where Ctrl+Z ends the input as in every console program.
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
}

int createFile(const char* name) {
  return _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// The errno of a failed WriteFile, after the system's last error, as the C
// runtime would say it where it says anything specific.
static int writeError(DWORD lastError) {
  switch (lastError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      return EBADF;
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

// WriteFile itself rather than the runtime's _write, which gives -1 after a
// write that only partly fitted, losing both the count of bytes that reached
// the file and the reason ("Invalid argument" for a full disk). Every
// descriptor written is in binary mode, where _write adds nothing else.
static long writeSome(int fd, const char* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  constexpr std::size_t kLargestWrite = 1u << 30;
  DWORD written = 0;
  const BOOL done =
      WriteFile(handle, data, static_cast<DWORD>(std::min(size, kLargestWrite)), &written, nullptr);
  // A part that went before a failure counts; the next write tells why.
  if (done || written > 0) return static_cast<long>(written);
  errno = writeError(GetLastError());
  return -1;
}

long readSome(int fd, unsigned char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(capacity));
}

int cutFile(int fd, std::uint64_t length) { return _chsize_s(fd, static_cast<long long>(length)); }

int closeFile(int fd) { return _close(fd) == 0 ? 0 : errno; }

#else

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

static long writeSome(int fd, const char* data, std::size_t size) {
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

#endif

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
