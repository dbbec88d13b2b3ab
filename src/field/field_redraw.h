// SPDX-License-Identifier: MIT
// The field drawn from its cells when a stretch of actions ends, rather than one
// change at a time: each cell's byte (its kind, and for an empty cell how it became
// empty) tells its glyph and colours, which are the ones its last change drew.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/bordered_field.h"
#include "meadow/kept_field.h"
#include "meadow/rule_table.h"
#include "screen/screen.h"

namespace grumbolt {

class FieldRedraw {
 public:
  // For the field of width x height, in the foreground in force.
  FieldRedraw(const Screen& screen, std::uint32_t width, std::uint32_t height);

  // On the kept cells of the bordered field (kept_field.h). Marked: every
  // cell that the screen does not show as one of its kind's bytes tells marked
  // unshown, and every other one given the byte it shows (an empty cell the way it
  // shows it became empty).
  void Mark(const Screen& screen, BorderedField& field) const;
  // Every cell as its byte tells but the unshown ones, which stay as the screen
  // shows them; the cell at (exceptX, exceptY) (0: none) as the byte `except` tells
  // instead; the cursor and the attribute are left to whoever draws next.
  void Draw(Screen& screen, const BorderedField& field, std::uint32_t exceptX,
            std::uint32_t exceptY, FastCell except) const;

 private:
  Cell CellOf(OneHot byte) const { return cellOf_[byte & 31]; }
  Cell CellOfKept(FastCell byte) const { return keptCellOf_[byte]; }

  std::uint32_t width_, height_;
  std::array<Cell, 32> cellOf_{};
  std::array<Cell, 256> keptCellOf_{};
};

}  // namespace grumbolt
