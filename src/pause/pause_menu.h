// The pause menu: the boxed menu that interrupts a run.
#pragma once

#include "control/program.h"

namespace grumbolt {

// centred: over the field (columns 19 to 36) with a countdown; otherwise at the
// right edge (columns 63 to 80), as after every action at delay 88.
void RunPauseMenu(Program& p, bool centred);

}  // namespace grumbolt
