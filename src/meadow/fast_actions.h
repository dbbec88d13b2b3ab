// SPDX-License-Identifier: MIT
// The fast loop of actions: the same cells picked and changed as StepMeadow picks
// and changes them, draw for draw, on the bordered field by the neighbourhood's
// table, with everything the loop changes held in locals. Two ways to draw:
// - the lanes (eight generators, each an eighth of a block of actions after the
//   one before, see lane_draws.h), where the CPU has AVX2: the next block is drawn
//   while this block's actions are made;
// - the generator itself, one draw after another, everywhere else.
// A loop of the caller's own is made by LaneActions or ScalarActions with its
// effect in line; the lanes' loop must be compiled for AVX2 (see fast_actions.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "meadow/bordered_field.h"
#include "meadow/kept_field.h"
#include "meadow/lane_draws.h"
#include "meadow/meadow_record.h"
#include "meadow/random.h"
#include "meadow/rule_table.h"

namespace grumbolt {

enum class FastLoop { kLanes, kScalar };

// Whether this CPU runs the lanes' loop (and this build has it).
bool LanesAvailable();
// The lanes where they run, the scalar loop elsewhere.
FastLoop BestFastLoop();

// A meadow's field, generator and counters as the fast loops hold them.
struct FastMeadow {
  FastLoop loop = FastLoop::kScalar;
  BorderedField field;
  // The generator: the lanes' draws for the lanes' loop, the core for the other.
  LaneDraws lanes;
  RandomCore core;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  // Each counter less the field's cells of its kind, which actions do not change:
  // the counters of a field placed with more than fit exceed its cells.
  Population excess;

  // The meadow's field, counters and generator as they stand.
  void Start(const MeadowRecord& m, FastLoop drawing);
  // The generator as it stands after the actions made so far.
  RandomCore Generator() const { return loop == FastLoop::kLanes ? lanes.Exact() : core; }
  // The counters from the field's cells, counted a vector of Rows at a time (see
  // BorderedField::Count).
  template <typename Rows = BorderedField::SixteenRows>
  [[gnu::always_inline]] Population CountedPopulation() const {
    const Population cells = field.Count<Rows>();
    return {static_cast<std::uint16_t>(cells.grassCount + excess.grassCount),
            static_cast<std::uint16_t>(cells.rabbitCount + excess.rabbitCount),
            static_cast<std::uint16_t>(cells.foxCount + excess.foxCount)};
  }
  // The field and the generator back into the meadow (its counters are the caller's).
  void PutInto(MeadowRecord& m) const;
};

// Up to n actions, the counters changed with them. Made by the record's loop.
void MakeFastActions(FastMeadow& f, Population& population, std::int64_t n);

// One action on the cell at this place of the field: the cell changed by the table,
// the change added to the packed counters when kCount. Returns the table's index.
// With kKept, on the kept cells (kept_field.h).
template <bool kCount, bool kKept = false>
[[gnu::always_inline]] inline std::uint32_t FastAction(FastCell* cells, std::uint32_t offset,
                                                       std::uint64_t& packed) {
  if constexpr (kKept) {
    return KeptFastAction<kCount>(cells, offset, packed);
  } else {
    FastCell* const cell = cells + offset;
    const std::uint32_t index = NeighbourhoodIndex(cell);
    const FastCell after = kNeighbourhoodTables.becomes[index];
    *cell = after;
    if constexpr (kCount) {
      packed += kNeighbourhoodTables.countDelta[ChangeIndex(index & 255, after)];
    }
    return index;
  }
}

// A caller's word on eight actions to come, from the counters before them: whether
// its effect can do without seeing any of them. This one never can.
struct SeeAll {
  [[gnu::always_inline]] constexpr bool operator()(std::uint64_t) const { return false; }
};

// Up to n actions drawn by the generator one at a time. After each,
// effect(offset, index, packed) is called with the cell's place (column offset /
// 32, row offset % 32), the table's index (the cell before in its low byte) and
// the counters so far (kept only when kCount, which it may change); it returns
// false to end there. Returns the actions made. With kKept, on the kept cells, the
// index a kept one. (The lanes' loop takes a word on eight actions, unseen(packed),
// too; this loop sees every action.)
template <bool kCount, bool kKept = false, typename Effect>
[[gnu::always_inline]] inline std::int64_t ScalarActions(FastMeadow& f, std::uint64_t& counters,
                                                         std::int64_t n, Effect&& effect) {
  FastCell* const cells = f.field.Cells();
  // In locals, which no store of a cell's byte can be taken to change.
  RandomCore core = f.core;
  std::uint64_t packed = counters;
  const std::uint32_t width = f.width;
  const std::uint32_t height = f.height;
  // Counted down, which spares a register.
  std::int64_t left = n;
  while (left > 0) {
    const std::uint32_t x = core.Below(width);
    const std::uint32_t y = core.Below(height);
    const std::uint32_t offset = BorderedField::Offset(x + 1, y + 1);
    const std::uint32_t index = FastAction<kCount, kKept>(cells, offset, packed);
    --left;
    if (!effect(offset, index, packed)) break;
  }
  const std::int64_t done = n - left;
  f.core = core;
  counters = packed;
  return done;
}

namespace fast_detail {

// The lanes' words and doubts, held in locals by the loop.
struct LaneRegisters {
  LaneWords s0, s1, s2, s3, columnDoubt, rowDoubt;

