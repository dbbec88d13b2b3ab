// Passes of the simulation per second: the bare rules, and StepMeadow on the
// headless console with and without the status panel.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "history/graphics_device.h"
#include "meadow/meadow.h"
#include "screen/headless_port.h"

namespace grumbolt::bench {
namespace {

void CountPasses(benchmark::State& state) {
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BareRules(benchmark::State& state, int width, int height) {
  HeadlessPort port;
  TextConsole console(port);
  GraphicsDevice graphics(port);
  Program p(console, graphics);
  SetUpMeadow(p, width, height);
  BareMeadow meadow(p);
  for (auto _ : state) meadow.Pass();
  benchmark::DoNotOptimize(meadow);
  CountPasses(state);
}

void StepOnHeadlessConsole(benchmark::State& state, int width, int height) {
  HeadlessPort port;
  TextConsole console(port);
  GraphicsDevice graphics(port);
  Program p(console, graphics);
  SetUpMeadow(p, width, height);
  for (auto _ : state) StepMeadow(p);
  benchmark::DoNotOptimize(p.grid);
  CountPasses(state);
}

// The ceiling is only a fair reference if it does the program's work: from the
// same start the two must reach the same field.
void CheckBareRulesFollowTheProgram(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 25}, std::pair{7, 3}}) {
      HeadlessPort port;
      TextConsole console(port);
      GraphicsDevice graphics(port);
      Program p(console, graphics);
      SetUpMeadow(p, width, height);
      BareMeadow meadow(p);
      for (int pass = 0; pass < 200000; ++pass) {
        meadow.Pass();
        StepMeadow(p);
      }
      if (!meadow.SameField(p.grid)) {
        state.SkipWithError("the bare rules and StepMeadow reached different fields");
        return;
      }
    }
  }
}

BENCHMARK_CAPTURE(BareRules, 80x24, 80, 24)->Name("BareRules/80x24");
BENCHMARK_CAPTURE(StepOnHeadlessConsole, 80x24, 80, 24)->Name("Step80");
BENCHMARK_CAPTURE(BareRules, 60x25, 60, 25)->Name("BareRules/60x25");
BENCHMARK_CAPTURE(StepOnHeadlessConsole, 60x25, 60, 25)->Name("Step60");
BENCHMARK(CheckBareRulesFollowTheProgram)
    ->Name("Check/BareRulesFollowTheProgram")
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
}  // namespace grumbolt::bench
