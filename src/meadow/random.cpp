// SPDX-License-Identifier: MIT
// Seeding of the random generator.
#include "meadow/random.h"

namespace grumbolt {

// Overwrites all four state words, each from its own step of x, so equal seeds give equal draws.
void RandomGenerator::Seed(std::uint64_t seed) {
  lastSeed = seed;
  std::uint64_t x = seed;
  for (auto& word : core_.state) {
    x += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    word = static_cast<std::uint32_t>(z >> 16);
  }
  std::uint32_t* const state = core_.state;
  // From an all-zero state Next would return 0 for ever, its xors and shifts never setting a bit.
  if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

}  // namespace grumbolt
