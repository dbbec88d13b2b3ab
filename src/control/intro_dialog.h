// The intro screen and the settings dialog at the start of every run.
#pragma once

#include <cstdint>

#include "control/program.h"

namespace grumbolt {

void IntroAndSettings(Program& p);

// The parts of a run's start that a run without a screen shares, so that the same
// seed places the same field. StartRun seeds the generator, resets the per-run
// counters and returns the index of the first tip, drawn at random (the draw comes
// before the placement's, with or without a screen).
std::uint8_t StartRun(Program& p);
// Clears the grid and the screen, places the grass, rabbit and fox cells the
// counters hold, in that order, and shows the status panel once.
void SetUpField(Program& p);

}  // namespace grumbolt
