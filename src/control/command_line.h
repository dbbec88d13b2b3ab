// The command line: what the program is asked to do, and the texts it answers with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/experiment_options.h"

namespace grumbolt {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // --seed N: run k of the program is seeded with N + k - 1 instead of the clock.
  std::optional<std::uint64_t> seed;
  // For kUsageError: what was wrong, one line.
  std::string error;
  // --csv, --batch and the batch settings.
  ExperimentOptions experiment;
};

// The arguments after the program's name. No arguments: a normal run.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

std::string HelpText();
// An argument echoed in a message, with every byte but printable ASCII replaced,
// so that a command line cannot send a control code or sequence to the terminal.
std::string Printable(std::string_view text);
std::string VersionText();
// The short usage shown on standard error after error (which ends without a line end).
std::string UsageText(std::string_view error);

// What the program says when standard input or output is no terminal.
inline constexpr char kNeedsTerminalMessage[] =
    "grumbolt: braucht ein interaktives Terminal (Standardeingabe und -ausgabe)\n";

}  // namespace grumbolt
