// SPDX-License-Identifier: MIT
// The record kept beside a sweep's file (FILE.sweep): what the file's rows alone
// cannot tell (the seed, --every, --stop, the part, each combination's settings,
// rounds and runs), in plain lines, so that a resumed sweep and a join can check
// that the file is the one they take, and know each run's end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment_options.h"

namespace grumbolt {

enum class SweepFileKind : std::uint8_t { kRows, kSummary };

struct SweepRecord {
  SweepFileKind kind = SweepFileKind::kRows;
  std::uint64_t seed = 0;
  std::uint64_t partIndex = 1;
  std::uint64_t partCount = 1;
  std::optional<std::int64_t> every;
  StopWhen stop = StopWhen::kNever;
  struct Combination {
    SweepPoint point;
    std::uint64_t runs = 1;
  };
  std::vector<Combination> combinations;
  // The first run of each combination, numbered from 1, and one past the last.
  std::vector<std::uint64_t> firstRuns;

  std::uint64_t TotalRuns() const { return firstRuns.empty() ? 0 : firstRuns.back() - 1; }
  // The settings and rounds of run k (numbered from 1).
  SweepPoint PointOfRun(std::uint64_t run) const;
  // The runs of part index of the record's parts.
  RunList PartRuns(std::uint64_t index) const;
};

// The record of this sweep for a file of the kind.
SweepRecord RecordOf(const ExperimentOptions& o, SweepFileKind kind, std::uint64_t seed);
// The record's path beside the file.
std::string RecordPathOf(const std::string& path);
// The record's text: its first line, then one line per combination.
std::string RecordText(const SweepRecord& record);
// The record read back from its text; nothing when it is not one.
std::optional<SweepRecord> ParseRecordText(const std::string& text);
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
