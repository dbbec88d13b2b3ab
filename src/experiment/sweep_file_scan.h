// SPDX-License-Identifier: MIT
// Reading a sweep's file of rows or summaries against its record: which runs of
// the part it holds whole, from the first, and what comes after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/experiment_options.h"
#include "experiment/sweep_record.h"

namespace grumbolt {

struct ScannedFile {
  // What follows the whole runs.
  enum class After : std::uint8_t {
    kEnd,      // the end of the file
    kCut,      // the next run, begun and not whole (a run cut short)
    kOther,    // another run than the next one
    kForeign,  // lines of no run of this sweep, or no header
  };
  After after = After::kEnd;
  bool empty = false;  // nothing in it, or only the start of the header
  std::uint64_t headerEnd = 0;
  // The whole runs: the part's first ones, in order, and the offset after each.
  std::uint64_t wholeRuns = 0;
  std::vector<std::uint64_t> ends;
  // kCut: the run cut short; kOther: the run found.
  std::uint64_t run = 0;
  // kForeign, and a file that cannot be read: the sentence.
  std::string problem;
};

// Reads the file at path as one of the record's kind for the runs given. keepEnds:
// the offsets after each whole run are wanted (to cut the file there).
ScannedFile ScanSweepFile(const std::string& path, const SweepRecord& record, const RunList& runs,
                          bool keepEnds);

}  // namespace grumbolt
