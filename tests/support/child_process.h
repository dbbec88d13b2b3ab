// SPDX-License-Identifier: MIT
// A test's code run in a process of its own: for what changes the process (its
// limits, its standard descriptors, its signals), for a second process where the
// test needs one (a lock belongs to its process), and for code that may wait for
// ever, which the test then sees as not ended rather than hanging itself. Header only.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace grumbolt::testing {

class ChildProcess {
 public:
  // Runs body in a child, which ends with body's result (125 for an exception).
  explicit ChildProcess(const std::function<int()>& body) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) return;
    int result = 125;
    try {
      result = body();
    } catch (...) {
    }
    ::_exit(result);
  }
  ~ChildProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The child's exit status (128 + n when a signal ended it), or none when it has
  // not ended within the seconds: then it is killed.
  std::optional<int> Wait(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return std::nullopt;
      }
      const struct timespec pause { 0, 5'000'000 };
      ::nanosleep(&pause, nullptr);
    }
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace grumbolt::testing
