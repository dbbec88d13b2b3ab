// SPDX-License-Identifier: MIT
// The fast loops as the batch runs them, the lanes' loop compiled for AVX2 in a
// function of its own, chosen at run time by what the CPU has.
#include "meadow/fast_actions.h"

namespace grumbolt {

namespace {

// Below this many actions the counters are kept action by action; from it on they
// are counted from the cells when the stretch ends, which costs as much as a few
// hundred actions' additions.
constexpr std::int64_t kCountedFromCells = 1024;

constexpr auto kNoEffect = [](std::uint32_t, std::uint32_t, std::uint64_t) { return true; };

#if defined(__x86_64__) || defined(__i386__)
#define GRUMBOLT_HAVE_LANES 1
[[gnu::target("avx2")]] void RunLanes(FastMeadow& f, Population& population, std::int64_t n) {
  std::uint64_t packed = PackedCounters::Pack(population);
  if (n < kCountedFromCells) {
    LaneActions<true>(f, packed, n, kNoEffect);
    population = PackedCounters::Unpack(packed);
  } else {
    LaneActions<false>(f, packed, n, kNoEffect);
    population = f.CountedPopulation<BorderedField::ColumnRows>();
  }
}
#endif

void RunScalar(FastMeadow& f, Population& population, std::int64_t n) {
  std::uint64_t packed = PackedCounters::Pack(population);
  if (n < kCountedFromCells) {
    ScalarActions<true>(f, packed, n, kNoEffect);
    population = PackedCounters::Unpack(packed);
  } else {
    ScalarActions<false>(f, packed, n, kNoEffect);
    population = f.CountedPopulation();
  }
}

}  // namespace

bool LanesAvailable() {
#ifdef GRUMBOLT_HAVE_LANES
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

FastLoop BestFastLoop() {
  return LanesAvailable() ? FastLoop::kLanes : FastLoop::kScalar;
}

void FastMeadow::Start(const MeadowRecord& m, FastLoop drawing) {
  loop = drawing;
  width = m.fieldWidth;
  height = m.fieldHeight;
  field.Take(m.grid, m.fieldWidth, m.fieldHeight);
  const Population cells = field.Count();
  excess = {static_cast<std::uint16_t>(m.population.grassCount - cells.grassCount),
            static_cast<std::uint16_t>(m.population.rabbitCount - cells.rabbitCount),
            static_cast<std::uint16_t>(m.population.foxCount - cells.foxCount)};
  core = m.random.Core();
  if (loop == FastLoop::kLanes) lanes.Start(core, width, height);
}

void FastMeadow::PutInto(MeadowRecord& m) const {
  m.random.Core() = Generator();
#ifdef GRUMBOLT_HAVE_LANES
  if (loop == FastLoop::kLanes) {
    field.PutIntoByShuffles(m.grid, static_cast<int>(width), static_cast<int>(height));
    return;
  }
#endif
  field.PutInto(m.grid, static_cast<int>(width), static_cast<int>(height));
}

void MakeFastActions(FastMeadow& f, Population& population, std::int64_t n) {
#ifdef GRUMBOLT_HAVE_LANES
  if (f.loop == FastLoop::kLanes) {
    RunLanes(f, population, n);
    return;
  }
#endif
  RunScalar(f, population, n);
}

}  // namespace grumbolt
