// SPDX-License-Identifier: MIT
// Fields set up cell by cell for the tests of the meadow and of what its actions do:
// the placed cells, the next pick, the cells of a kind and the colours of a drawn cell.
#pragma once

#include <cstdint>
#include <vector>

#include "meadow/meadow.h"
#include "meadow/meadow_record.h"
#include "testing/seeded_draws.h"

namespace grumbolt::testing {

// The cell codes by the letters the tables use.
namespace cell_letters {
inline constexpr CellCode l = kEmpty, G = kGrass, K = kRabbit, F = kFox;
}  // namespace cell_letters

struct Placed {
  int x, y;
  CellCode code;
};

// A field of the given size holding exactly the placed cells, the counters set to
// match; nothing is drawn.
inline void SetUpField(MeadowRecord& p, int width, int height, const std::vector<Placed>& cells) {
  p.fieldWidth = static_cast<std::uint8_t>(width);
  p.fieldHeight = static_cast<std::uint8_t>(height);
  ClearGrid(p);
  p.population = {};
  for (const Placed& c : cells) {
    p.grid.At(c.x, c.y) = c.code;
    if (c.code == kGrass) ++p.population.grassCount;
    if (c.code == kRabbit) ++p.population.rabbitCount;
    if (c.code == kFox) ++p.population.foxCount;
  }
}

// The next action picks this cell: the generator seeded so that it does.
inline void ScriptPick(MeadowRecord& p, int x, int y) {
  SeedForDraws(p.random, {{static_cast<std::uint32_t>(x - 1), p.fieldWidth},
                          {static_cast<std::uint32_t>(y - 1), p.fieldHeight}});
}

inline int CellsOfKind(const MeadowRecord& p, CellCode code) {
  int n = 0;
  for (int x = 1; x <= p.fieldWidth; ++x) {
    for (int y = 1; y <= p.fieldHeight; ++y) n += p.grid.At(x, y) == code;
  }
  return n;
}

// The attribute of a cell drawn on a background in light grey, or blinking white.
constexpr std::uint8_t Normal(int background) {
  return static_cast<std::uint8_t>(background << 4 | 0x07);
}
constexpr std::uint8_t Highlighted(int background) {
  return static_cast<std::uint8_t>(0x80 | background << 4 | 0x0F);
}

}  // namespace grumbolt::testing
