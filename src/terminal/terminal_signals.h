// SPDX-License-Identifier: MIT
// Signal handling for the terminal: handlers that only record, the port acting on
// what they recorded, and the one emergency restore of the terminal on a crash.
#pragma once

#include <signal.h>
#include <termios.h>

#include <exception>
#include <optional>
#include <string_view>

#include "base/ending_signals.h"

namespace grumbolt {

// What the handlers recorded since the last look.
struct PendingSignals {
  int exitSignal = 0;          // SIGINT, SIGTERM, SIGHUP or SIGQUIT: the first one received
  bool stopRequested = false;  // SIGTSTP: the terminal's suspend key
  bool continued = false;      // SIGCONT: resumed after a stop
  bool resized = false;        // SIGWINCH
};

// Installs the handlers for as long as it lives (one at a time) and puts the
// previous ones back when it goes; the ending signals are those of the
// EndingSignals that lives (one of its own when none does). A signal the program inherited as
// ignored stays ignored, except SIGWINCH and SIGCONT: their default action leaves the program be,
// and without them a resize or a resume would go unnoticed. A watched signal
// inherited as blocked is unblocked while the watch lives. SIGPIPE is ignored, so a
// write to a vanished terminal fails instead of killing the program mid-frame. The
// crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and std::terminate run
// the emergency restore once and then end the program by the same signal.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Becomes readable when a handler recorded a signal, so a wait can include it;
  // a wait that woke on it empties it with DrainWake (the flags hold what happened).
  int WakeFd() const;
  void DrainWake();
  // Cheap enough to ask on every poll: whether anything was recorded.
  bool AnyPending() const;
  // What was recorded, cleared at once.
  PendingSignals Take();
  // Stops the process as the suspend key asks (the terminal already given back)
  // and returns once it is continued.
  void StopSelf();

 private:
  struct Replaced {
    int signal = 0;
    struct sigaction previous {};
    bool installed = false;
  };
  std::optional<EndingSignals> ownEndingSignals_;
  Replaced replaced_[9];
  int replacedCount_ = 0;
  sigset_t previousMask_{};
  std::terminate_handler previousTerminate_ = nullptr;
};

// The emergency restore: the bytes to write to outFd and the settings to put back
// on inFd if the program crashes. Only write() and tcsetattr() run then, once.
void ArmEmergencyRestore(int outFd, int inFd, const termios& saved, std::string_view bytes);
void DisarmEmergencyRestore();

}  // namespace grumbolt
