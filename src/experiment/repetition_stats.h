// SPDX-License-Identifier: MIT
// Statistics across the repetitions of each combination of a sweep: for every
// round a row was written in, the runs that reached it and each species' mean,
// standard deviation, least and most count over them. Gathered in exact integer
// sums, so that the lines are the same whatever order the runs came in, and held
// for one combination at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "experiment/experiment_options.h"
#include "meadow/setting_limits.h"
#include "session/session_record.h"

namespace grumbolt {

inline constexpr char kStatsHeader[] =
    "combination,width,height,start_grass,start_rabbits,start_foxes,round,runs,"
    "mean_grass,sd_grass,min_grass,max_grass,mean_rabbits,sd_rabbits,min_rabbits,max_rabbits,"
    "mean_foxes,sd_foxes,min_foxes,max_foxes\n";

// One species' counts at one round over the runs: their number, sum and sum of
// squares, least and most.
struct CountMoments {
  std::uint64_t count = 0;
  std::uint64_t sum = 0;
  unsigned __int128 squares = 0;
  std::uint16_t least = UINT16_MAX;
  std::uint16_t most = 0;
  void Add(std::uint16_t value);
};

// The mean in thousandths, rounded half up.
std::uint64_t MeanThousandths(const CountMoments& m);
// The sample standard deviation (over count - 1) in thousandths, rounded half up,
// from the exact sums; for two counts or more.
std::uint64_t DeviationThousandths(const CountMoments& m);

class RepetitionStats {
 public:
  // Each finished combination's lines, their ends included, go to write.
  explicit RepetitionStats(std::function<void(std::string_view)> write)
      : write_(std::move(write)) {}

  // A row of a run of combination (numbered from 0); the runs of one combination
  // come together, the combinations in order.
  void AddRow(std::uint64_t combination, const CsvRow& row);
  // Writes the lines of the combination gathered last.
  void Finish();

 private:
  using Moments = std::array<CountMoments, 3>;  // grass, rabbits, foxes
  void WriteCombination();

  std::function<void(std::string_view)> write_;
  bool any_ = false;
  std::uint64_t combination_ = 0;
  FieldSettings start_;
  // The rounds of the combination's rows: as many as one run's rows, however many runs.
  std::map<std::int64_t, Moments> rounds_;
};

// A line of a rows file (as --csv writes it: "run,seed,width,...,foxes") read
// back; the header, a blank line or anything else gives false.
bool ParseCsvRow(std::string_view line, CsvRow& row);
// The statistics of a rows file's lines (its header may be among them), the runs
// in order, each run's combination found from its number by the sweep's options;
// the stats file's text, its header included. false (and out untouched) when a
// line is no row.
bool StatsOfRowLines(const ExperimentOptions& o, std::span<const std::string_view> lines,
                     std::string& out);

}  // namespace grumbolt
