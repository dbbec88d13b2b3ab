// SPDX-License-Identifier: MIT
// The meadow's part of a run's start, shared by the run on a terminal and the runs
// without a screen, so that the same seed places the same field: the generator
// seeded, the seed told to the session, the rounds and the rows' schedule reset.
#pragma once

#include <cstdint>

#include "base/clock.h"
#include "meadow/meadow_record.h"
#include "session/row_schedule.h"

namespace grumbolt {

// Seeds the generator from the clock's time of day (to the nanosecond), or from the
// fixed seed given on the command line plus the runs seeded before; the session, if
// any, keeps the seed. Without a clock the fixed seed must be set.
void SeedFromClock(MeadowRecord& m, RowSchedule& rows, TimeOfDaySource* clock);

// Seeded, the rounds and the rows' schedule reset; returns the index of the first
// tip, drawn at random (the draw comes before the placement's, with or without a
// screen).
std::uint8_t StartMeadowRun(MeadowRecord& m, RowSchedule& rows, TimeOfDaySource* clock);

}  // namespace grumbolt
