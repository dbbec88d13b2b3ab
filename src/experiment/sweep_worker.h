// SPDX-License-Identifier: MIT
// A worker of a sweep: a thread that computes runs and formats their rows and
// summaries, several runs in turn when the jobs outnumber the threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "experiment/experiment_options.h"
#include "experiment/run_hand_over.h"
#include "experiment/sweep_run.h"

namespace grumbolt {

// The rounds done, for the progress line: those run, and those counted, which
// take a run that ended early as done in full (in a double: the rounds of a whole
// sweep may pass any 64-bit count).
struct SweepTally {
  std::atomic<std::int64_t> run{0};
  std::atomic<double> counted{0};
};

class SweepWorker {
 public:
  // runsAtOnce runs under way in turn, a stretch of rounds each; each run's rows held
  // until they reach rowBytes.
  SweepWorker(const SweepRequest& request, const RunList& runs, RunHandOver& handOver,
              SweepTally& tally, std::size_t rowBytes, unsigned runsAtOnce, SpillFile& spill);
  ~SweepWorker();
  SweepWorker(const SweepWorker&) = delete;
  SweepWorker& operator=(const SweepWorker&) = delete;

  // Takes runs until none is left or the sweep stops.
  void Run();

 private:
  struct RunInProgress;

  bool TakeIndex(std::uint64_t& index);
  void Start(RunInProgress& r);
  bool Step(RunInProgress& r);
  void Finish(RunInProgress& r);
  void Advance(RunInProgress& r, std::int64_t target);
  void NoteDeaths(RunInProgress& r);
  void HandOverDue(RunInProgress& r);

  const SweepRequest& request_;
  const RunList& runs_;
  RunHandOver& handOver_;
  SweepTally& tally_;
  SpillFile& spill_;
  std::size_t rowBytes_;
  std::int64_t rowsPerSlice_;
  // Whether the runs' rows are formatted: for a file, or for the statistics.
  bool keepsRows_;
  bool watchFoxes_;
  bool watchRabbits_;
  std::vector<std::unique_ptr<RunInProgress>> underWay_;
  // The runs of the batch taken last that no run has begun yet.
  RunHandOver::Batch batch_;
};

}  // namespace grumbolt
