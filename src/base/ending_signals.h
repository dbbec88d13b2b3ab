// SPDX-License-Identifier: MIT
// The signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT): handlers that
// only record the first one and when it came, a self-pipe that wakes every wait,
// and the hold that keeps later ones from cutting the way out short.
#pragma once

#include <signal.h>

#include <array>
#include <cstdint>

#include "base/clock.h"

namespace grumbolt {

// The signals that end the program, in the order their handlers are installed.
inline constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Installs the record-only handlers for as long as it lives (one at a time), without
// SA_RESTART: a blocked read, write or wait returns at once with EINTR, so every wait
// can answer the signal. A signal inherited as ignored stays ignored; one inherited
// as blocked is unblocked while it lives. The first signal wins: later ones are only
// recorded, never acted on, so the way out finishes with the status of the first.
// The program's entry holds them to the end: when it goes after a signal was
// recorded, the ending signals stay blocked, since the process is on its way out
// and a late one must not kill it by its default action.
class EndingSignals {
 public:
  enum class Afterwards : bool { kPutBack, kHoldToTheEnd };
  explicit EndingSignals(Afterwards afterwards = Afterwards::kPutBack);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Whether one lives now.
  static bool Installed();

 private:
  struct sigaction previous_[4]{};
  bool installed_[4]{};
  sigset_t previousMask_{};
  Afterwards afterwards_;
};

// The first ending signal recorded while the handlers live; 0 when none.
int EndingSignal() noexcept;
// The monotonic time (MonotonicNanos) at which it was recorded; 0 when none.
std::int64_t EndingSignalTime() noexcept;

// The self-pipe's reading end: readable after any recorded signal. -1 when no
// handlers live. A wait that woke on it empties it with DrainSignalWake; the
// records themselves stay where they are.
int SignalWakeFd() noexcept;
void DrainSignalWake() noexcept;
// For the handlers of other signals: makes the self-pipe readable. Async-signal-safe.
void WakeSignalWaits() noexcept;

}  // namespace grumbolt
