// Seeding the random generator at the start of each run.
#include "program.h"

namespace grumbolt {

void SeedFromClock(Program& p) {
  RandomGenerator& r = p.random;
  const std::uint64_t seed =
      r.fixedSeed ? *r.fixedSeed + r.runsSeeded : p.console.GetPort().ClockNanos();
  ++r.runsSeeded;
  r.Seed(seed);
}

}  // namespace grumbolt
