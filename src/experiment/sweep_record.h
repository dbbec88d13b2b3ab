// SPDX-License-Identifier: MIT
// The record kept beside a sweep's file (FILE.sweep): one plain line of what the
// file's rows alone cannot tell (the seed, the rounds, --every, --stop, the part),
// so that a resumed sweep and a join can check that the file is the one they take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/experiment_options.h"

namespace grumbolt {

enum class SweepFileKind : std::uint8_t { kRows, kSummary };

struct SweepRecord {
  SweepFileKind kind = SweepFileKind::kRows;
  std::uint64_t seed = 0;
  // The options that make the sweep: the settings' values, the rounds, --every,
  // --stop, the runs and the part (paths, --jobs and --resume left out).
  ExperimentOptions options;
};

// The record's path beside the file.
std::string RecordPathOf(const std::string& path);
// The record's line, its end included.
std::string RecordLine(const SweepRecord& record);
// The record read back from its line; nothing when it is not one.
std::optional<SweepRecord> ParseRecordLine(const std::string& line);
// Whether two records are of one sweep: the same in everything but the part's
// number and the kind.
bool OfOneSweep(const SweepRecord& a, const SweepRecord& b);

// Writes the record beside path, in place of one there, by a new file renamed over
// it, so that it is never seen half written. The failure's sentence, or "".
std::string WriteRecord(const std::string& path, const SweepRecord& record);
// The record beside path: nothing when there is none or it is not one (told in
// problem: "" when there is none).
std::optional<SweepRecord> ReadRecord(const std::string& path, std::string& problem);

}  // namespace grumbolt
