// SPDX-License-Identifier: MIT
// The program on the real terminal: set up, the loop of runs, every way out.
#pragma once

#include <cstdint>
#include <optional>

#include "experiment/experiment_options.h"

namespace grumbolt {

// Runs the program on standard input and output (both terminals) and returns the
// exit status: 0 at the normal end (the closing line then also stands on the
// normal screen), 128 + the signal's number after SIGINT, SIGTERM, SIGHUP or
// SIGQUIT (129 too when the terminal went away), 1 after a fatal error (reported in
// one line on standard error). The terminal is given back as it was found in every
// case, after a signal as far as it takes it without waiting. On every way out, the CSV
// file (with --csv) then holds every row due, and standard error has one line with
// the seed of each run.
int RunInTerminal(std::optional<std::uint64_t> seed, const ExperimentOptions& options);

}  // namespace grumbolt
