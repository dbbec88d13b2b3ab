// SPDX-License-Identifier: MIT
// The program's clocks, read with clock_gettime, which a signal handler may call.
#include "base/clock.h"

#include <time.h>

namespace grumbolt {

namespace {

std::int64_t NanosOf(clockid_t clock) noexcept {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

std::uint64_t TimeOfDayNanos() noexcept {
  return static_cast<std::uint64_t>(NanosOf(CLOCK_REALTIME));
}

std::int64_t MonotonicNanos() noexcept {
  return NanosOf(CLOCK_MONOTONIC);
}

}  // namespace grumbolt
