// SPDX-License-Identifier: MIT
// The ending signals: the first one wins, its time is kept, the self-pipe wakes, and
// the entry's hold keeps later ones from acting after the handlers are gone.
#include "base/ending_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>

#include <csignal>

namespace grumbolt {
namespace {

bool Blocked(int signal) {
  sigset_t now;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(EndingSignals, TheFirstWinsAndLaterOnesAreOnlyRecorded) {
  struct Case {
    const char* name;
    int first;
    int second;
  };
  const Case cases[] = {
      {"TERM then INT", SIGTERM, SIGINT},
      {"HUP then TERM", SIGHUP, SIGTERM},
      {"QUIT then QUIT", SIGQUIT, SIGQUIT},
      {"INT then HUP", SIGINT, SIGHUP},
  };
  for (const Case& c : cases) {
    EndingSignals signals;
    EXPECT_EQ(EndingSignal(), 0) << c.name;
    const std::int64_t before = MonotonicNanos();
    ::raise(c.first);
    ::raise(c.second);
    EXPECT_EQ(EndingSignal(), c.first) << c.name;
    EXPECT_GE(EndingSignalTime(), before) << c.name;
    EXPECT_LE(EndingSignalTime(), MonotonicNanos()) << c.name;
    pollfd wake{SignalWakeFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&wake, 1, 0), 1) << c.name << ": the self-pipe woke";
    DrainSignalWake();
    EXPECT_EQ(::poll(&wake, 1, 0), 0) << c.name << ": drained";
    EXPECT_EQ(EndingSignal(), c.first) << c.name << ": still recorded after the drain";
  }
}

TEST(EndingSignals, HeldToTheEndOnlyAfterASignal) {
  sigset_t before;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
  for (const bool signalled : {false, true}) {
    {
      EndingSignals signals(EndingSignals::Afterwards::kHoldToTheEnd);
      if (signalled) ::raise(SIGTERM);
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      EXPECT_EQ(Blocked(signal), signalled)
          << signal << (signalled ? " after" : " without") << " a signal";
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  {
    EndingSignals signals;  // put back: a test's, or the terminal watch's own
    ::raise(SIGINT);
  }
  EXPECT_FALSE(Blocked(SIGINT)) << "put back as it was";
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the previous action back";
}

}  // namespace
}  // namespace grumbolt
