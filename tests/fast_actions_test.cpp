// SPDX-License-Identifier: MIT
// The fast loops, the lanes' and the scalar one, against StepRules one action at a
// time from the same field and generator: the same field, counters and generator
// after every stretch, whatever the stretches' lengths, the field's size and where
// a draw is rejected or its value decided by a carry.
#include "meadow/fast_actions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "meadow/meadow.h"
#include "testing/meadow_probe.h"

namespace grumbolt {
namespace {

// The generator one draw back: its step undone.
RandomCore StepBack(RandomCore core) {
  auto rotr = [](std::uint32_t x, int k) { return (x >> k) | (x << (32 - k)); };
  const std::uint32_t* s = core.state;
  const std::uint32_t bd = rotr(s[3], 11);
  const std::uint32_t a = s[0] ^ bd;
  const std::uint32_t y = s[1] ^ s[2];  // b ^ (b << 9)
  const std::uint32_t b = y ^ (y << 9) ^ (y << 18) ^ (y << 27);
  RandomCore back;
  back.state[0] = a;
  back.state[1] = b;
  back.state[2] = s[1] ^ a ^ b;
  back.state[3] = bd ^ b;
  return back;
}

// A meadow of width x height filled at random, the counters as the cells give
// them plus a few (as a field placed with more than fit has), the generator at
// state.
MeadowRecord Meadow(int width, int height, const RandomCore& state, std::uint32_t fill) {
  MeadowRecord m;
  m.fieldWidth = static_cast<std::uint8_t>(width);
  m.fieldHeight = static_cast<std::uint8_t>(height);
  std::mt19937 random(fill);
  constexpr CellCode kCodes[] = {kEmpty, kGrass, kRabbit, kFox};
  m.population = {3, 0, 1};
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) {
      const CellCode code = kCodes[random() % 4];
      m.grid.At(x, y) = code;
      if (code == kGrass) ++m.population.grassCount;
      if (code == kRabbit) ++m.population.rabbitCount;
      if (code == kFox) ++m.population.foxCount;
    }
  }
  m.random.Core() = state;
  return m;
}

// Runs the stretches by StepRules and by the loop, comparing after each.
void ExpectSameAsStepRules(FastLoop loop, MeadowRecord start,
                           const std::vector<std::int64_t>& stretches) {
  MeadowRecord reference = start;
  FastMeadow fast;
  fast.Start(start, loop);
  Population population = start.population;
  std::int64_t actions = 0;
  for (const std::int64_t n : stretches) {
    for (std::int64_t k = 0; k < n; ++k) StepRules(reference);
    MakeFastActions(fast, population, n);
    actions += n;
    SCOPED_TRACE("after " + std::to_string(actions) + " actions");
    MeadowRecord got = start;
    fast.PutInto(got);
    ASSERT_EQ(got.grid.cells, reference.grid.cells);
    ASSERT_EQ(population.grassCount, reference.population.grassCount);
    ASSERT_EQ(population.rabbitCount, reference.population.rabbitCount);
    ASSERT_EQ(population.foxCount, reference.population.foxCount);
    for (int w = 0; w < 4; ++w) {
      ASSERT_EQ(got.random.Core().state[w], reference.random.Core().state[w]);
    }
  }
}

// Stretches that end on either side of a lane's part of a block (256 actions), a
// block (2048), the length from which the counters come from the cells (1024),
// and in the middle of the eight actions made to a pair of the lanes' steps.
const std::vector<std::int64_t> kStretches = {1,    7,    8,     9,    239,  1,    255,  256,
                                              257,  1023, 1024,  1025, 2047, 2048, 2049, 3,
                                              5000, 8,    20000, 1,    4095, 40000};

