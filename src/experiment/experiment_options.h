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

#include "experiment/setting_walk.h"
#include "experiment/value_list.h"
#include "meadow/setting_limits.h"

namespace grumbolt {

// When a batch run ends before its rounds are done.
enum class StopWhen : std::uint8_t { kNever, kFoxes, kRabbits, kAny };

// One combination of a sweep: its field and its rounds.
struct SweepPoint {
  FieldSettings field;
  std::int64_t rounds = 0;
};

// One point of a design file: the settings its columns give (none: the dialog's
// default there), its runs, and the line it stands on.
struct DesignPoint {
  SettingValues settings;
  std::uint64_t runs = 1;
  std::uint64_t line = 0;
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
  std::array<std::vector<SettingValue>, kSweptSettings> values;
  // --design FILE ("-": standard input), read by LoadDesign; its points are then
  // the sweep's combinations, in the file's order, in place of the lists'.
  std::optional<std::string> designPath;
  std::vector<DesignPoint> design;
  // --skip-infeasible: the combinations outside their limits are left out rather
  // than the sweep refused. kept: the grid's (or the design's) combinations run,
  // when some were left out; skipped: those left out.
  bool skipInfeasible = false;
  std::vector<std::uint64_t> kept;
  std::vector<std::uint64_t> skipped;
  // With a design: the first run of each combination, numbered from 1.
  std::vector<std::uint64_t> firstRuns;
  // --stats FILE: mean, spread and range of each species over the repetitions.
  std::optional<std::string> statsPath;
  // --progress: a plain progress line every few seconds where standard error is
  // no terminal.
  bool progress = false;
  // --rounds; none: 1000 rows' worth in each combination.
  std::optional<std::int64_t> rounds;
  // Runs of each combination.
  std::uint64_t runs = 1;
  // The combinations run: the product of the lists' lengths, or the design's
  // points, less those left out.
  std::uint64_t combinations = 1;
  // --part I/N: the I-th of N slices of the sweep's runs.
  std::uint64_t partIndex = 1;
  std::uint64_t partCount = 1;
  // --jobs; none: as many as processors are available.
  std::optional<unsigned> jobs;
  StopWhen stop = StopWhen::kNever;
  // --resume: the files continued where the same sweep stopped.
  bool resume = false;
};

// The limits of the options that no dialog prompt has.
inline constexpr std::int64_t kMostEvery = 1'000'000'000'000;
inline constexpr std::int64_t kMostRounds = 1'000'000'000'000'000;
inline constexpr std::uint64_t kMostRuns = 1'000'000;
inline constexpr std::uint64_t kMostCombinations = 1'000'000;
inline constexpr unsigned kMostJobs = 4096;
// The default --rounds: this many rows' worth.
inline constexpr std::int64_t kDefaultRows = 1000;

// The runs of a combination (numbered from 0): --runs, or its design point's own.
std::uint64_t RunsOfCombination(const ExperimentOptions& o, std::uint64_t combination);
// Its first run, numbered from 1: the runs of the combinations before it follow on.
std::uint64_t FirstRunOfCombination(const ExperimentOptions& o, std::uint64_t combination);
// The combination run k (numbered from 1) belongs to.
std::uint64_t CombinationOfRun(const ExperimentOptions& o, std::uint64_t run);
// Runs of the whole sweep: every combination, each its runs.
std::uint64_t TotalRuns(const ExperimentOptions& o);
// The settings of a combination, numbered from 0 (width slowest, foxes fastest).
SweepPoint PointOfCombination(const ExperimentOptions& o, std::uint64_t combination);
// The settings of run k of the sweep, numbered from 1.
inline SweepPoint PointOfRun(const ExperimentOptions& o, std::uint64_t run) {
  return PointOfCombination(o, CombinationOfRun(o, run));
}
// After the grid's or the design's combinations were checked (all of them, the
// skipped ones noted): those kept, their number and, for a design, their runs.
void SetCombinations(ExperimentOptions& o, std::uint64_t all);
// The lines for standard error that name the combinations left out, and why.
std::string SkippedLines(const ExperimentOptions& o);
// The presets a session on the terminal takes from the settings options: each
// prompt of the dialog offers the given value as its default.
SettingPresets DialogPresets(const ExperimentOptions& o);
// The runs of the part asked for: first, then every step-th, count of them.
struct RunList {
  std::uint64_t first = 1;
  std::uint64_t step = 1;
  std::uint64_t count = 0;
  std::uint64_t At(std::uint64_t index) const { return first + index * step; }
  std::uint64_t Last() const { return At(count - 1); }
  // Leaves out the first n.
  void Skip(std::uint64_t n) {
    n = n < count ? n : count;
    first += n * step;
    count -= n;
  }
  // How many of them lie in from..to.
  std::uint64_t CountWithin(std::uint64_t from, std::uint64_t to) const;
};
// Part I of N holds every N-th run from run I: run k is in part ((k - 1) mod N) + 1,
// so that the parts share the combinations alike.
RunList PartRuns(const ExperimentOptions& o);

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
    kPart,
    kDesign,
    kSkipInfeasible,
    kStats,
    kProgress,
    kResume
  };
  static constexpr int kOptionCount = kResume + 1;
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
