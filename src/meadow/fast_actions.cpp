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
[[gnu::target("avx2")]] std::int64_t RunLanes(FastMeadow& f, std::uint64_t& packed, std::int64_t n,
                                              bool count) {
  return count ? LaneActions<true>(f, packed, n, kNoEffect)
               : LaneActions<false>(f, packed, n, kNoEffect);
}
#endif

std::int64_t RunScalar(FastMeadow& f, std::uint64_t& packed, std::int64_t n, bool count) {
  return count ? ScalarActions<true>(f, packed, n, kNoEffect)
               : ScalarActions<false>(f, packed, n, kNoEffect);
}

Population Plus(const Population& a, const Population& b) {
  return {static_cast<std::uint16_t>(a.grassCount + b.grassCount),
          static_cast<std::uint16_t>(a.rabbitCount + b.rabbitCount),
          static_cast<std::uint16_t>(a.foxCount + b.foxCount)};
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

Population FastMeadow::CountedPopulation() const {
  return Plus(field.Count(), excess);
}

void FastMeadow::PutInto(MeadowRecord& m) const {
  field.PutInto(m.grid, static_cast<int>(width), static_cast<int>(height));
  m.random.Core() = Generator();
}

void MakeFastActions(FastMeadow& f, Population& population, std::int64_t n) {
  const bool count = n < kCountedFromCells;
  std::uint64_t packed = PackedCounters::Pack(population);
#ifdef GRUMBOLT_HAVE_LANES
  if (f.loop == FastLoop::kLanes) {
    RunLanes(f, packed, n, count);
  } else {
    RunScalar(f, packed, n, count);
  }
#else
  RunScalar(f, packed, n, count);
#endif
  population = count ? PackedCounters::Unpack(packed) : f.CountedPopulation();
}

}  // namespace grumbolt
