// SPDX-License-Identifier: MIT
// The batch mode: runs of the dialog's settings given as options, without a
// terminal and with nothing drawn, their populations written as CSV rows.
#pragma once

#include <cstdint>
#include <optional>

#include "experiment/experiment_options.h"

namespace grumbolt {

// Runs the batch mode, every run of the sweep or of its part, and returns the exit
// status: 0, 1 when the CSV or summary file cannot be opened or written (said on
// standard error), 2 when both are one file under two names (nothing written),
// 128 + n after SIGINT, SIGTERM, SIGHUP or SIGQUIT, every row due by then written,
// in run order, where the file takes it (a reader that takes nothing holds the end
// no longer than the signal's grace, a file whose lock another program holds not at
// all). When the rows' reader goes away, the seed lines go out and the program ends
// by SIGPIPE. Without a seed, one is taken from the clock.
int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options);

}  // namespace grumbolt
