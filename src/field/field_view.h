// SPDX-License-Identifier: MIT
// The meadow's field on the text screen: one cell drawn, or the whole field. With
// the delay-0 stretches' painter and redraw (change_painter.h, field_redraw.h), the
// only code that writes the field's cells.
#pragma once

#include <cstdint>

#include "field/portrayal.h"
#include "meadow/meadow.h"
#include "meadow/meadow_record.h"
#include "screen/text_console.h"

namespace grumbolt {

// Draws the glyph at the cell on the background, in the foreground in force.
inline void DrawCell(TextConsole& c, CurrentCell at, std::uint8_t glyph, std::uint8_t background) {
  c.GetScreen().DrawGlyph(at.curX, at.curY, glyph, background);
}
// Draws the cell as the rule's change left it.
inline void DrawChange(TextConsole& c, CurrentCell at, Rule rule) {
  const ChangePortrayal& shown = PortrayalOf(rule);
  DrawCell(c, at, shown.glyph, shown.background);
}
// Draws each cell as PlaceSpecies places it.
inline auto DrawingPlaced(TextConsole& c) {
  return [&c](CurrentCell at, CellCode code) {
    DrawCell(c, at, CellGlyph(code), CellBackground(code));
  };
}
// Clears the whole screen and draws every cell of the field.
void RedrawField(const MeadowRecord& m, TextConsole& c);

}  // namespace grumbolt
