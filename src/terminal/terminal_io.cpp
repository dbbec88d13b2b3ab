// Whole writes and single reads on the terminal.
#include "terminal/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fatal_error.h"

namespace grumbolt {

namespace {

// Writes all bytes; returns 0 or the errno of the write that failed.
int WriteEverything(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else {
      return n == 0 ? EIO : errno;
    }
  }
  return 0;
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  if (const int error = WriteEverything(fd, bytes); error != 0) {
    throw FatalError(std::string("Ausgabe auf das Terminal fehlgeschlagen: ") +
                     std::strerror(error));
  }
}

bool TryWriteAll(int fd, std::string_view bytes) noexcept {
  return WriteEverything(fd, bytes) == 0;
}

ReadOutcome ReadAvailable(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      return ReadOutcome::kBytes;
    }
    if (n == 0) return ReadOutcome::kClosed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadOutcome::kNothing;
    return ReadOutcome::kClosed;
  }
}

}  // namespace grumbolt
