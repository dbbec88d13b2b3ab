// SPDX-License-Identifier: MIT
// The population history's record: three series of samples, filled and compressed
// by the recorder (history_recorder.h), read by the curve plot.
#pragma once

#include <array>
#include <cstdint>

namespace grumbolt {

inline constexpr int kHistoryCapacity = 10000;

struct History {
  // Indexed 1..10000; element 0 is never read or written.
  std::array<std::uint16_t, kHistoryCapacity + 1> grassSeries{};
  std::array<std::uint16_t, kHistoryCapacity + 1> rabbitSeries{};
  std::array<std::uint16_t, kHistoryCapacity + 1> foxSeries{};
  std::uint16_t sampleCount = 0;
  std::uint8_t sampleInterval = 1;
};

}  // namespace grumbolt
