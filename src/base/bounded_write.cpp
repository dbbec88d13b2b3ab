// SPDX-License-Identifier: MIT
// Whole writes that wait for room only as long as no ending signal says otherwise.
#include "base/bounded_write.h"

#include <limits.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/ending_signals.h"

namespace grumbolt {

namespace {

enum class Room : std::uint8_t { kReady, kSignal, kNone };

// Waits until fd takes bytes or a recorded signal wakes the wait. With an ending
// signal recorded, waits only up to the end of its grace, and after it only looks;
// kNone when the descriptor had no room by then.
Room WaitForRoom(int fd, bool graced) {
  timespec limit{};
  timespec* timeout = nullptr;
  if (graced) {
    const std::int64_t left =
        std::max<std::int64_t>(0, EndingSignalTime() + kEndingGraceNanos - MonotonicNanos());
    limit.tv_sec = static_cast<time_t>(left / 1'000'000'000);
    limit.tv_nsec = static_cast<long>(left % 1'000'000'000);
    timeout = &limit;
  }
  pollfd fds[2] = {{fd, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int ready = ::ppoll(fds, fds[1].fd >= 0 ? 2 : 1, timeout, nullptr);
  if (ready > 0 && fds[0].revents != 0) return Room::kReady;  // POLLERR too: the write tells
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    // Whatever was recorded stays recorded; the byte only woke this wait.
    DrainSignalWake();
    // After the grace only the look counts: the wait is over.
    if (graced && timeout->tv_sec == 0 && timeout->tv_nsec == 0) return Room::kNone;
    return Room::kSignal;
  }
  if (ready < 0) return Room::kSignal;  // interrupted: looked at again
  return graced ? Room::kNone : Room::kSignal;
}

}  // namespace

std::size_t RowPieceLength(std::string_view bytes, std::size_t limit) noexcept {
  if (bytes.size() <= limit) return bytes.size();
  const std::size_t lastEnd = bytes.substr(0, limit).rfind('\n');
  if (lastEnd != std::string_view::npos) return lastEnd + 1;
  const std::size_t firstEnd = bytes.find('\n');
  return firstEnd == std::string_view::npos ? bytes.size() : firstEnd + 1;
}

WriteOutcome WriteWhole(int fd, std::string_view bytes, AfterEndingSignal after,
                        bool rowPieces) noexcept {
  WriteOutcome outcome;
  // After an ending signal (graced) a write goes only when the descriptor has room,
  // so that it cannot block: the signals that could cut it short are being held.
  bool mustWaitForRoom = false;
  while (outcome.written < bytes.size()) {
    const bool signalled = EndingSignal() != 0;
    if (signalled && after == AfterEndingSignal::kStop) {
      outcome.end = WriteOutcome::End::kStopped;
      return outcome;
    }
    if (signalled || mustWaitForRoom) {
      const Room room = WaitForRoom(fd, signalled);
      if (room == Room::kNone) {
        outcome.end = WriteOutcome::End::kStopped;
        return outcome;
      }
      if (room == Room::kSignal) continue;  // looked at again above
    }
    std::string_view left = bytes.substr(outcome.written);
    if (rowPieces) left = left.substr(0, RowPieceLength(left, PIPE_BUF));
    const ssize_t n = ::write(fd, left.data(), left.size());
    mustWaitForRoom = false;
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      mustWaitForRoom = true;
    } else {
      outcome.end = WriteOutcome::End::kFailed;
      outcome.error = n == 0 ? EIO : errno;
      return outcome;
    }
  }
  return outcome;
}

std::size_t WriteWhatFits(int fd, std::string_view bytes) noexcept {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  return written;
}

}  // namespace grumbolt
