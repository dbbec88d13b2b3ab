// SPDX-License-Identifier: MIT
// Shared pieces of the benchmarks: a meadow set up as a run starts, and the bare
// rules that are the ceiling of its speed. (The pseudo-terminal is the tests' own,
// support/pseudo_terminal.h.)
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "control/delay_zero_steps.h"
#include "control/program.h"
#include "control/run_loop.h"
#include "graphics/graphics_device.h"
#include "meadow/meadow_grid.h"
#include "meadow/random.h"
#include "testing/headless_port.h"
#include "testing/strided_port.h"

namespace grumbolt::bench {

// The seed every benchmark starts its meadow from, so that all of them follow
// the same course.
inline constexpr std::uint64_t kMeadowSeed = 20240607;

// Fills the field of width x height as a run starts after the dialog's defaults:
// the default numbers of grass, rabbits and foxes placed at random, the panel
// written once, the cursor hidden, delay 0.
void SetUpMeadow(Program& p, int width, int height);

// A program on a port of the type given with its meadow set up: the headless
// console, or one that polls the keyboard in strides, as the terminal's port does.
template <typename PortType>
struct MeadowOn {
  MeadowOn(int width, int height) { SetUpMeadow(program, width, height); }
  PortType port;
  TextConsole console{port};
  GraphicsDevice graphics{port};
  Program program{console, graphics};
};
using HeadlessMeadow = MeadowOn<HeadlessPort>;
using StridedMeadow = MeadowOn<StridedPort>;

// A figure measured side by side with its reference: the two take turns of kTurn
// passes each, every turn timed on its own, so that both meet the same load of a
// noisy machine. Counters: passes_per_s of each and ratio, the measured rate over
// the reference's.
inline constexpr int kTurn = 8192;
// The same with each side's turn of kTurn passes made by one call, for a loop that
// makes its passes itself.
template <typename MeasuredTurn, typename ReferenceTurn>
void SideBySideTurns(benchmark::State& state, MeasuredTurn measuredTurn,
                     ReferenceTurn referenceTurn) {
  using Clock = std::chrono::steady_clock;
  Clock::duration measuredTime{};
  Clock::duration referenceTime{};
  bool referenceFirst = true;
  for (auto _ : state) {
    // Each goes first every other turn, so that neither gains by its place.
    for (int side = 0; side < 2; ++side) {
      const auto start = Clock::now();
      if (referenceFirst == (side == 0)) {
        referenceTurn();
        referenceTime += Clock::now() - start;
      } else {
        measuredTurn();
        measuredTime += Clock::now() - start;
      }
    }
    referenceFirst = !referenceFirst;
  }
  const double passes = static_cast<double>(state.iterations()) * kTurn;
  const double measuredSeconds = std::chrono::duration<double>(measuredTime).count();
  const double referenceSeconds = std::chrono::duration<double>(referenceTime).count();
  state.counters["passes_per_s"] = passes / measuredSeconds;
  state.counters["reference_per_s"] = passes / referenceSeconds;
  state.counters["ratio"] = referenceSeconds / measuredSeconds;
}

template <typename Measured, typename Reference>
void SideBySide(benchmark::State& state, Measured measured, Reference reference) {
  SideBySideTurns(
      state,
      [&measured] {
        for (int i = 0; i < kTurn; ++i) measured();
      },
      [&reference] {
        for (int i = 0; i < kTurn; ++i) reference();
      });
}

// A figure measured against both yardsticks side by side, the scalar rules (see
// scalar_rules.h) and the bare rules: the three take turns of kTurn passes each,
// in an order that moves on by one every turn. Counters: passes_per_s of each,
// ratio (the measured rate over the scalar rules'), bare_ratio (over the bare
// rules') and bare_per_scalar (the scalar rules' rate over the bare rules').
template <typename MeasuredTurn, typename ScalarTurn, typename BareTurn>
void AgainstYardsticks(benchmark::State& state, MeasuredTurn measuredTurn, ScalarTurn scalarTurn,
                       BareTurn bareTurn) {
  using Clock = std::chrono::steady_clock;
  Clock::duration times[3]{};
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int side = (first + k) % 3;
      const auto start = Clock::now();
      if (side == 0) {
        measuredTurn();
      } else if (side == 1) {
        scalarTurn();
      } else {
        bareTurn();
      }
      times[side] += Clock::now() - start;
    }
    first = (first + 1) % 3;
  }
  const double passes = static_cast<double>(state.iterations()) * kTurn;
  const double measured = std::chrono::duration<double>(times[0]).count();
  const double scalar = std::chrono::duration<double>(times[1]).count();
  const double bare = std::chrono::duration<double>(times[2]).count();
  state.counters["passes_per_s"] = passes / measured;
  state.counters["scalar_rules_per_s"] = passes / scalar;
  state.counters["bare_rules_per_s"] = passes / bare;
  state.counters["ratio"] = scalar / measured;
  state.counters["bare_ratio"] = bare / measured;
  state.counters["bare_per_scalar"] = bare / scalar;
}

// kTurn passes of the run loop at delay 0 (see SideBySideTurns).
inline void RunPassesOfTurn(Program& p, DelayZeroSteps& steps) {
  const std::int64_t end = p.roundCount + kTurn;
  while (p.roundCount < end) RunPasses(p, steps, end - p.roundCount);
}

// The four rules of the meadow on a plain array with a border of empty cells,
// drawn by the program's own random generator and nothing else: no counters,
// no screen. What a pass of the simulation could cost at the very least.
class BareMeadow {
 public:
  // Starts from the program's field and generator as they stand.
  explicit BareMeadow(const MeadowRecord& p);

  void Pass() {
    const std::uint32_t x = random_.Below(width_) + 1;
    const std::uint32_t y = random_.Below(height_) + 1;
    CellCode* cell = &cells_[x * stride_ + y];
    switch (*cell) {
      case kEmpty:
        *cell = kGrass;
        break;
      case kGrass:
        if (Beside(cell, kRabbit)) *cell = kRabbit;
        break;
      case kRabbit:
        if (Beside(cell, kFox)) {
          *cell = kFox;
        } else if (!Beside(cell, kGrass)) {
          *cell = kEmpty;
        }
        break;
      default:
        if (!Beside(cell, kRabbit)) *cell = kEmpty;
        break;
    }
  }

  // Whether the field holds what the program's grid holds.
  bool SameField(const MeadowGrid& grid) const;

 private:
  bool Beside(const CellCode* cell, CellCode code) const {
    return cell[1] == code || cell[-1] == code || cell[stride_] == code ||
           cell[-static_cast<std::ptrdiff_t>(stride_)] == code;
  }

  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t stride_;  // cells per column, the two border rows included
  std::vector<CellCode> cells_;
  RandomGenerator random_;
};

}  // namespace grumbolt::bench
