// SPDX-License-Identifier: MIT
// An advisory lock on a whole file that never holds the program past an ending signal.
#pragma once

#include <chrono>
#include <cstdint>

namespace grumbolt {

// A record lock on the whole file, for as long as it lives: it belongs to the
// process, so that programs sharing one open file (`{ a & b & } >>f`) exclude each
// other too. The wait for a lock another program holds is a series of tries, between
// which the ending signals' self-pipe is watched: it ends on the signal, and after
// one only a single try is made, so that the way out never waits on another program.
class FileLock {
 public:
  enum class State : std::uint8_t {
    kHeld,
    kBusy,     // another program holds it still: after the patience, or a signal
    kLockless  // the file system has no locks: go on without
  };

  FileLock(int fd, std::chrono::milliseconds patience);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  bool Busy() const { return state_ == State::kBusy; }

 private:
  int fd_;
  State state_ = State::kBusy;
};

}  // namespace grumbolt
