// SPDX-License-Identifier: MIT
// Record-only signal handlers, the self-pipe that wakes the port's waits, and the
// emergency restore that a crash runs before it dies by its signal.
#include "terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/ending_signals.h"

namespace grumbolt {

namespace {

// The only state that handlers touch: flags, the self-pipe and the emergency restore.
// The flags are lock-free atomics, which a handler may use, so that taking them is an
// exchange that loses nothing to a signal arriving in between, on any thread.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> gStopRequested = 0;
std::atomic<int> gContinued = 0;
std::atomic<int> gResized = 0;
std::atomic<int> gAnyPending = 0;
bool gWatching = false;

struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int outFd = -1;
  int inFd = -1;
  termios saved{};
  char bytes[64]{};
  std::size_t length = 0;
};
EmergencyRestore gEmergency;

std::terminate_handler gPreviousTerminate = nullptr;

constexpr int kRecordedSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void RecordSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGTSTP:
      gStopRequested = 1;
      break;
    case SIGCONT:
      gContinued = 1;
      break;
    case SIGWINCH:
      gResized = 1;
      break;
    default:
      break;
  }
  gAnyPending = 1;
  WakeSignalWaits();
  errno = savedErrno;
}

// Async-signal-safe: only write() and tcsetattr(), and only once.
void RunEmergencyRestore() {
  if (!gEmergency.armed) return;
  gEmergency.armed = 0;
  const char* bytes = gEmergency.bytes;
  std::size_t left = gEmergency.length;
  while (left > 0) {
    const ssize_t n = ::write(gEmergency.outFd, bytes, left);
    if (n > 0) {
      bytes += n;
      left -= static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  while (::tcsetattr(gEmergency.inFd, TCSAFLUSH, &gEmergency.saved) != 0 && errno == EINTR) {
  }
}

void CrashSignal(int signal) {
  RunEmergencyRestore();
  // The handler was installed to reset itself and not to block its own signal:
  // raising it again ends the program by the default action of that signal.
  ::raise(signal);
}

[[noreturn]] void OnTerminate() {
  RunEmergencyRestore();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

void ClearRecorded() {
  gStopRequested = 0;
  gContinued = 0;
  gResized = 0;
  gAnyPending = 0;
}

}  // namespace

SignalWatch::SignalWatch() {
  if (gWatching) throw std::logic_error("only one signal watch at a time");
  if (!EndingSignals::Installed()) ownEndingSignals_.emplace();
  gWatching = true;
  ClearRecorded();

  auto install = [this](int signal, void (*handler)(int), int flags) {
    Replaced& r = replaced_[replacedCount_++];
    r.signal = signal;
    ::sigaction(signal, nullptr, &r.previous);
    // Inherited as ignored: stays so. Not so the window change and the continue,
    // whose default action leaves the program be: "ignored" adds nothing there, and
    // without them a resize or a resume would go unnoticed.
    const bool alwaysWatched = signal == SIGWINCH || signal == SIGCONT;
    if (r.previous.sa_handler == SIG_IGN && !alwaysWatched) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    r.installed = ::sigaction(signal, &action, nullptr) == 0;
  };
  // Restarted: a resize or a stop is acted on in the next wait, and a call it cut
  // short would gain nothing. (The ending signals cut calls short: they end it all.)
  for (int signal : kRecordedSignals) install(signal, RecordSignal, SA_RESTART);
  // A watched signal that the program inherited as blocked would never reach its
  // handler: unblocked for as long as the watch lives.
  sigset_t watched;
  sigemptyset(&watched);
  for (int i = 0; i < replacedCount_; ++i) {
    if (replaced_[i].installed) sigaddset(&watched, replaced_[i].signal);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &watched, &previousMask_);
  for (int signal : kCrashSignals) install(signal, CrashSignal, SA_RESETHAND | SA_NODEFER);
  install(SIGPIPE, SIG_IGN, 0);
  gPreviousTerminate = std::set_terminate(OnTerminate);
  previousTerminate_ = gPreviousTerminate;
}

SignalWatch::~SignalWatch() {
  std::set_terminate(previousTerminate_);
  gPreviousTerminate = nullptr;
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  for (int i = replacedCount_ - 1; i >= 0; --i) {
    if (replaced_[i].installed) ::sigaction(replaced_[i].signal, &replaced_[i].previous, nullptr);
  }
  gWatching = false;
}

int SignalWatch::WakeFd() const {
  return SignalWakeFd();
}

bool SignalWatch::AnyPending() const {
  return gAnyPending != 0 || EndingSignal() != 0;
}

PendingSignals SignalWatch::Take() {
  // The summary flag first: a signal recorded meanwhile sets it again.
  gAnyPending = 0;
  PendingSignals taken;
  // The ending signal stays recorded: it is the program's end, whoever looks next.
  taken.exitSignal = EndingSignal();
  taken.stopRequested = gStopRequested.exchange(0) != 0;
  taken.continued = gContinued.exchange(0) != 0;
  taken.resized = gResized.exchange(0) != 0;
  return taken;
}

void SignalWatch::DrainWake() {
  DrainSignalWake();
}

void SignalWatch::StopSelf() {
  struct sigaction stopByDefault {};
  stopByDefault.sa_handler = SIG_DFL;
  sigemptyset(&stopByDefault.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stopByDefault, &ours);
  // The ending signals are held while the stop is decided: one that came already (a
  // hang-up, whose continue may have come with it and gone) means the program must
  // not stop, since nothing might ever continue it. One that comes once the process
  // is stopped waits, held, and is taken when the mask is put back.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  ::sigprocmask(SIG_BLOCK, &ending, &previous);
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  bool ended = EndingSignal() != 0;
  for (const int signal : kEndingSignals) {
    ended = ended || (sigismember(&pending, signal) == 1 && !sigismember(&previous, signal));
  }
  if (!ended) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // returns once the process is continued
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

void ArmEmergencyRestore(int outFd, int inFd, const termios& saved, std::string_view bytes) {
  gEmergency.armed = 0;
  gEmergency.outFd = outFd;
  gEmergency.inFd = inFd;
  gEmergency.saved = saved;
  gEmergency.length = std::min(bytes.size(), sizeof gEmergency.bytes);
  std::memcpy(gEmergency.bytes, bytes.data(), gEmergency.length);
  gEmergency.armed = 1;
}

void DisarmEmergencyRestore() {
  gEmergency.armed = 0;
}

}  // namespace grumbolt
