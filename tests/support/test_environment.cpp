// SPDX-License-Identifier: MIT
// The environment every unit test runs in, whatever the caller's: the terminal port
// reads TERM and COLORTERM, and a desktop (or a tmux pane) that exports
// COLORTERM=truecolor would turn the text-mode colours the tests expect into RGB.
#include <gtest/gtest.h>

#include <cstdlib>

namespace grumbolt::testing {
namespace {

class TerminalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::unsetenv("COLORTERM");
    ::unsetenv("LC_ALL");
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
  }
};

[[maybe_unused]] const ::testing::Environment* const kTerminalEnvironment =
    ::testing::AddGlobalTestEnvironment(new TerminalEnvironment);

}  // namespace
}  // namespace grumbolt::testing
