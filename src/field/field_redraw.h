// SPDX-License-Identifier: MIT
// The field drawn from its cells when a stretch of actions ends, rather than one
// change at a time: each cell's byte (its kind, and for an empty cell how it became
// empty) tells its glyph and colours, which are the ones its last change drew.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/rule_table.h"
#include "meadow/table_steps.h"
#include "screen/screen.h"

namespace grumbolt {

class FieldRedraw {
 public:
  // For the field of width x height, in the foreground in force.
  FieldRedraw(const Screen& screen, std::uint32_t width, std::uint32_t height);

  // Whether the screen shows every cell of the field as its byte tells: only then
  // may the field be drawn from its cells, since a cell drawn anew over whatever
  // else the screen showed there (a menu left over) would show too early.
  // The cell (x * 32 + y) that did not show its byte the last time is looked at
  // first, and any that does not now is kept there.
  bool Shows(const Screen& screen, const OneHotField& field, std::uint32_t& lastAmiss) const;
  // Every cell of the field as its byte tells, the cell at (exceptX, exceptY)
  // (0: none) as the byte `except` tells instead; the cursor and the attribute are
  // left to whoever draws next.
  void Draw(Screen& screen, const OneHotField& field, std::uint32_t exceptX, std::uint32_t exceptY,
            OneHot except) const;
  // The empty cells of the field given how the screen shows them: a starved
  // rabbit's or fox's glyph, or a blank.
  static void TakeEmptied(const Screen& screen, OneHotField& field, std::uint32_t width,
                          std::uint32_t height);

 private:
  Cell CellOf(OneHot byte) const { return cellOf_[byte & 31]; }

  std::uint32_t width_, height_;
  std::array<Cell, 32> cellOf_{};
};

}  // namespace grumbolt
