// SPDX-License-Identifier: MIT
// The meadow's record: the grid, its counters, the cell being worked on, the field's
// size, the random generator and the rounds, everything the model changes.
#pragma once

#include <cstdint>

#include "meadow/meadow_grid.h"
#include "meadow/random.h"

namespace grumbolt {

struct MeadowRecord {
  // First, apart from the grid: a cell's byte may alias anything, and the generator
  // is read again after every store of one.
  RandomGenerator random;
  MeadowGrid grid{};
  Population population;
  CurrentCell current;
  std::uint8_t fieldWidth = 60;
  std::uint8_t fieldHeight = 25;
  // 64 bits: at delay 0 a 32-bit count would wrap within a minute.
  std::int64_t roundCount = 0;
};

// A uniform integer from 0 to n - 1 (n from 1 to 80 in this program).
inline std::uint32_t RandomBelow(MeadowRecord& m, std::uint32_t n) {
  return m.random.Below(n);
}

}  // namespace grumbolt
