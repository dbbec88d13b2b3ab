// SPDX-License-Identifier: MIT
// A fixed number of passes of one loop of the benchmarks, and nothing else, for a
// profiler to count: the instructions of a pass are the run's over the passes.
//   grumbolt_step_profile LOOP PASSES, LOOP one of bare, scalar, step, turns (the steps in
//   the benchmarks' turns), rules, batch, fallback, table (the batch by the rule table's loop)
//   followed by 80 (80 x 24) or 60 (60 x 25)
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench_support.h"
#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "experiment/batch_run.h"
#include "meadow/meadow.h"
#include "scalar_rules.h"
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
  } else if (loop.starts_with("turns")) {
    // As the benchmarks make the steps: calls of kTurn passes from the dialog's start.
    DelayZeroSteps steps(p);
    for (long done = 0; done < passes; done += kTurn) {
      for (std::int64_t left = kTurn; left > 0;) left -= steps.Passes(left);
    }
  } else if (loop.starts_with("step")) {
    // From counters as a run leaves them after minutes: ten-digit rounds and actions.
    p.roundCount = 10000000000;
    p.actionCount = 5000000000;
    DelayZeroSteps steps(p);
    for (long left = passes; left > 0;) left -= steps.Passes(left);
  } else if (loop.starts_with("rules")) {
    for (long i = 0; i < passes; ++i) StepRules(p);
  } else if (loop.starts_with("scalar")) {
    ScalarRules scalar(p);
    scalar.Passes(passes);
    benchmark::DoNotOptimize(scalar);
  } else if (loop.starts_with("batch") || loop.starts_with("fallback") ||
             loop.starts_with("table")) {
    // The batch's rounds on the same field, a row once the field's cells.
    SessionRecord session;
    session.csv.emplace("/dev/null");
    const BatchLoop kind = loop.starts_with("batch")      ? BestBatchLoop()
                           : loop.starts_with("fallback") ? BatchLoop::kScalar
                                                          : BatchLoop::kTable;
    BatchMeadow batch(session, kind);
    FieldSettings field{p.fieldWidth, p.fieldHeight, p.population.grassCount,
                        p.population.rabbitCount, p.population.foxCount};
    batch.meadow().random.fixedSeed = kMeadowSeed;
    batch.StartRun(field);
    batch.RunRounds(passes);
    benchmark::DoNotOptimize(batch.meadow());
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
    std::fprintf(
        stderr, "usage: %s bare|scalar|step|turns|rules|batch|fallback|table, then 80|60, PASSES\n",
        argv[0]);
    return 2;
  }
  return Run(argv[1], std::atol(argv[2]));
}
