// SPDX-License-Identifier: MIT
// The meadow's records: the grid of cells, the population counters and the cell
// being worked on.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace grumbolt {

// One byte per cell.
using CellCode = char;
inline constexpr CellCode kEmpty = 'l';
inline constexpr CellCode kGrass = 'G';
inline constexpr CellCode kRabbit = 'K';
inline constexpr CellCode kFox = 'F';

// The values another encoding of the cells gives the four kinds, and the way there
// and back (a value it does not give is taken as empty).
struct KindValues {
  std::uint8_t empty, grass, rabbit, fox;

  constexpr std::uint8_t Of(CellCode code) const {
    return code == kGrass ? grass : code == kRabbit ? rabbit : code == kFox ? fox : empty;
  }
  constexpr CellCode CodeOf(std::uint8_t value) const {
    return value == grass ? kGrass : value == rabbit ? kRabbit : value == fox ? kFox : kEmpty;
  }
};

inline constexpr int kGridColumns = 81;  // columns 0 to 80; column 0 stays empty
inline constexpr int kGridRows = 25;     // rows 1 to 25

using GridCells = std::array<CellCode, kGridColumns * kGridRows>;

constexpr GridCells EmptyGridCells() {
  GridCells cells{};
  cells.fill(kEmpty);
  return cells;
}

// Column by column: cell (x, y) is element 25 * x + (y - 1). A fresh grid is all
// empty, so no cell ever holds a byte that is not a cell code.
struct MeadowGrid {
  GridCells cells = EmptyGridCells();

  // Positions off the grid are a fault of the caller: row 0 or 26 would silently
  // alias a cell of the next or previous column, column 81 lies past the grid.
  // Debug builds stop there; the release build pays nothing.
  CellCode& At(int x, int y) {
    assert(x >= 0 && x < kGridColumns && y >= 1 && y <= kGridRows);
    return cells[kGridRows * x + (y - 1)];
  }
  CellCode At(int x, int y) const {
    assert(x >= 0 && x < kGridColumns && y >= 1 && y <= kGridRows);
    return cells[kGridRows * x + (y - 1)];
  }
};

struct Population {
  std::uint16_t grassCount = 0;
  std::uint16_t rabbitCount = 0;
  std::uint16_t foxCount = 0;
};

struct CurrentCell {
  std::uint8_t curX = 1;
  std::uint8_t curY = 1;
};

}  // namespace grumbolt
