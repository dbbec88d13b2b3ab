// Seeding the random generator at the start of each run.
#include "control/session_record.h"
#include "program.h"

namespace grumbolt {

void SeedFromClock(Program& p) {
  RandomGenerator& r = p.random;
  const std::uint64_t seed =
      r.fixedSeed ? *r.fixedSeed + r.runsSeeded : p.console.GetPort().ClockNanos();
  ++r.runsSeeded;
  r.Seed(seed);
  if (p.session != nullptr) NoteRunSeed(*p.session, r.runsSeeded, seed);
}

}  // namespace grumbolt
