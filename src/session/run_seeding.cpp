// SPDX-License-Identifier: MIT
// Seeding the random generator at the start of each run.
#include "session/run_seeding.h"

#include <stdexcept>

#include "meadow/meadow.h"
#include "session/session_record.h"

namespace grumbolt {

// Starts a run in a fixed order: seed the generator, clear the round state, then draw once, so the
// seed also decides the returned index.
void SeedFromClock(MeadowRecord& m, RowSchedule& rows, TimeOfDaySource* clock) {
  RandomGenerator& r = m.random;
  if (!r.fixedSeed && clock == nullptr)
    throw std::logic_error("a run without a clock needs a seed");
  const std::uint64_t seed = r.fixedSeed ? *r.fixedSeed + r.runsSeeded : clock->ClockNanos();
  // Raised only after the seed is computed: from 0 with fixed seed 5, run 1 gets 5 and run 2 gets
  // 6.
  ++r.runsSeeded;
  r.Seed(seed);
  if (rows.session != nullptr) NoteRunSeed(*rows.session, r.runsSeeded, seed);
}

std::uint8_t StartMeadowRun(MeadowRecord& m, RowSchedule& rows, TimeOfDaySource* clock) {
  SeedFromClock(m, rows, clock);
  m.roundCount = 0;
  rows.nextRowRound = kNoRowDue;
  return static_cast<std::uint8_t>(RandomBelow(m, 8));
}

}  // namespace grumbolt
