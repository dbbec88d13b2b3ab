// SPDX-License-Identifier: MIT
// A fixed number of passes of one loop of the benchmarks, and nothing else, for a
// profiler to count: the instructions of a pass are the run's over the passes.
//   grumbolt_step_profile bare80|bare60|step80|step60|rules80|rules60 PASSES
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench_support.h"
#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "meadow/meadow.h"
#include "testing/meadow_probe.h"

using namespace grumbolt;
using namespace grumbolt::bench;

namespace {

// Out of main, which the compiler builds as code run once.
[[gnu::noinline]] int Run(std::string_view loop, long passes) {
  const bool wide = loop.ends_with("80");
  HeadlessMeadow meadow(wide ? 80 : 60, wide ? 24 : 25);
  Program& p = meadow.program;
  if (loop.starts_with("bare")) {
    BareMeadow bare(p);
    for (long i = 0; i < passes; ++i) bare.Pass();
    benchmark::DoNotOptimize(bare);
  } else if (loop.starts_with("step")) {
    // From counters as a run leaves them after minutes: ten-digit rounds and actions.
    p.roundCount = 10000000000;
    p.actionCount = 5000000000;
    DelayZeroSteps steps(p);
    for (long left = passes; left > 0;) left -= steps.Passes(left);
  } else if (loop.starts_with("rules")) {
    for (long i = 0; i < passes; ++i) StepRules(p);
  } else {
    std::fprintf(stderr, "no loop %.*s\n", static_cast<int>(loop.size()), loop.data());
    return 2;
  }
  benchmark::DoNotOptimize(p.grid);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s bare80|bare60|step80|step60|rules80|rules60 PASSES\n", argv[0]);
    return 2;
  }
  return Run(argv[1], std::atol(argv[2]));
}
