// SPDX-License-Identifier: MIT
// Record-only handlers of the ending signals, their self-pipe and their hold.
#include "base/ending_signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace grumbolt {

namespace {

// The only state the handlers touch. Lock-free atomics, which a handler may use.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
std::atomic<int> gEndingSignal = 0;
std::atomic<std::int64_t> gEndingTime = 0;
std::atomic<int> gWakeRead = -1;
std::atomic<int> gWakeWrite = -1;

void RecordEndingSignal(int signal) {
  // The wake's write may set errno, and the interrupted code may be about to read its own, so the
  // old value is put back at the end.
  const int savedErrno = errno;
  int none = 0;
  // The exchange succeeds only while the record is still 0: SIGINT (2) followed by SIGTERM (15)
  // leaves 2 and the first time, yet both wake the waits.
  if (gEndingSignal.compare_exchange_strong(none, signal)) {
    gEndingTime = MonotonicNanos();  // clock_gettime is async-signal-safe
  }
  WakeSignalWaits();
  errno = savedErrno;
}

// Non-blocking on both ends: a handler's write to a full pipe fails instead of hanging, and
// DrainSignalWake's loop ends once the pipe is empty.
void MakeNonBlockingAndCloseOnExec(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

}  // namespace

EndingSignals::EndingSignals(Afterwards afterwards) : afterwards_(afterwards) {
  if (gWakeWrite >= 0) throw std::logic_error("only one set of ending signals at a time");
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("no pipe for the signals");
  MakeNonBlockingAndCloseOnExec(fds[0]);
  MakeNonBlockingAndCloseOnExec(fds[1]);
  // The records are cleared and the pipe ends published before a handler goes in, so that a signal
  // arriving at once is neither wiped nor left without a pipe to wake.
  gEndingSignal = 0;
  gEndingTime = 0;
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  struct sigaction action {};
  action.sa_handler = RecordEndingSignal;
  // One handler at a time; and no SA_RESTART: the signal must cut a blocked call short.
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;
  sigset_t watched;
  sigemptyset(&watched);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;  // nohup, a background job
    installed_[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    if (installed_[i]) sigaddset(&watched, kEndingSignals[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &watched, &previousMask_);
}

EndingSignals::~EndingSignals() {
  sigset_t mask = previousMask_;
  // The mask goes in before the old handlers come back; in the other order a signal to be held
  // could meet its default action in between.
  if (gEndingSignal != 0 && afterwards_ == Afterwards::kHoldToTheEnd) {
    for (const int signal : kEndingSignals) sigaddset(&mask, signal);
  }
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (installed_[i]) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  // Set to -1 before the closing, so that a later WakeSignalWaits returns early instead of writing
  // to a closed or reused number.
  const int read = gWakeRead.exchange(-1);
  const int write = gWakeWrite.exchange(-1);
  ::close(read);
  ::close(write);
}

bool EndingSignals::Installed() {
  return gWakeWrite >= 0;
}

int EndingSignal() noexcept {
  return gEndingSignal;
}

std::int64_t EndingSignalTime() noexcept {
  return gEndingTime;
}

int SignalWakeFd() noexcept {
  return gWakeRead;
}

void DrainSignalWake() noexcept {
  const int fd = gWakeRead;
  if (fd < 0) return;
  char drain[64];
  while (::read(fd, drain, sizeof drain) > 0) {
  }
}

void WakeSignalWaits() noexcept {
  const int fd = gWakeWrite;
  if (fd < 0) return;
  const char wake = 0;
  // A write that fails on a full pipe loses nothing, since the reading end is readable already.
  [[maybe_unused]] const ssize_t n = ::write(fd, &wake, 1);
}

}  // namespace grumbolt
