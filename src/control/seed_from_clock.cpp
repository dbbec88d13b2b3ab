// Seeding the random generator at the start of each run.
#include "control/program.h"
#include "control/session_record.h"

namespace grumbolt {

void SeedFromClock(Program& p) {
  RandomGenerator& r = p.random;
  const std::uint64_t seed =
      r.fixedSeed ? *r.fixedSeed + r.runsSeeded : p.console.GetPort().ClockNanos();
  ++r.runsSeeded;
  r.Seed(seed);
  if (p.session != nullptr) p.session->runSeeds.push_back(seed);
}

}  // namespace grumbolt
