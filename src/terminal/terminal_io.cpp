// SPDX-License-Identifier: MIT
// Whole writes and single reads on the terminal.
#include "terminal/terminal_io.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/bounded_write.h"
#include "base/ending_signals.h"
#include "base/fatal_error.h"
#include "terminal/terminal_exit.h"

namespace grumbolt {

void WriteAll(int fd, std::string_view bytes) {
  const WriteOutcome outcome = WriteWhole(fd, bytes, AfterEndingSignal::kStop);
  if (outcome.end == WriteOutcome::End::kDone) return;
  if (outcome.end == WriteOutcome::End::kStopped) {
    throw TerminalExit{ExitStatusForSignal(EndingSignal())};
  }
  // A terminal that went away without a hang-up signal (the shell above swallowed
  // it) answers EIO: the same end as the signal.
  if (outcome.error == EIO) throw TerminalExit{ExitStatusForSignal(SIGHUP)};
  throw FatalError(std::string("Ausgabe auf das Terminal fehlgeschlagen: ") +
                   std::strerror(outcome.error));
}

bool TryWriteAll(int fd, std::string_view bytes) noexcept {
  return WriteWhole(fd, bytes, AfterEndingSignal::kStop).end == WriteOutcome::End::kDone;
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
