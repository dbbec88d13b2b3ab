// SPDX-License-Identifier: MIT
// The program's two clocks: the time of day that seeds a run, and the monotonic
// time that paces writes and progress; and the source of the time of day that a run
// asks, which a test replaces by a virtual clock.
#pragma once

#include <cstdint>

namespace grumbolt {

// The system's time of day in nanoseconds since the epoch.
std::uint64_t TimeOfDayNanos() noexcept;
// The monotonic clock in nanoseconds, for intervals; safe in a signal handler.
std::int64_t MonotonicNanos() noexcept;

// Where a run without a fixed seed takes its seed from.
class TimeOfDaySource {
 public:
  // Time of day in nanoseconds, for seeding the random generator.
  virtual std::uint64_t ClockNanos() = 0;

 protected:
  ~TimeOfDaySource() = default;
};

}  // namespace grumbolt
