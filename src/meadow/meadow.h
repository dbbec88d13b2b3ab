// The meadow's procedures: clearing and filling the grid, the random choice of a
// cell, the drawing of cells and one action by the four rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "program.h"

namespace grumbolt {

void ClearGrid(Program& p);
void PickRandomCell(Program& p);
// Places count cells of the code on empty cells picked at random, drawing each.
// The counters are not changed. A count beyond the field's empty cells places only
// as many as there are, rather than picking for ever.
void PlaceSpecies(Program& p, std::uint16_t count, CellCode code);
// Draws the glyph at the current cell on the background, in the foreground in force.
void DrawCell(Program& p, std::uint8_t glyph, std::uint8_t background);
// Clears the whole screen and draws every cell of the field; the current cell is kept.
void RedrawField(Program& p);
// One action: a random cell changed by the rules, counted, reported and drawn.
void StepMeadow(Program& p);
// The same action with nothing drawn or reported: the cell picked, changed by the
// rules and counted, exactly as StepMeadow would, for runs without a screen.
void StepRules(Program& p);

// What an action makes of a cell: what it becomes, the event's message with its
// status background, and the glyph drawn on that background.
struct CellChange {
  CellCode becomes;
  std::string_view message;
  std::uint8_t background;
  std::uint8_t glyph;
};

// The change the rules give for the current cell and its four neighbours, or none.
std::optional<CellChange> RuleForCurrentCell(const Program& p);

// The background a cell of this code is drawn on.
std::uint8_t CellBackground(CellCode code);

}  // namespace grumbolt
