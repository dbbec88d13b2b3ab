// SPDX-License-Identifier: MIT
// The batch from a test's arguments, as the command line takes them after
// "--batch"; and an argument list with more added. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_mode.h"

namespace grumbolt::testing {

// The command line of "--batch" and the arguments, which must be one to run.
inline CommandLine ParseBatch(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "--batch");
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  CommandLine command = ParseCommandLine(views);
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  return command;
}

// The batch of those arguments, from `seed` where one is given, else from the
// command line's; its exit status.
inline int Batch(std::vector<std::string> arguments,
                 std::optional<std::uint64_t> seed = std::nullopt) {
  const CommandLine command = ParseBatch(std::move(arguments));
  return RunBatch(seed ? seed : command.seed, command.experiment);
}

inline std::vector<std::string> With(std::vector<std::string> arguments,
                                     const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

}  // namespace grumbolt::testing
