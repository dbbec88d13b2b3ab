// The command line's options for experiments: the CSV export of a session, and the
// batch mode with the settings dialog's values as options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace grumbolt {

// What the options ask for, checked, the defaults filled in.
struct ExperimentOptions {
  bool batch = false;
  // --csv FILE; in batch mode "-" (standard output) by default.
  std::optional<std::string> csvPath;
  // --every K; none: one row per cell of each run's field.
  std::optional<std::int64_t> every;
  // The batch mode's run settings, within the dialog's limits.
  std::uint8_t width = 60;
  std::uint8_t height = 25;
  std::uint16_t grass = 0;
  std::uint16_t rabbits = 0;
  std::uint16_t foxes = 0;
  std::int64_t rounds = 0;
  std::uint64_t runs = 1;
};

// The limits of the options that no dialog prompt has.
inline constexpr std::int64_t kMostEvery = 1'000'000'000'000;
inline constexpr std::int64_t kMostRounds = 1'000'000'000'000'000;
inline constexpr std::uint64_t kMostRuns = 1'000'000;
// The default --rounds: this many rows' worth.
inline constexpr std::int64_t kDefaultRows = 1000;

// The options as given, gathered while the command line is read and checked at
// its end, since a setting's limits follow from the settings before it in the
// dialog, whatever their order on the command line.
class ExperimentArguments {
 public:
  // Takes arguments[i] when it is one of the options (in either form, "--width 7"
  // or "--width=7"), with its value, and moves i past it; false otherwise.
  bool Take(std::span<const std::string_view> arguments, std::size_t& i);
  // Checks them all and fills options in; the error in one sentence, or "".
  std::string Finish(ExperimentOptions& options) const;

  enum Option { kCsv, kEvery, kBatch, kWidth, kHeight, kGrass, kRabbits, kFoxes, kRounds, kRuns };
  static constexpr int kOptionCount = kRuns + 1;
  struct Given {
    bool given = false;
    bool missing = false;  // given last, with no value after it
    std::string text;
  };

 private:
  std::array<Given, kOptionCount> given_{};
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
