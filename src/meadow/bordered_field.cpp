// SPDX-License-Identifier: MIT
// The bordered field taken from the grid and put back.
#include "meadow/bordered_field.h"

#include <cstring>

namespace grumbolt {

void BorderedField::Take(const MeadowGrid& grid, int width, int height) {
  cells_.fill(kFastEmpty);
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) cells_[Offset(x, y)] = FastCellOf(grid.At(x, y));
  }
}

namespace {

using Rows = BorderedField::SixteenRows;

// Sixteen cells' codes, their marks taken off: a compare for each kind.
Rows CodesOf(Rows cells) {
  const Rows kinds = cells & kFastKindBits;
  const auto is = [&kinds](FastCell kind, CellCode code) {
    return reinterpret_cast<Rows>(kinds == kind) & static_cast<std::uint8_t>(code - kEmpty);
  };
  return static_cast<std::uint8_t>(kEmpty) + is(kFastGrass, kGrass) + is(kFastRabbit, kRabbit) +
         is(kFastFox, kFox);
}

}  // namespace

// A column sixteen rows at a time: its first sixteen and its last (which overlap),
// or the first sixteen's codes cut to the column's rows.
void BorderedField::PutInto(MeadowGrid& grid, int width, int height) const {
  const auto rows = static_cast<std::size_t>(height);
  for (int x = 1; x <= width; ++x) {
    const FastCell* const column = cells_.data() + Offset(static_cast<std::uint32_t>(x), 1);
    CellCode* const codes = &grid.At(x, 1);
    Rows first;
    std::memcpy(&first, column, sizeof first);
    first = CodesOf(first);
    if (rows < sizeof(Rows)) {
      std::memcpy(codes, &first, rows);
      continue;
    }
    Rows last;
    std::memcpy(&last, column + rows - sizeof(Rows), sizeof last);
    last = CodesOf(last);
    std::memcpy(codes, &first, sizeof first);
    std::memcpy(codes + rows - sizeof(Rows), &last, sizeof last);
  }
}

}  // namespace grumbolt
