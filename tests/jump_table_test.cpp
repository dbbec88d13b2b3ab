// SPDX-License-Identifier: MIT
// The jump table against the generator's own steps.
#include "meadow/jump_table.h"

#include <gtest/gtest.h>

#include <string>

namespace grumbolt {
namespace {

// Draws ahead by the table: the generator's own steps.
TEST(JumpTable, MovesTheGeneratorAsManyDrawsAhead) {
  for (const int draws : {1, 2, 33, 512}) {
    SCOPED_TRACE(std::to_string(draws) + " draws");
    const JumpTable table = BuildJumpTable(draws);
    for (const std::uint64_t seed : {1u, 2u, 12345u}) {
      RandomGenerator random;
      random.Seed(seed);
      RandomCore stepped = random.Core();
      RandomCore jumped = random.Core();
      for (int k = 0; k < draws; ++k) stepped.Next();
      Jump(table, jumped);
      for (int w = 0; w < 4; ++w) EXPECT_EQ(jumped.state[w], stepped.state[w]);
    }
  }
}

}  // namespace
}  // namespace grumbolt
