// Passes of the simulation per second: the bare rules, the ceiling; and StepMeadow
// on the headless console, without the status panel (80 x 24) and with it and the
// history (60 x 25), each side by side with the bare rules on its field.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "meadow/meadow.h"

namespace grumbolt::bench {
namespace {

void BareRules(benchmark::State& state, int width, int height) {
  HeadlessMeadow start(width, height);
  BareMeadow meadow(start.program);
  for (auto _ : state) meadow.Pass();
  benchmark::DoNotOptimize(meadow);
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// StepMeadow side by side with the bare rules on the same field. Where the field
// leaves room for the panel, the rounds are counted too, as the run loop counts
// them, since the panel shows the round of every update.
void StepAgainstBareRules(benchmark::State& state, int width, int height) {
  HeadlessMeadow step(width, height);
  BareMeadow bare(step.program);
  Program& p = step.program;
  if (width <= 60) {
    SideBySide(
        state,
        [&p] {
          ++p.roundCount;
          StepMeadow(p);
        },
        [&bare] { bare.Pass(); });
  } else {
    SideBySide(
        state, [&p] { StepMeadow(p); }, [&bare] { bare.Pass(); });
  }
  benchmark::DoNotOptimize(bare);
}

// The ceiling is only a fair reference if it does the program's work: from the
// same start the two must reach the same field.
void CheckBareRulesFollowTheProgram(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 25}, std::pair{7, 3}}) {
      HeadlessMeadow step(width, height);
      BareMeadow bare(step.program);
      for (int pass = 0; pass < 200000; ++pass) {
        bare.Pass();
        StepMeadow(step.program);
      }
      if (!bare.SameField(step.program.grid)) {
        state.SkipWithError("the bare rules and StepMeadow reached different fields");
        return;
      }
    }
  }
}

BENCHMARK_CAPTURE(BareRules, 80x24, 80, 24)->Name("BareRules/80x24");
BENCHMARK_CAPTURE(BareRules, 60x25, 60, 25)->Name("BareRules/60x25");
BENCHMARK_CAPTURE(StepAgainstBareRules, 80x24, 80, 24)->Name("Step80");
BENCHMARK_CAPTURE(StepAgainstBareRules, 60x25, 60, 25)->Name("Step60");
BENCHMARK(CheckBareRulesFollowTheProgram)
    ->Name("Check/BareRulesFollowTheProgram")
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
}  // namespace grumbolt::bench
