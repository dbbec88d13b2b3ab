// The meadow's procedures: clearing and filling the grid, the random choice of a
// cell, the drawing of cells and one action by the four rules.
#pragma once

#include <cstdint>

#include "control/program.h"

namespace grumbolt {

void ClearGrid(Program& p);
void PickRandomCell(Program& p);
// Places count cells of the code on empty cells picked at random, drawing each.
void PlaceSpecies(Program& p, std::uint16_t count, CellCode code);
// Draws the glyph at the current cell on the background, in the foreground in force.
void DrawCell(Program& p, std::uint8_t glyph, std::uint8_t background);
void RedrawField(Program& p);
// One action: a random cell changed by the rules, counted, reported and drawn.
void StepMeadow(Program& p);

// The background a cell of this code is drawn on.
std::uint8_t CellBackground(CellCode code);

}  // namespace grumbolt
