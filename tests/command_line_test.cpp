// The command line: a table of argument lists and what they ask for.
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace grumbolt {
namespace {

using Action = CommandLine::Action;

struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  Action action;
  std::optional<std::uint64_t> seed;
};

TEST(CommandLine, ArgumentsChooseTheAction) {
  const ArgumentsCase cases[] = {
      {{}, Action::kRun, std::nullopt},
      {{"--seed", "42"}, Action::kRun, 42},
      {{"--seed=7"}, Action::kRun, 7},
      {{"--seed", "0"}, Action::kRun, 0},
      {{"--seed", "18446744073709551615"}, Action::kRun, UINT64_MAX},
      {{"--seed", "1", "--seed", "2"}, Action::kRun, 2},
      {{"--help"}, Action::kHelp, std::nullopt},
      {{"-h"}, Action::kHelp, std::nullopt},
      {{"--version"}, Action::kVersion, std::nullopt},
      {{"--version", "--help"}, Action::kHelp, std::nullopt},
      {{"--seed"}, Action::kUsageError, std::nullopt},
      {{"--seed", "-1"}, Action::kUsageError, std::nullopt},
      {{"--seed", "12x"}, Action::kUsageError, std::nullopt},
      {{"--seed", ""}, Action::kUsageError, std::nullopt},
      {{"--seed", "18446744073709551616"}, Action::kUsageError, std::nullopt},
      {{"--seed="}, Action::kUsageError, std::nullopt},
      {{"readme.txt"}, Action::kUsageError, std::nullopt},
      {{"--help", "--bogus"}, Action::kUsageError, std::nullopt},
  };
  for (const ArgumentsCase& c : cases) {
    const CommandLine result = ParseCommandLine(c.arguments);
    const std::string where = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.action, c.action) << where;
    if (c.action == Action::kRun) {
      EXPECT_EQ(result.seed, c.seed) << where;
    }
    EXPECT_EQ(result.error.empty(), c.action != Action::kUsageError) << where;
  }
}

TEST(CommandLine, AnArgumentEchoedInAnErrorCannotSteerTheTerminal) {
  const std::vector<std::string_view> arguments = {"\x1b]0;pwned\x07\x9b"};
  const CommandLine result = ParseCommandLine(arguments);
  ASSERT_EQ(result.action, Action::kUsageError);
  const std::string usage = UsageText(result.error);
  for (char c : usage) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\n') << "byte " << int{byte};
  }
}

TEST(CommandLine, HelpTellsHowTheSeedCarriesFromRunToRun) {
  const std::string help = HelpText();
  EXPECT_NE(help.find("--seed N"), std::string::npos);
  EXPECT_NE(help.find("N + k − 1"), std::string::npos);
  EXPECT_NE(help.find("80 × 25"), std::string::npos);
  EXPECT_EQ(VersionText().rfind("Grumbolt ", 0), 0u);
}

}  // namespace
}  // namespace grumbolt
