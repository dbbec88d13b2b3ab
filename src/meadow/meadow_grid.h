// The meadow's records: the grid of cells, the population counters and the cell
// being worked on.
#pragma once

#include <array>
#include <cstdint>

namespace grumbolt {

// One byte per cell.
using CellCode = char;
inline constexpr CellCode kEmpty = 'l';
inline constexpr CellCode kGrass = 'G';
inline constexpr CellCode kRabbit = 'K';
inline constexpr CellCode kFox = 'F';

inline constexpr int kGridColumns = 81;  // columns 0 to 80; column 0 stays empty
inline constexpr int kGridRows = 25;     // rows 1 to 25

// Column by column: cell (x, y) is element 25 * x + (y - 1).
struct MeadowGrid {
  std::array<CellCode, kGridColumns * kGridRows> cells;
  CellCode& At(int x, int y) { return cells[kGridRows * x + (y - 1)]; }
  CellCode At(int x, int y) const { return cells[kGridRows * x + (y - 1)]; }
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
