// SPDX-License-Identifier: MIT
// The batch's files opened: the summary and the rows, and two names of one file refused.
#pragma once

#include <optional>

#include "experiment/experiment_options.h"
#include "session/csv_file.h"
#include "session/session_record.h"

namespace grumbolt {

// Opens the summary file and the session's rows file the options name ("-" is
// standard output). 0 when both are open; otherwise the exit status, with neither
// file written to and the reason on standard error: 1 for a file that cannot be
// opened or begins with another header, 2 when both are one file under two names
// (a link, another spelling, /dev/stdout and "-"; the null device may take both),
// 128 + n when an ending signal cut the opening short (said nothing then).
int OpenBatchFiles(const ExperimentOptions& options, std::optional<CsvFile>& summary,
                   SessionRecord& session);

}  // namespace grumbolt
