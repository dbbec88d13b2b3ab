// SPDX-License-Identifier: MIT
// The batch's two files, opened, and compared as files rather than as names.
#include "experiment/batch_files.h"

#include <cstdio>
#include <string>

#include "base/argument_text.h"
#include "base/ending_signals.h"
#include "base/usage_line.h"
#include "experiment/run_summary.h"

namespace grumbolt {

namespace {

std::string Named(const char* option, const std::string& path) {
  return path == "-" ? "die Standardausgabe" : std::string(option) + " \"" + Printable(path) + "\"";
}

}  // namespace

int OpenBatchFiles(const ExperimentOptions& options, std::optional<CsvFile>& summary,
                   SessionRecord& session) {
  if (options.summaryPath) {
    try {
      summary.emplace(*options.summaryPath, kSummaryHeader);
    } catch (const FatalError& error) {
      if (EndingSignal() == 0) std::fprintf(stderr, "grumbolt: %s\n", error.what());
      return StatusOfFailedOpen();
    }
  }
  // The options name standard output when no file is given.
  if (!OpenSession(session, options.csvPath, options.every)) {
    if (summary) summary->Abandon();
    return StatusOfFailedOpen();
  }
  if (summary && session.csv && summary->SameFileAs(*session.csv)) {
    // Summaries among the rows would make neither file readable.
    std::fprintf(stderr, "grumbolt: %s und %s sind dieselbe Datei\n%s",
                 Named("--csv", *options.csvPath).c_str(),
                 Named("--summary", *options.summaryPath).c_str(), kUsageLine);
    session.csv->Abandon();
    summary->Abandon();
    return 2;
  }
  return 0;
}

}  // namespace grumbolt
