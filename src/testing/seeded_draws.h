// SPDX-License-Identifier: MIT
// For tests: the random generator seeded so that its next bounded draws give the
// values a test needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "meadow/random.h"

namespace grumbolt::testing {

// One draw of RandomGenerator::Below: the value it is to give, below its bound.
struct Draw {
  std::uint32_t value;
  std::uint32_t bound;
};

// Seeds random with the first seed from 1 on after which its next draws of Below,
// one for each of draws with its bound, give their values in this order; returns
// that seed. The draws after them are the generator's own. Throws
// std::invalid_argument for a value not below its bound, or for draws so unlikely
// together (the bounds' product above 2^24) that the search would take long.
std::uint64_t SeedForDraws(RandomGenerator& random, std::span<const Draw> draws);
inline std::uint64_t SeedForDraws(RandomGenerator& random, std::initializer_list<Draw> draws) {
  return SeedForDraws(random, std::span<const Draw>(draws.begin(), draws.size()));
}

}  // namespace grumbolt::testing
