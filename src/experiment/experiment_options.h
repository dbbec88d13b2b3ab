// SPDX-License-Identifier: MIT
// The command line's options for experiments: the CSV export of a session, and the
// batch mode with the settings dialog's values as options, each a single value or
// the values of a sweep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meadow/setting_limits.h"

namespace grumbolt {

// When a batch run ends before its rounds are done.
enum class StopWhen : std::uint8_t { kNever, kFoxes, kRabbits, kAny };

// The settings swept, in the dialog's order: width, height, grass, rabbits, foxes.
inline constexpr int kSweptSettings = 5;

// One combination of a sweep: its field and its rounds.
struct SweepPoint {
  FieldSettings field;
  std::int64_t rounds = 0;
};

// What the options ask for, checked, the defaults filled in.
struct ExperimentOptions {
  bool batch = false;
  // --csv FILE; in batch mode "-" (standard output) by default, none when the
  // summary goes there.
  std::optional<std::string> csvPath;
  // --summary FILE: one row per run.
  std::optional<std::string> summaryPath;
  // --every K; none: one row per cell of each run's field.
  std::optional<std::int64_t> every;
  // The values of each swept setting in the order given; an empty list: the
  // dialog's default in every combination.
  std::array<std::vector<std::uint16_t>, kSweptSettings> values;
  // --rounds; none: 1000 rows' worth in each combination.
  std::optional<std::int64_t> rounds;
  // Runs of each combination.
  std::uint64_t runs = 1;
  // The product of the lists' lengths.
  std::uint64_t combinations = 1;
  // --part I/N: the I-th of N slices of the sweep's runs.
  std::uint64_t partIndex = 1;
  std::uint64_t partCount = 1;
  // --jobs; none: as many as processors are available.
  std::optional<unsigned> jobs;
  StopWhen stop = StopWhen::kNever;
};

// The limits of the options that no dialog prompt has.
inline constexpr std::int64_t kMostEvery = 1'000'000'000'000;
inline constexpr std::int64_t kMostRounds = 1'000'000'000'000'000;
inline constexpr std::uint64_t kMostRuns = 1'000'000;
inline constexpr std::uint64_t kMostCombinations = 1'000'000;
inline constexpr unsigned kMostJobs = 4096;
// The default --rounds: this many rows' worth.
inline constexpr std::int64_t kDefaultRows = 1000;

// Runs of the whole sweep: every combination, each --runs times.
inline std::uint64_t TotalRuns(const ExperimentOptions& o) {
  return o.combinations * o.runs;
}
// The settings of a combination, numbered from 0 (width slowest, foxes fastest).
SweepPoint PointOfCombination(const ExperimentOptions& o, std::uint64_t combination);
// The settings of run k of the sweep, numbered from 1.
inline SweepPoint PointOfRun(const ExperimentOptions& o, std::uint64_t run) {
  return PointOfCombination(o, (run - 1) / o.runs);
}
// The runs of the part asked for, first to last; first > last when it has none.
struct RunRange {
  std::uint64_t first = 1;
  std::uint64_t last = 0;
  std::uint64_t Count() const { return last >= first ? last - first + 1 : 0; }
};
RunRange PartRuns(const ExperimentOptions& o);

// The options as given, gathered while the command line is read and checked at
// its end, since a setting's limits follow from the settings before it in the
// dialog, whatever their order on the command line.
class ExperimentArguments {
 public:
  // Takes arguments[i] when it is one of the options (in either form, "--width 7"
  // or "--width=7"), with its value, and moves i past it; false otherwise.
  bool Take(std::span<const std::string_view> arguments, std::size_t& i);
  // Checks them all and fills options in; the error in one sentence, or "". Every
  // occurrence of an option is checked, also one that a later one replaces.
  std::string Finish(ExperimentOptions& options) const;

  enum Option {
    kCsv,
    kEvery,
    kBatch,
    kWidth,
    kHeight,
    kGrass,
    kRabbits,
    kFoxes,
    kRounds,
    kRuns,
    kStop,
    kSummary,
    kJobs,
    kPart
  };
  static constexpr int kOptionCount = kPart + 1;
  struct Given {
    bool missing = false;  // given last, with no value after it
    std::string text;
  };

 private:
  std::array<std::vector<Given>, kOptionCount> given_{};
};

// One of the options, for the parser and the help.
struct ExperimentOption {
  std::string_view name;       // "--width"
  std::string_view valueName;  // "B", or empty for a flag
  bool batchOnly;
  // Its lines in the help, joined by '\n'.
  std::string_view help;
};
// Every option, in the order the help lists them.
std::span<const ExperimentOption> ExperimentOptionList();

}  // namespace grumbolt
