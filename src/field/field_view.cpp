// SPDX-License-Identifier: MIT
// The whole field drawn anew on a cleared screen, row by row.
#include "field/field_view.h"

#include "meadow/meadow.h"

namespace grumbolt {

void RedrawField(const MeadowRecord& m, TextConsole& c) {
  c.TextBackground(0);
  c.Window(1, 1, 80, 25);
  c.ClrScr();
  for (int y = 1; y <= m.fieldHeight; ++y) {
    for (int x = 1; x <= m.fieldWidth; ++x) {
      const CellCode code = m.grid.At(x, y);
      DrawCell(c, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}, CellGlyph(code),
               CellBackground(code));
    }
  }
}

}  // namespace grumbolt
