// SPDX-License-Identifier: MIT
// A sweep's runs computed and formatted on worker threads, their rows and
// summaries handed to the calling thread, which alone writes them, in run order.
#pragma once

#include <cstdint>
#include <functional>

#include "experiment/batch_progress.h"
#include "experiment/batch_run.h"
#include "experiment/experiment_options.h"
#include "experiment/repetition_stats.h"
#include "session/session_record.h"

namespace grumbolt {

// The processors this program may run on.
unsigned AvailableProcessors();

struct SweepRequest {
  const ExperimentOptions& options;
  // The seed of run 1 of the whole sweep: run k has firstSeed + k - 1.
  std::uint64_t firstSeed = 0;
  unsigned jobs = 1;
  // The rows go to session.csv (when open), the runs' seeds into session.
  SessionRecord& session;
  // The summary's rows, when asked for.
  CsvFile* summary = nullptr;
  BatchProgress& progress;
  // The ending signal received so far, 0 for none; asked between the writes.
  std::function<int()> endingSignal;
  // The statistics across repetitions, when asked for: every row written is
  // taken into them too, in run order.
  RepetitionStats* stats = nullptr;
  // The loop that makes the runs' actions.
  BatchLoop loop = BestBatchLoop();
  // The part's runs already written (a sweep resumed): the rest is run.
  std::uint64_t skip = 0;
};

// Runs the part's runs on request.jobs threads, which block the ending signals so
// that they reach this thread. Rows and summaries are written here in run order:
// the output is the same for any number of jobs. No run waits for another: the
// rows of a run that cannot be written yet go to a temporary file, so memory stays
// bounded whatever the jobs, rows and rounds. On an ending signal, every run under
// way ends at once, and every row due is written where the file still takes it.
// Returns the ending signal's number, or 0; a file that fails throws FatalError,
// the workers stopped first.
int RunSweep(const SweepRequest& request);

}  // namespace grumbolt
