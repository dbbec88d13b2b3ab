// SPDX-License-Identifier: MIT
// The bordered field taken from the grid and put back.
#include "meadow/bordered_field.h"

namespace grumbolt {

void BorderedField::Take(const MeadowGrid& grid, int width, int height) {
  cells_.fill(kFastEmpty);
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) cells_[Offset(x, y)] = FastCellOf(grid.At(x, y));
  }
}

void BorderedField::PutInto(MeadowGrid& grid, int width, int height) const {
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) grid.At(x, y) = CodeOfFastCell(At(x, y));
  }
}

}  // namespace grumbolt
