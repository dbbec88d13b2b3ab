// SPDX-License-Identifier: MIT
// The start of a run: the generator seeded from the clock or from the fixed seed.
#include "session/run_seeding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::TestProgram;

std::vector<std::uint32_t> Draws(RandomGenerator& r) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < 16; ++i) out.push_back(r.Below(80));
  return out;
}

TEST(RunSeeding, SeedFromClockGivesEachClockValueItsOwnSequence) {
  TestProgram t;
  Program& p = t.program;
  std::set<std::vector<std::uint32_t>> sequences;
  // The headless clock moves in milliseconds; 1 ms, 1 s and a minute apart.
  for (const std::uint64_t advanceMs : {0, 1, 1000, 60000}) {
    t.port.AdvanceMs(advanceMs);
    SeedFromClock(p, p, &p.console.GetPort());
    EXPECT_EQ(p.random.lastSeed, t.port.ClockNanos());
    const std::vector<std::uint32_t> draws = Draws(p.random);
    sequences.insert(draws);
    // The same clock value gives the same sequence again.
    SeedFromClock(p, p, &p.console.GetPort());
    EXPECT_EQ(Draws(p.random), draws);
  }
  EXPECT_EQ(sequences.size(), 4u);
  // The seed is the clock to the nanosecond: seeds 1 ns apart differ too.
  RandomGenerator a, b;
  a.Seed(3'600'000'000'001ULL);
  b.Seed(3'600'000'000'002ULL);
  EXPECT_NE(Draws(a), Draws(b));
}

TEST(RunSeeding, SeedFromClockUsesTheFixedSeedPlusTheRunsSeededWhenSet) {
  TestProgram t;
  Program& p = t.program;
  p.random.fixedSeed = 1000;
  for (std::uint64_t run = 0; run < 3; ++run) {
    t.port.AdvanceMs(1234);  // the clock does not matter
    SeedFromClock(p, p, &p.console.GetPort());
    EXPECT_EQ(p.random.lastSeed, 1000 + run);
    EXPECT_EQ(p.random.runsSeeded, run + 1);
    RandomGenerator fresh;
    fresh.Seed(1000 + run);
    EXPECT_EQ(Draws(p.random), Draws(fresh));
  }
}

TEST(RunSeeding, SeedFromClockWithoutAClockNeedsTheFixedSeed) {
  MeadowRecord m;
  RowSchedule rows;
  EXPECT_THROW(SeedFromClock(m, rows, nullptr), std::logic_error);
  m.random.fixedSeed = 5;
  SeedFromClock(m, rows, nullptr);
  EXPECT_EQ(m.random.lastSeed, 5u);
}

}  // namespace
}  // namespace grumbolt
