// SPDX-License-Identifier: MIT
// The start of a run on the screen: the meadow's start, the run's own counters reset,
// and the field placed and drawn.
#pragma once

#include <cstdint>

#include "control/program.h"
#include "meadow/meadow_record.h"
#include "records/run_record.h"
#include "screen/port.h"
#include "session/run_seeding.h"

namespace grumbolt {

// The start of a run on the screen: StartMeadowRun with the run's own counters
// reset too (actions, last key, history).
std::uint8_t StartRun(Program& p);
// Clears the grid and the screen, places the grass, rabbit and fox cells the
// counters hold, in that order, drawing each, and shows the status panel once.
void SetUpField(Program& p);

}  // namespace grumbolt
