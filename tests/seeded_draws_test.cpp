// SPDX-License-Identifier: MIT
// The generator seeded for the draws a test needs: they come first, in order, with
// the generator's own draws after them, and the seed the program chose stays put.
#include "testing/seeded_draws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace grumbolt {
namespace {

using testing::Draw;
using testing::SeedForDraws;

TEST(SeededDraws, TheDrawsComeFirstThenTheGeneratorsOwn) {
  const std::vector<std::vector<Draw>> cases = {
      {},
      {{0, 1}},
      {{59, 60}, {24, 25}},                      // the last cell of the default field
      {{0, 80}, {0, 25}},                        // the first of the widest
      {{3, 5}, {0, 1}, {79, 80}},                // bounds of every size, 1 among them
      {{1, 2}, {0, 1}, {1, 2}, {0, 1}, {0, 2}},  // several draws of a small field
  };
  for (const std::vector<Draw>& draws : cases) {
    SCOPED_TRACE(draws.size());
    RandomGenerator random;
    random.Seed(77);
    random.lastSeed = 1234;
    const std::uint64_t seed = SeedForDraws(random, draws);
    EXPECT_EQ(random.lastSeed, 1234u) << "the program's seed is kept";
    RandomGenerator same;
    same.Seed(seed);
    for (const Draw& draw : draws) {
      EXPECT_EQ(random.Below(draw.bound), draw.value);
      same.Below(draw.bound);
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random.Next(), same.Next()) << "then the seed's own";
  }
}

TEST(SeededDraws, ImpossibleOrTooUnlikelyDrawsAreRefused) {
  RandomGenerator random;
  EXPECT_THROW(SeedForDraws(random, {{5, 5}}), std::invalid_argument);
  EXPECT_THROW(SeedForDraws(random, {{0, 0}}), std::invalid_argument);
  EXPECT_THROW(SeedForDraws(random, {{1, 80}, {1, 80}, {1, 80}, {1, 80}}), std::invalid_argument);
}

}  // namespace
}  // namespace grumbolt
