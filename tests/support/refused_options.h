// SPDX-License-Identifier: MIT
// Command lines that must be refused: the arguments and the one sentence they get,
// checked alike by every test of the options.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace grumbolt::testing {

struct RefusedCase {
  std::vector<std::string_view> arguments;
  const char* error;  // the whole sentence
};

// The command line is a usage error with exactly that sentence.
inline void ExpectRefused(const RefusedCase& c) {
  std::string shown;
  for (std::string_view a : c.arguments) shown += std::string(a) + " ";
  SCOPED_TRACE(shown);
  const CommandLine command = ParseCommandLine(c.arguments);
  EXPECT_EQ(command.action, CommandLine::Action::kUsageError);
  EXPECT_EQ(command.error, c.error);
}

}  // namespace grumbolt::testing
