// SPDX-License-Identifier: MIT
// Passes of the simulation per second: the bare rules; the run loop's actions at
// delay 0 on the headless console, without the status panel (80 x 24) and with it
// and the history (60 x 25, from several starting counters), side by side with the
// scalar and the bare rules; and the rules alone from their switch (StepRules),
// side by side with the bare rules on its field.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "meadow/meadow.h"
#include "scalar_rules.h"
#include "testing/meadow_probe.h"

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

// The actions as the run loop makes them at delay 0, the rounds counted, side by
// side with the scalar and the bare rules on the same field. The counters start
// where the run has been going for a while, as the panel shows them.
void StepAgainstYardsticks(benchmark::State& state, int width, int height, std::int64_t rounds,
                           std::int64_t actions) {
  HeadlessMeadow step(width, height);
  Program& p = step.program;
  p.roundCount = rounds;
  p.actionCount = actions;
  BareMeadow bare(p);
  ScalarRules scalar(p);
  DelayZeroSteps steps(p);
  AgainstYardsticks(
      state,
      [&steps] {
        for (std::int64_t left = kTurn; left > 0;) left -= steps.Passes(left);
      },
      [&scalar] { scalar.Passes(kTurn); },
      [&bare] {
        for (int i = 0; i < kTurn; ++i) bare.Pass();
      });
  benchmark::DoNotOptimize(bare);
  if (!bare.SameField(p.grid) || scalar.grid().cells != p.grid.cells) {
    state.SkipWithError("the steps and the yardsticks went apart");
  }
}

// StepRules, the rules straight from their switch with nothing drawn (the tests'
// reference for the table), side by side with the bare rules.
void RulesAgainstBareRules(benchmark::State& state, int width, int height) {
  HeadlessMeadow step(width, height);
  Program& p = step.program;
  BareMeadow bare(p);
  SideBySide(
      state, [&p] { StepRules(p); }, [&bare] { bare.Pass(); });
  benchmark::DoNotOptimize(bare);
}

// The ceiling is only a fair reference if it does the program's work: from the
// same start the bare rules, StepMeadow, the run loop's steps and StepRules must
// all reach the same field.
void CheckBareRulesFollowTheProgram(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [width, height] : {std::pair{80, 24}, std::pair{60, 25}, std::pair{7, 3}}) {
      HeadlessMeadow step(width, height);
      HeadlessMeadow quick(width, height);
      HeadlessMeadow rules(width, height);
      BareMeadow bare(step.program);
      DelayZeroSteps steps(quick.program);
      for (int pass = 0; pass < 200000; ++pass) {
        bare.Pass();
        MakeAction(step.program);
        steps.Step();
        StepRules(rules.program);
      }
      if (!bare.SameField(step.program.grid) || !bare.SameField(quick.program.grid) ||
          !bare.SameField(rules.program.grid)) {
        state.SkipWithError("the bare rules and the program's steps reached different fields");
        return;
      }
    }
  }
}

BENCHMARK_CAPTURE(BareRules, 80x24, 80, 24)->Name("BareRules/80x24");
BENCHMARK_CAPTURE(BareRules, 60x25, 60, 25)->Name("BareRules/60x25");
BENCHMARK_CAPTURE(StepAgainstYardsticks, 80x24, 80, 24, 0, 1)->Name("Step80");
// The panel's counters as a run at delay 0 leaves them after seconds, a minute, hours.
BENCHMARK_CAPTURE(StepAgainstYardsticks, 60x25, 60, 25, 0, 1)->Name("Step60/rounds0");
BENCHMARK_CAPTURE(StepAgainstYardsticks, 60x25, 60, 25, 100000000, 1)->Name("Step60/rounds1e8");
BENCHMARK_CAPTURE(StepAgainstYardsticks, 60x25, 60, 25, 200000000, 100000000)
    ->Name("Step60/rounds2e8_actions1e8");
BENCHMARK_CAPTURE(StepAgainstYardsticks, 60x25, 60, 25, 0, 1000000000)->Name("Step60/actions1e9");
BENCHMARK_CAPTURE(StepAgainstYardsticks, 60x25, 60, 25, 10000000000, 5000000000)
    ->Name("Step60/rounds1e10_actions5e9");
BENCHMARK_CAPTURE(RulesAgainstBareRules, 80x24, 80, 24)->Name("StepRules/80x24");
BENCHMARK_CAPTURE(RulesAgainstBareRules, 60x25, 60, 25)->Name("StepRules/60x25");
BENCHMARK(CheckBareRulesFollowTheProgram)
    ->Name("Check/BareRulesFollowTheProgram")
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
}  // namespace grumbolt::bench
