// The platform's calls on the Windows console, with the C runtime's descriptors.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "app/platform.h"
#include "app/platform_write.h"

namespace platform {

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

namespace {

// The errno of a failed WriteFile, after the system's last error, as the C
// runtime would say it where it says anything specific.
int writeError(DWORD lastError) {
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

}  // namespace

// WriteFile itself rather than the runtime's _write, which gives -1 after a
// write that only partly fitted, losing both the count of bytes that reached
// the file and the reason ("Invalid argument" for a full disk). Every
// descriptor written is in binary mode, where _write adds nothing else.
long writeSome(int fd, const char* data, std::size_t size) {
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

}  // namespace platform
