// SPDX-License-Identifier: MIT
// The command line: what the program is asked to do, and the texts it answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment_options.h"

namespace grumbolt {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError, kJoin };
  Action action = Action::kRun;
  bool help = false;
  bool version = false;
  // --seed N: run k of the program is seeded with N + k - 1 instead of the clock.
  std::optional<std::uint64_t> seed;
  // For kUsageError: what was wrong, one line.
  std::string error;
  // --csv, --batch and the batch settings.
  ExperimentOptions experiment;
  // --join FILE...: the parts' files to join.
  std::vector<std::string> joinFiles;
  // --join --stats FILE: the statistics across repetitions of the joined rows.
  std::optional<std::string> joinStats;
};

// One option of the command line. An option with a value takes it as the next
// argument or after "=" in the same one ("--seed 5", "--seed=5"); a flag takes none.
// The help text is written from the same table, so a new option is one more entry.
struct OptionSpec {
  std::string_view name;       // "--seed"
  std::string_view shortName;  // "-h", or empty
  std::string_view valueName;  // "N", or empty for a flag
  // Its lines in the help, joined by '\n'; the help indents every line.
  std::string_view help;
  // Takes the value (empty for a flag) into the command line; returns what is wrong
  // with it, or an empty text.
  std::string (*take)(CommandLine& command, std::string_view value);
};

// Every option, in the order the help lists them.
std::span<const OptionSpec> Options();

// The arguments after the program's name. No arguments: a normal run. "--" ends the
// options; the program takes no other arguments, after it or before, except the
// files after --join, which comes first.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The help; dataDirectory is the installed data directory as this program finds it
// (empty when it cannot tell), named where the help says where files are looked for.
std::string HelpText(std::string_view dataDirectory);
std::string VersionText();
// The short usage shown on standard error after error (which ends without a line end).
std::string UsageText(std::string_view error);

// What the program says when standard input or output is no terminal.
inline constexpr char kNeedsTerminalMessage[] =
    "grumbolt: braucht ein interaktives Terminal (Standardeingabe und -ausgabe)\n";

}  // namespace grumbolt
