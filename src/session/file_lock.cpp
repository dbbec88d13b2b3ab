// SPDX-License-Identifier: MIT
// The record lock's tries, with the waits between them cut short by ending signals.
#include "session/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/ending_signals.h"

namespace grumbolt {

namespace {

// The longest pause between two tries: the lock is seen soon after it is let go.
constexpr auto kLongestPause = std::chrono::milliseconds(8);

struct flock Whole(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // from the start, l_len 0: to any end the file will have
  return lock;
}

// Waits for the pause, or less when an ending signal comes. The self-pipe wakes
// the wait at once; when another signal's handler woke it (a resize, a continue),
// the wake is left for the wait it is meant for and the rest of the pause is slept,
// which a signal's handler cuts short as well.
void Pause(std::chrono::milliseconds pause) {
  const int wake = SignalWakeFd();
  if (wake >= 0) {
    struct pollfd watched {
      wake, POLLIN, 0
    };
    if (::poll(&watched, 1, static_cast<int>(pause.count())) == 0) return;
    if (EndingSignal() != 0) return;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(pause);
  const struct timespec rest {
    static_cast<time_t>(seconds.count()),
        static_cast<long>(std::chrono::nanoseconds(pause - seconds).count())
  };
  ::nanosleep(&rest, nullptr);
}

}  // namespace

FileLock::FileLock(int fd, std::chrono::milliseconds patience) : fd_(fd) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    struct flock whole = Whole(F_WRLCK);
    if (::fcntl(fd_, F_SETLK, &whole) == 0) {
      state_ = State::kHeld;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) {
      state_ = State::kLockless;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (EndingSignal() != 0 || now >= deadline) return;
    Pause(std::min({pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)}));
    pause = std::min(2 * pause, kLongestPause);
  }
}

FileLock::~FileLock() {
  if (state_ != State::kHeld) return;
  struct flock whole = Whole(F_UNLCK);
  ::fcntl(fd_, F_SETLK, &whole);
}

}  // namespace grumbolt
