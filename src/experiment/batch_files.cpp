// SPDX-License-Identifier: MIT
// The batch's files, opened, and compared as files rather than as names.
#include "experiment/batch_files.h"

#include <cstdio>
#include <string>

#include "base/argument_text.h"
#include "base/ending_signals.h"
#include "base/usage_line.h"
#include "experiment/repetition_stats.h"
#include "experiment/run_summary.h"

namespace grumbolt {

namespace {

// A file of the batch, as the sentence about it names it.
struct Named {
  const char* option;
  const std::optional<std::string>* path;
  CsvFile* file;
};

std::string NameOf(const Named& named) {
  const std::string& path = **named.path;
  return path == "-" ? "die Standardausgabe"
                     : std::string(named.option) + " \"" + Printable(path) + "\"";
}

bool Open(std::optional<CsvFile>& file, const std::optional<std::string>& path,
          const char* header) {
  if (!path) return true;
  try {
    file.emplace(*path, header);
  } catch (const FatalError& error) {
    if (EndingSignal() == 0) std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace

int OpenBatchFiles(const ExperimentOptions& options, std::optional<CsvFile>& summary,
                   std::optional<CsvFile>& stats, SessionRecord& session) {
  // Whatever goes wrong, the files opened so far are left as they were.
  const auto abandon = [&] {
    for (std::optional<CsvFile>* file : {&summary, &stats, &session.csv}) {
      if (*file) (*file)->Abandon();
    }
  };
  // The options name standard output for the rows when no file is given.
  if (!Open(summary, options.summaryPath, kSummaryHeader) ||
      !Open(stats, options.statsPath, kStatsHeader) ||
      !OpenSession(session, options.csvPath, options.every)) {
    abandon();
    return StatusOfFailedOpen();
  }
  const Named files[] = {
      {"--csv", &options.csvPath, session.csv ? &*session.csv : nullptr},
      {"--summary", &options.summaryPath, summary ? &*summary : nullptr},
      {"--stats", &options.statsPath, stats ? &*stats : nullptr},
  };
  for (std::size_t a = 0; a < std::size(files); ++a) {
    for (std::size_t b = a + 1; b < std::size(files); ++b) {
      if (files[a].file == nullptr || files[b].file == nullptr) continue;
      if (!files[a].file->SameFileAs(*files[b].file)) continue;
      // Rows of two kinds in one file would make it readable as neither.
      std::fprintf(stderr, "grumbolt: %s und %s sind dieselbe Datei\n%s", NameOf(files[a]).c_str(),
                   NameOf(files[b]).c_str(), kUsageLine);
      abandon();
      return 2;
    }
  }
  return 0;
}

}  // namespace grumbolt
