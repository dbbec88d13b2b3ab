// SPDX-License-Identifier: MIT
// The start of a run: the generator seeded, the per-run counters reset and the field
// placed, shared by the run on a terminal and the runs without a screen, so that the
// same seed places the same field.
#pragma once

#include <cstdint>

#include "control/program.h"
#include "meadow/meadow_record.h"
#include "records/run_record.h"
#include "screen/port.h"

namespace grumbolt {

// Seeds the generator from the clock's time of day (to the nanosecond), or from the
// fixed seed given on the command line plus the runs seeded before; the session, if
// any, keeps the seed. Without a clock the fixed seed must be set.
void SeedFromClock(MeadowRecord& m, RowSchedule& rows, Port* clock);

// The meadow's part of a run's start: seeded, the rounds and the rows' schedule
// reset; returns the index of the first tip, drawn at random (the draw comes before
// the placement's, with or without a screen).
std::uint8_t StartMeadowRun(MeadowRecord& m, RowSchedule& rows, Port* clock);
// The same with the run's own counters reset too (actions, last key, history).
std::uint8_t StartRun(Program& p);
// Clears the grid and the screen, places the grass, rabbit and fox cells the
// counters hold, in that order, drawing each, and shows the status panel once.
void SetUpField(Program& p);

}  // namespace grumbolt
