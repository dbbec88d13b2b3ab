// SPDX-License-Identifier: MIT
// The field drawn from its cells' bytes, and the test that the screen shows them.
#include "field/field_redraw.h"

#include <bit>

#include "field/portrayal.h"

namespace grumbolt {

// Translates between the field's bytes and the screen's cells through tables filled once, with the
// foreground in force at construction. Mark goes from screen to field, flagging the cells whose
// look does not match their byte; Draw goes from field to screen and leaves flagged cells alone. A
// redraw therefore keeps what the screen showed in cells still flagged.
FieldRedraw::FieldRedraw(const Screen& screen, std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height) {
  // The mask clears bits 4 to 6, where the background goes: attribute 0x1E on background 2 gives
  // 0x2E.
  const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  const auto on = [foreground](std::uint8_t glyph, std::uint8_t background) {
    return Cell{glyph, static_cast<std::uint8_t>(foreground | background << 4)};
  };
  for (const CellCode code : {kEmpty, kGrass, kRabbit, kFox}) {
    cellOf_[OneHotOf(code)] = on(CellGlyph(code), CellBackground(code));
  }
  const ChangePortrayal& rabbit = PortrayalOf(Rule::kRabbitStarves);
  const ChangePortrayal& fox = PortrayalOf(Rule::kFoxStarves);
  cellOf_[kEmptiedByRabbit] = on(rabbit.glyph, rabbit.background);
  cellOf_[kEmptiedByFox] = on(fox.glyph, fox.background);
  for (const FastCell kept :
       {kFastEmpty, kFastGrass, kFastRabbit, kFastFox, kFastEmptiedByRabbit, kFastEmptiedByFox}) {
    // This table is derived from cellOf_, so it has to be filled last.
    keptCellOf_[kept] = CellOf(OneHotOfKept(kept));
  }
}

void FieldRedraw::Mark(const Screen& screen, BorderedField& field) const {
  FastCell* const cells = field.Cells();
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      FastCell& cell = cells[BorderedField::Offset(x, y)];
      const Cell shown = screen.At(static_cast<int>(x), static_cast<int>(y));
      const auto kind = static_cast<FastCell>(cell & kFastKindBits);
      // A cell counts as unshown until the screen proves otherwise.
      FastCell marked = kFastUnshown | kind;
      if (kind != kFastEmpty) {
        if (shown == CellOfKept(kind)) marked = kind;
      } else {
        // How the cell became empty is read off the screen, since its kind alone does not tell.
        for (const FastCell empty : {kFastEmpty, kFastEmptiedByRabbit, kFastEmptiedByFox}) {
          if (shown == CellOfKept(empty)) marked = empty;
        }
      }
      cell = marked;
    }
  }
}

// Every cell but the one excepted, row by row, then that one; an unshown cell kept
// as the screen shows it.
void FieldRedraw::Draw(Screen& screen, const BorderedField& field, std::uint32_t exceptX,
                       std::uint32_t exceptY, FastCell except) const {
  Screen::BulkWrite bulk(screen, 1, 1, static_cast<int>(width_), static_cast<int>(height_));
  const bool excepted = exceptX != 0;
  // Read before the rows are painted, which may overwrite this cell with what the field's byte
  // tells.
  const Cell shownExcept =
      excepted ? screen.At(static_cast<int>(exceptX), static_cast<int>(exceptY)) : Cell{};
  for (std::uint32_t y = 1; y <= height_; ++y) {
    // The row's cells lie a column's stride apart.
    const FastCell* const row = field.Column(1) + y;
    bulk.PutRow(1, y, width_, [&](std::uint32_t i, std::uint16_t old) {
      // A flagged byte has a table entry too, so the lookup is harmless and its result is dropped
      // for the old cell.
      const FastCell byte = row[i * BorderedField::kStride];
      const auto cell = std::bit_cast<std::uint16_t>(CellOfKept(byte));
      return IsUnshown(byte) ? old : cell;
    });
  }
  if (excepted) {
    // Put after the rows, so that it replaces what they drew there.
    bulk.PutCounted(exceptX, exceptY, IsUnshown(except) ? shownExcept : CellOfKept(except), 0);
  }
}

}  // namespace grumbolt
