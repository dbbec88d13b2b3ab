// SPDX-License-Identifier: MIT
// The curve plot of the three populations on the graphics screen.
#pragma once

#include <cstdint>

#include "graphics/graphics_device.h"
#include "history/history.h"
#include "screen/text_console.h"

namespace grumbolt {

// Draws the curves of a field of this many cells, pausing up to 20 ms a column as
// the delay asks; or reports why the graphics screen cannot start.
void PlotCurves(TextConsole& c, GraphicsDevice& g, const History& h, int cells,
                std::uint16_t delayMs);
// Ends the plot: reads the key that leaves it and returns to the text screen; the
// key is returned, for the caller that then redraws the field. The pause menu that
// chose the plot then opens the next, centred menu itself, in a loop rather than by
// nesting calls, so that any number of plots in a row costs no stack.
std::uint8_t EndPlot(TextConsole& c, GraphicsDevice& g);

}  // namespace grumbolt
