// SPDX-License-Identifier: MIT
// The search for a seed whose first draws are the ones a test asks for.
#include "testing/seeded_draws.h"

#include <stdexcept>
#include <string>

namespace grumbolt::testing {

std::uint64_t SeedForDraws(RandomGenerator& random, std::span<const Draw> draws) {
  // Each seed gives the draws with the chance of one in the bounds' product, so
  // the search takes about that many seeds; many more find one all but surely.
  constexpr std::uint64_t kMostLikelyTries = std::uint64_t{1} << 24;
  std::uint64_t product = 1;
  for (const Draw& draw : draws) {
    if (draw.value >= draw.bound) {
      throw std::invalid_argument("draw " + std::to_string(draw.value) + " is not below " +
                                  std::to_string(draw.bound));
    }
    product *= draw.bound;
    if (product > kMostLikelyTries) throw std::invalid_argument("draws too unlikely together");
  }
  for (std::uint64_t seed = 1;; ++seed) {
    RandomGenerator trial;
    trial.Seed(seed);
    bool given = true;
    for (const Draw& draw : draws) {
      if (trial.Below(draw.bound) != draw.value) {
        given = false;
        break;
      }
    }
    if (given) {
      // The seed the program last chose stays the one it reports.
      const std::uint64_t lastSeed = random.lastSeed;
      random.Seed(seed);
      random.lastSeed = lastSeed;
      return seed;
    }
  }
}

}  // namespace grumbolt::testing