  [[gnu::always_inline]] void Load(const LaneDraws& d) {
    std::memcpy(&s0, d.lanes[0].data(), sizeof s0);
    std::memcpy(&s1, d.lanes[1].data(), sizeof s1);
    std::memcpy(&s2, d.lanes[2].data(), sizeof s2);
    std::memcpy(&s3, d.lanes[3].data(), sizeof s3);
    std::memcpy(&columnDoubt, d.columnDoubt.data(), sizeof columnDoubt);
    std::memcpy(&rowDoubt, d.rowDoubt.data(), sizeof rowDoubt);
  }
  [[gnu::always_inline]] void Store(LaneDraws& d) const {
    std::memcpy(d.lanes[0].data(), &s0, sizeof s0);
    std::memcpy(d.lanes[1].data(), &s1, sizeof s1);
    std::memcpy(d.lanes[2].data(), &s2, sizeof s2);
    std::memcpy(d.lanes[3].data(), &s3, sizeof s3);
    std::memcpy(d.columnDoubt.data(), &columnDoubt, sizeof columnDoubt);
    std::memcpy(d.rowDoubt.data(), &rowDoubt, sizeof rowDoubt);
  }
  // Pair `step` of the next block: each lane's column and row, the eight cells'
  // places stored side by side.
  [[gnu::always_inline]] void Pair(std::uint32_t* next, std::uint32_t step, std::uint32_t width,
                                   std::uint32_t height) {
    LaneWords xs;
    LaneWords ys;
    LaneStep(s0, s1, s2, s3, width, columnDoubt, xs);
    LaneStep(s0, s1, s2, s3, height, rowDoubt, ys);
    const LaneWords places = (xs + 1) * BorderedField::kStride + ys + 1;
    std::memcpy(next + step * kLanes, &places, sizeof places);
  }
};

}  // namespace fast_detail

// The same as ScalarActions with the lanes' draws. Only for code compiled for AVX2
// (a function with [[gnu::target("avx2")]]), on a CPU that has it.
// Before each eight actions that start at a multiple of eight, unseen(packed) may
// tell that the effect need not see them: they are then made without it, which
// spares an effect that needs to see only a few actions its look at all the others.
template <bool kCount, bool kKept = false, typename Effect, typename Unseen = SeeAll>
[[gnu::always_inline]] inline std::int64_t LaneActions(FastMeadow& f, std::uint64_t& counters,
                                                       std::int64_t n, Effect&& effect,
                                                       Unseen&& unseen = {}) {
  LaneDraws& d = f.lanes;
  FastCell* const cells = f.field.Cells();
  const std::uint32_t width = d.width;
  const std::uint32_t height = d.height;
  fast_detail::LaneRegisters r;
  r.Load(d);
  std::uint64_t packed = counters;
  std::int64_t done = 0;
  bool stopped = false;
  while (done < n && !stopped) {
    if (d.made == kBlockActions) {
      std::uint32_t* const next = d.cells[d.current ^ 1].data();
      for (std::uint32_t step = d.nextSteps; step < kLaneActions; ++step) {
        r.Pair(next, step, width, height);
      }
      d.nextSteps = kLaneActions;
      r.Store(d);
      d.NextBlock();
      r.Load(d);
    }
    // Within one lane's part of the block, whose cells lie kLanes apart.
    const std::uint32_t* place = d.cells[d.current].data() + BlockPlace(d.made);
    std::uint32_t* const next = d.cells[d.current ^ 1].data();
    std::uint32_t step = d.nextSteps;
    const auto chunk = static_cast<std::uint32_t>(
        std::min<std::int64_t>(n - done, kLaneActions - d.made % kLaneActions));
    std::uint32_t k = 0;
    // A pair of the next block's steps to every eight actions of this one that
    // begin at a multiple of eight: 256 pairs at most to the block's 2 048 actions,
    // however the stretches end. The actions before the first such eight, and
    // those after the last, are made alone.
    for (; k < chunk && (d.made + k) % 8 != 0 && !stopped; ++k, place += kLanes) {
      const std::uint32_t offset = *place;
      const std::uint32_t index = FastAction<kCount, kKept>(cells, offset, packed);
      if (!effect(offset, index, packed)) stopped = true;
    }
    for (; k + 8 <= chunk && !stopped; k += 8) {
      r.Pair(next, step++, width, height);
      if (unseen(packed)) {
#pragma GCC unroll 8
        for (std::uint32_t i = 0; i < 8; ++i, place += kLanes) {
          FastAction<kCount, kKept>(cells, *place, packed);
        }
        continue;
      }
#pragma GCC unroll 8
      for (std::uint32_t i = 0; i < 8; ++i, place += kLanes) {
        const std::uint32_t offset = *place;
        const std::uint32_t index = FastAction<kCount, kKept>(cells, offset, packed);
        if (!effect(offset, index, packed)) {
          stopped = true;
          k += i + 1 - 8;
          break;
        }
      }
    }
    for (; k < chunk && !stopped; ++k, place += kLanes) {
      const std::uint32_t offset = *place;
      const std::uint32_t index = FastAction<kCount, kKept>(cells, offset, packed);
      if (!effect(offset, index, packed)) stopped = true;
    }
    d.made += k;
    d.nextSteps = step;
    done += k;
  }
  r.Store(d);
  counters = packed;
  return done;
}

}  // namespace grumbolt
