// SPDX-License-Identifier: MIT
// The batch's files opened: the summary, the statistics and the rows, and one file
// under two names refused.
#pragma once

#include <optional>

#include "experiment/experiment_options.h"
#include "session/csv_file.h"
#include "session/session_record.h"

namespace grumbolt {

// Opens the summary file, the statistics file and the session's rows file that the
// options name ("-" is standard output). 0 when all are open; otherwise the exit
// status, with none of them written to and the reason on standard error: 1 for a
// file that cannot be opened or begins with another header, 2 when two of them are
// one file under two names (a link, another spelling, /dev/stdout and "-"; the null
// device may take any), 128 + n when an ending signal cut the opening short (said
// nothing then).
int OpenBatchFiles(const ExperimentOptions& options, std::optional<CsvFile>& summary,
                   std::optional<CsvFile>& stats, SessionRecord& session);

}  // namespace grumbolt