void ExpectStepRulesOnEveryFieldSize(FastLoop loop) {
  struct Case {
    int width, height;
  };
  // The largest fields, one row, one column, one cell, and bounds of every kind of
  // rejection threshold (64 and 16 have none).
  const Case cases[] = {{80, 24}, {60, 25}, {80, 1}, {1, 25}, {1, 1}, {7, 3}, {64, 16}, {79, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    RandomGenerator seeded;
    seeded.Seed(static_cast<std::uint64_t>(c.width * 100 + c.height));
    ExpectSameAsStepRules(loop, Meadow(c.width, c.height, seeded.Core(), 7), kStretches);
  }
}

// A generator whose next draw is r: its output depends on its second word alone,
// r = rotl(5 s, 7) * 9, undone by the inverses of 9 and 5 modulo 2^32.
RandomCore DrawingNext(std::uint32_t r) {
  const std::uint32_t times5 = r * 0x38E38E39u;
  RandomCore core;
  core.state[0] = 0x9E3779B9;
  core.state[1] = ((times5 >> 7) | (times5 << 25)) * 0xCCCCCCCDu;
  core.state[2] = 0x7F4A7C15;
  core.state[3] = 0x2545F491;
  return core;
}

// A draw of 0 is rejected by any bound that is not a power of two. A draw whose
// top 24 bits times 80 leave 2^24 - 16 and whose low 8 bits are 255 gives a column
// one more than those top bits alone: a carry from below. Such a state placed so
// many draws after the start puts the draw there: in the first draw, a column's
// or a row's, the last of a lane's part, another lane's, the last of a block, a
// later block.
void ExpectStepRulesWhereADrawIsRejected(FastLoop loop) {
  // a * 80 = -16 modulo 2^24: a * 5 = -1 modulo 2^20.
  const std::uint32_t carried = ((0xFFFFFu * 0xCCCCCCCDu) & 0xFFFFFu) << 8 | 255;
  ASSERT_EQ(static_cast<std::uint64_t>(carried) * 80 >> 32, ((carried >> 8) * 80 >> 24) + 1);
  struct Draw {
    const char* name;
    std::uint32_t value;
  };
  for (const Draw& draw : {Draw{"a rejected draw", 0}, Draw{"a draw with a carry", carried}}) {
    SCOPED_TRACE(draw.name);
    const std::int64_t drawsBefore[] = {
        0, 1, 511, 512, 3 * 512 + 101, 4095, 4096 + 8, 2 * 4096 + 4000};
    for (const std::int64_t before : drawsBefore) {
      SCOPED_TRACE("after " + std::to_string(before) + " draws");
      RandomCore start = DrawingNext(draw.value);
      for (std::int64_t k = 0; k < before; ++k) start = StepBack(start);
      RandomCore check = start;
      for (std::int64_t k = 0; k < before; ++k) check.Next();
      ASSERT_EQ(check.Next(), draw.value);
      // Stretches that stop within the block made again, and after it.
      ExpectSameAsStepRules(loop, Meadow(80, 24, start, 11), {1, 300, 1500, 2048, 3000, 9000});
      ExpectSameAsStepRules(loop, Meadow(60, 25, start, 12), {5000, 20000});
    }
  }
}

// The scalar loop runs on every CPU; the lanes only where it has AVX2.
TEST(FastActions, ScalarLoopMakesTheActionsOfStepRules) {
  ExpectStepRulesOnEveryFieldSize(FastLoop::kScalar);
  ExpectStepRulesWhereADrawIsRejected(FastLoop::kScalar);
}

TEST(FastActions, LanesMakeTheActionsOfStepRules) {
  if (!LanesAvailable()) GTEST_SKIP() << "this CPU has no AVX2";
  ExpectStepRulesOnEveryFieldSize(FastLoop::kLanes);
  ExpectStepRulesWhereADrawIsRejected(FastLoop::kLanes);
}

// An effect that sees every action's cell and ends the stretch after `stop`.
struct StoppingEffect {
  std::int64_t stop;
  std::vector<std::uint32_t>* offsets;
  bool operator()(std::uint32_t offset, std::uint32_t, std::uint64_t) const {
    offsets->push_back(offset);
    return static_cast<std::int64_t>(offsets->size()) < stop;
  }
};

std::int64_t ScalarWithEffect(FastMeadow& f, std::uint64_t& packed, std::int64_t n,
                              StoppingEffect effect) {
  return ScalarActions<true>(f, packed, n, effect);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] std::int64_t LanesWithEffect(FastMeadow& f, std::uint64_t& packed,
                                                     std::int64_t n, StoppingEffect effect) {
  return LaneActions<true>(f, packed, n, effect);
}
#endif

// A loop of the caller's own, with an effect: each action's cell told as StepRules
// picks it, and the stretch ended by the effect at any action (within a pair's
// eight, at a lane's or a block's end), the field and counters then as StepRules
// leaves them after as many actions, and the next stretch going on from there,
// however many stretches end so.
void ExpectEffectsSeeEveryCellAndStopAnywhere(FastLoop loop) {
  // Then many short stretches in a row, each ending within a pair's eight.
  std::vector<std::int64_t> stops = {1, 7, 8, 9, 3, 255, 256, 2047, 2049, 5000};
  stops.insert(stops.end(), 1000, 5);
  RandomGenerator seeded;
  seeded.Seed(99);
  const MeadowRecord start = Meadow(80, 24, seeded.Core(), 3);
  MeadowRecord reference = start;
  FastMeadow fast;
  fast.Start(start, loop);
  std::uint64_t packed = PackedCounters::Pack(start.population);
  std::int64_t actions = 0;
  for (const std::int64_t stop : stops) {
    std::vector<std::uint32_t> offsets;
    const StoppingEffect effect{stop, &offsets};
    std::int64_t made = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (loop == FastLoop::kLanes) made = LanesWithEffect(fast, packed, 1000000, effect);
#endif
    if (loop == FastLoop::kScalar) made = ScalarWithEffect(fast, packed, 1000000, effect);
    actions += stop;
    SCOPED_TRACE("after " + std::to_string(actions) + " actions");
    ASSERT_EQ(made, stop);
    ASSERT_EQ(static_cast<std::int64_t>(offsets.size()), stop);
    for (std::int64_t k = 0; k < stop; ++k) {
      StepRules(reference);
      ASSERT_EQ(offsets[static_cast<std::size_t>(k)] / BorderedField::kStride,
                reference.current.curX);
      ASSERT_EQ(offsets[static_cast<std::size_t>(k)] % BorderedField::kStride,
                reference.current.curY);
    }
    MeadowRecord got = start;
    fast.PutInto(got);
    ASSERT_EQ(got.grid.cells, reference.grid.cells);
    const Population population = PackedCounters::Unpack(packed);
    ASSERT_EQ(population.grassCount, reference.population.grassCount);
    ASSERT_EQ(population.rabbitCount, reference.population.rabbitCount);
    ASSERT_EQ(population.foxCount, reference.population.foxCount);
  }
}

TEST(FastActions, ScalarLoopTellsEffectsAndStopsWhereTheyAsk) {
  ExpectEffectsSeeEveryCellAndStopAnywhere(FastLoop::kScalar);
}

TEST(FastActions, LanesTellEffectsAndStopWhereTheyAsk) {
  if (!LanesAvailable()) GTEST_SKIP() << "this CPU has no AVX2";
  ExpectEffectsSeeEveryCellAndStopAnywhere(FastLoop::kLanes);
}

}  // namespace
}  // namespace grumbolt
