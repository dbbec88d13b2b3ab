// The curve plot of the three populations on the graphics screen.
#pragma once

#include "control/program.h"

namespace grumbolt {

// Draws the curves, or reports why the graphics screen cannot start.
void PlotCurves(Program& p);
// Ends the plot: reads the key that leaves it into lastKey, returns to the text
// screen and redraws the field. The pause menu that chose the plot then opens the
// next, centred menu itself, in a loop rather than by nesting calls, so that any
// number of plots in a row costs no stack.
void EndPlot(Program& p);

}  // namespace grumbolt
