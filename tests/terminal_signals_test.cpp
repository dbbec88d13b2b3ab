// SPDX-License-Identifier: MIT
// The signal watch: which signals it takes over, which it leaves as inherited, and
// that it gives every handler and mask back when it goes.
#include "terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace grumbolt {
namespace {

TEST(TerminalSignals, InheritedIgnoredSignalsStayIgnoredAndOthersComeBack) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGTSTP, &ignore, &before);
  {
    SignalWatch watch;
    struct sigaction now {};
    ::sigaction(SIGTSTP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "SIGTSTP inherited as ignored";
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << "SIGINT is watched";
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "SIGPIPE ignored";
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL) << "the previous handler back";
  ::sigaction(SIGTSTP, &before, nullptr);
}

// A signal inherited as ignored stays ignored while the program runs and afterwards,
// but for the window change and the continue, whose default action leaves a program
// be anyway: they are always watched, or a resize or a resume would go unnoticed.
TEST(TerminalSignals, InheritedIgnoredSignalsStayIgnoredButResizeAndResumeAreAlwaysSeen) {
  struct Case {
    const char* name;
    int signal;
    bool watched;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, false},   {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
      {"SIGQUIT", SIGQUIT, false}, {"SIGTSTP", SIGTSTP, false}, {"SIGWINCH", SIGWINCH, true},
      {"SIGCONT", SIGCONT, true},
  };
  for (const Case& c : cases) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(c.signal, &ignore, &before);
    {
      SignalWatch watch;
      struct sigaction now {};
      ::sigaction(c.signal, nullptr, &now);
      EXPECT_EQ(now.sa_handler != SIG_IGN, c.watched) << c.name;
      if (c.watched) {
        watch.Take();
        ::raise(c.signal);
        const PendingSignals taken = watch.Take();
        EXPECT_TRUE(taken.resized || taken.continued) << c.name << " not recorded";
      }
    }
    struct sigaction after {};
    ::sigaction(c.signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << c.name << ": ignored again afterwards";
    ::sigaction(c.signal, &before, nullptr);
  }
}

// Signals inherited as blocked would never reach their handlers: the watch unblocks
// the ones it watches while it lives and blocks them again when it goes.
TEST(TerminalSignals, WatchedSignalsInheritedAsBlockedAreUnblockedWhileWatched) {
  sigset_t blocked, before;
  sigemptyset(&blocked);
  for (int signal : {SIGINT, SIGTERM, SIGWINCH, SIGTSTP}) sigaddset(&blocked, signal);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
  {
    SignalWatch watch;
    ::raise(SIGWINCH);
    EXPECT_TRUE(watch.Take().resized) << "a resize while the window change was blocked";
    ::raise(SIGTERM);
    EXPECT_EQ(watch.Take().exitSignal, SIGTERM);
  }
  sigset_t after;
  ::pthread_sigmask(SIG_SETMASK, &before, &after);
  for (int signal : {SIGINT, SIGTERM, SIGWINCH, SIGTSTP}) {
    EXPECT_TRUE(sigismember(&after, signal)) << signal << " blocked again afterwards";
  }
}

// What a child that asks to stop itself does: stopped (then continued by the test) or
// ended without a stop. The child has a process group of its own under this process,
// so its stop is not discarded as an orphaned group's would be.
enum class StopOutcome { kStopped, kEndedWithoutStop, kHung };

StopOutcome StopSelfInChild(int signalBefore) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    SignalWatch watch;
    if (signalBefore != 0) ::raise(signalBefore);
    watch.StopSelf();
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG | WUNTRACED);
    if (done == child && WIFSTOPPED(status)) {
      ::kill(child, SIGCONT);
      ::waitpid(child, &status, 0);
      return StopOutcome::kStopped;
    }
    if (done == child) return StopOutcome::kEndedWithoutStop;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return StopOutcome::kHung;
}

// A stop asked for (Ctrl-Z) stops the program; but once an ending signal has come (a
// hang-up, whose continue may have come and gone with it), it must not stop, since
// nothing might ever continue it.
TEST(TerminalSignals, AStopAfterAnEndingSignalIsNotMade) {
  struct Case {
    const char* name;
    int signalBefore;
    StopOutcome outcome;
  };
  const Case cases[] = {
      {"no signal", 0, StopOutcome::kStopped},
      {"SIGHUP", SIGHUP, StopOutcome::kEndedWithoutStop},
      {"SIGTERM", SIGTERM, StopOutcome::kEndedWithoutStop},
      {"SIGINT", SIGINT, StopOutcome::kEndedWithoutStop},
      {"SIGQUIT", SIGQUIT, StopOutcome::kEndedWithoutStop},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StopSelfInChild(c.signalBefore), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace grumbolt
