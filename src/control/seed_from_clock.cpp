// SPDX-License-Identifier: MIT
// Seeding the random generator at the start of each run.
#include <stdexcept>

#include "control/run_start.h"
#include "control/session_record.h"

namespace grumbolt {

void SeedFromClock(MeadowRecord& m, RowSchedule& rows, Port* clock) {
  RandomGenerator& r = m.random;
  if (!r.fixedSeed && clock == nullptr)
    throw std::logic_error("a run without a clock needs a seed");
  const std::uint64_t seed = r.fixedSeed ? *r.fixedSeed + r.runsSeeded : clock->ClockNanos();
  ++r.runsSeeded;
  r.Seed(seed);
  if (rows.session != nullptr) NoteRunSeed(*rows.session, r.runsSeeded, seed);
}

}  // namespace grumbolt
