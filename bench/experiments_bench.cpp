// SPDX-License-Identifier: MIT
// The cost of experiments: the run loop's passes with the CSV export on against the
// same passes without it, and the batch mode's rounds against the scalar and the
// bare rules.
#include <benchmark/benchmark.h>

#include "app/command_line.h"
#include "bench_support.h"
#include "control/action_report.h"
#include "control/run_loop.h"
#include "control/run_start.h"
#include "experiment/batch_run.h"
#include "scalar_rules.h"
#include "session/session_record.h"

namespace grumbolt::bench {
namespace {

// Step80 as the run loop makes it (RunPasses at delay 0 on 80 x 24, on a port that
// looks at the keyboard once in a stride of polls, as the terminal's does), once
// writing a row every 1920 rounds to /dev/null and once without export.
void Step80Export(benchmark::State& state) {
  StridedMeadow plain(80, 24);
  StridedMeadow exporting(80, 24);
  SessionRecord session;
  session.csv.emplace("/dev/null");
  exporting.program.session = &session;
  StartRowsOfRun(exporting.program, exporting.program);
  Program& p = exporting.program;
  Program& q = plain.program;
  DelayZeroSteps exportingSteps(p);
  DelayZeroSteps plainSteps(q);
  SideBySideTurns(
      state, [&p, &exportingSteps] { RunPassesOfTurn(p, exportingSteps); },
      [&q, &plainSteps] { RunPassesOfTurn(q, plainSteps); });
  if (p.grid.cells != q.grid.cells) state.SkipWithError("the export changed the run");
  if (p.nextRowRound <= p.roundCount) state.SkipWithError("no rows were written");
}

// The batch mode's loop on the dialog's defaults for the field, rows to /dev/null,
// side by side with the scalar and the bare rules from the same start: the loop
// this CPU runs, or the one a CPU without AVX2 runs.
void Batch(benchmark::State& state, std::string_view width, std::string_view height,
           BatchLoop loop) {
  const CommandLine command = ParseCommandLine(std::vector<std::string_view>{
      "--batch", "--width", width, "--height", height, "--csv", "/dev/null"});
  SessionRecord session;
  session.csv.emplace("/dev/null");
  BatchMeadow meadow(session, loop);
  MeadowRecord& p = meadow.meadow();
  p.random.fixedSeed = kMeadowSeed;
  meadow.StartRun(PointOfRun(command.experiment, 1).field);
  BareMeadow bare(p);
  ScalarRules scalar(p);
  AgainstYardsticks(
      state, [&meadow, &p] { meadow.RunRounds(p.roundCount + kTurn); },
      [&scalar] { scalar.Passes(kTurn); },
      [&bare] {
        for (int i = 0; i < kTurn; ++i) bare.Pass();
      });
  benchmark::DoNotOptimize(bare);
  meadow.SyncMeadow();
  if (!bare.SameField(p.grid) || scalar.grid().cells != p.grid.cells) {
    state.SkipWithError("the batch and the yardsticks went apart");
  }
}

BENCHMARK(Step80Export)->Name("Step80Export");
BENCHMARK_CAPTURE(Batch, 80x24, "80", "24", BestBatchLoop())->Name("Batch80");
BENCHMARK_CAPTURE(Batch, 60x25, "60", "25", BestBatchLoop())->Name("Batch60");
BENCHMARK_CAPTURE(Batch, fallback, "80", "24", BatchLoop::kScalar)->Name("Fallback80");

}  // namespace
}  // namespace grumbolt::bench
