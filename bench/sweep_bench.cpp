// SPDX-License-Identifier: MIT
// The throughput of a sweep on several cores: the same sweep with 4 jobs and with
// 1, timed turn about, and the ratio of their times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_progress.h"
#include "experiment/sweep_run.h"
#include "session/session_record.h"

namespace grumbolt::bench {
namespace {

constexpr unsigned kJobs = 4;

// 32 runs of the default field, 400 000 rounds each, rows to /dev/null: short
// enough that no job waits long for the last run of another, long enough that
// the start of a run is small beside its rounds.
double SweepSeconds(const ExperimentOptions& options, unsigned jobs) {
  SessionRecord session;
  session.csv.emplace("/dev/null");
  BatchProgress progress(-1, false);
  const auto start = std::chrono::steady_clock::now();
  RunSweep({options, 1, jobs, session, nullptr, progress, [] { return 0; }});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  session.csv->Finish();
  return seconds;
}

void SweepJobs(benchmark::State& state) {
  const unsigned processors = AvailableProcessors();
  if (processors < kJobs) {
    // Not a failure of the program: the ratio cannot be had on this machine.
    state.SetLabel("only " + std::to_string(processors) + " processors available, " +
                   std::to_string(kJobs) + " needed: ratio not measured");
    for (auto _ : state) {
    }
    return;
  }
  const CommandLine command = ParseCommandLine(std::vector<std::string_view>{
      "--batch", "--runs", "32", "--rounds", "400000", "--csv", "/dev/null"});
  double oneJob = 0;
  double manyJobs = 0;
  bool manyFirst = true;
  for (auto _ : state) {
    // Each goes first every other turn, so that neither gains by its place.
    if (manyFirst) manyJobs += SweepSeconds(command.experiment, kJobs);
    oneJob += SweepSeconds(command.experiment, 1);
    if (!manyFirst) manyJobs += SweepSeconds(command.experiment, kJobs);
    manyFirst = !manyFirst;
  }
  state.counters["ratio"] = oneJob / manyJobs;
  state.counters["rounds_per_s_4_jobs"] =
      static_cast<double>(state.iterations()) * 32 * 4e5 / manyJobs;
}

BENCHMARK(SweepJobs)->Name("SweepJobs")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumbolt::bench
