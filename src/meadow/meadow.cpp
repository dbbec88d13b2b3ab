// SPDX-License-Identifier: MIT
// The grid's clearing and the random choice of a cell.
#include "meadow/meadow.h"

namespace grumbolt {

void ClearGrid(MeadowRecord& m) {
  m.grid.cells.fill(kEmpty);
}

void PickRandomCell(MeadowRecord& m) {
  // Both draws before the cell is stored.
  const auto x = static_cast<std::uint8_t>(RandomBelow(m, m.fieldWidth) + 1);
  const auto y = static_cast<std::uint8_t>(RandomBelow(m, m.fieldHeight) + 1);
  m.current = {x, y};
}

int EmptyCellsOfField(const MeadowRecord& m) {
  int empty = 0;
  for (int x = 1; x <= m.fieldWidth; ++x) {
    for (int y = 1; y <= m.fieldHeight; ++y) empty += m.grid.At(x, y) == kEmpty;
  }
  return empty;
}

}  // namespace grumbolt
