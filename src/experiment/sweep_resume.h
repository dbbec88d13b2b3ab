// SPDX-License-Identifier: MIT
// A sweep's named files before it writes: the record beside each new one, and with
// --resume the files checked against this sweep and cut after their last whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/experiment_options.h"

namespace grumbolt {

// With --resume: each named file that holds something must be of this very sweep
// and part (its record says so, its lines agree), or nothing is changed and the
// sentence returned. Without a seed given, the records' seed is taken. Then every
// file is cut after the runs whole in all of them, and skip is their number: the
// part's runs to leave out. Returns "" when the sweep may go on.
std::string ResumeSweepFiles(const ExperimentOptions& options, std::optional<std::uint64_t>& seed,
                             std::uint64_t& skip);

// The record beside each named file that is still empty (just opened), for a later
// --resume or --join. The failure's sentence, or "".
std::string RecordSweepFiles(const ExperimentOptions& options, std::uint64_t seed);

}  // namespace grumbolt
