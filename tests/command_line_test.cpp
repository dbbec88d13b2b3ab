// SPDX-License-Identifier: MIT
// The command line: a table of argument lists and what they ask for.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grumbolt {
namespace {

using Action = CommandLine::Action;

// One row of the table: what is passed to the parser and what must come back. Its seed has three
// distinct meanings to keep apart: nullopt for none given, 0 for a seed of zero, and any other
// number as typed.
struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  Action action;
  std::optional<std::uint64_t> seed;
};

TEST(CommandLine, ArgumentsChooseTheAction) {
  // The seed's range is pinned at both ends: 18446744073709551615 is 2^64 − 1 and is taken, one
  // more is refused instead of wrapping to 0. A repeated seed lets the last one win. An unknown
  // option after --help is still an error, so the parser may not return at the first --help it
  // meets. A closing -- is accepted, but nothing may follow it, and it cannot serve as the value
  // of --seed.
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
      {{"--"}, Action::kRun, std::nullopt},
      {{"--seed", "3", "--"}, Action::kRun, 3},
      {{"--seed", "--"}, Action::kUsageError, std::nullopt},
      {{"--", "--help"}, Action::kUsageError, std::nullopt},
      {{"--", "--"}, Action::kUsageError, std::nullopt},
      {{"-h", "--"}, Action::kHelp, std::nullopt},
      {{"--seed5"}, Action::kUsageError, std::nullopt},
      {{"--help=1"}, Action::kUsageError, std::nullopt},
      {{"-"}, Action::kUsageError, std::nullopt},
  };
  for (const ArgumentsCase& c : cases) {
    const CommandLine result = ParseCommandLine(c.arguments);
    const std::string where = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.action, c.action) << where;
    // Only a run uses the seed, so for help, version and errors the table leaves its value open.
    if (c.action == Action::kRun) {
      EXPECT_EQ(result.seed, c.seed) << where;
    }
    // Holds in both directions: a usage error must bring a message, and every other action must
    // leave it empty.
    EXPECT_EQ(result.error.empty(), c.action != Action::kUsageError) << where;
  }
}

TEST(CommandLine, AnArgumentEchoedInAnErrorCannotSteerTheTerminal) {
  const std::vector<std::string_view> arguments = {"\x1b]0;pwned\x07\x9b"};
  const CommandLine result = ParseCommandLine(arguments);
  // Stops here on any other action, since without an error message the loop below would have no
  // echoed argument to check.
  ASSERT_EQ(result.action, Action::kUsageError);
  const std::string usage = UsageText(result.error);
  for (char c : usage) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII and line ends only, over the whole usage text: ESC (0x1B), BEL (0x07) and
    // the lone byte 0x9B must all have been replaced.
    EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\n') << "byte " << int{byte};
  }
}

TEST(CommandLine, HelpTellsHowTheSeedCarriesFromRunToRun) {
  const std::string help = HelpText("");
  // The sign in this formula is U+2212, not the ASCII hyphen, and find compares bytes, so the help
  // must use the same character.
  EXPECT_NE(help.find("N + k − 1"), std::string::npos);
  EXPECT_NE(help.find("80 × 25"), std::string::npos);
  // rfind from position 0 can match only at the start, so the result 0 means the text begins with
  // the name.
  EXPECT_EQ(VersionText().rfind("Grumbolt ", 0), 0u);
}

// Every spelling the parser takes is in the help, at the start of an entry, and each
// one the help shows is taken: the two cannot drift apart as options are added.
TEST(CommandLine, HelpShowsEverySpellingOfEveryOptionAndEachIsTaken) {
  const std::string help = HelpText("");
  for (const OptionSpec& option : Options()) {
    // Owned strings, because the spellings are joined with values below and the parser is later
    // given views into them.
    std::vector<std::string> spellings = {std::string(option.name)};
    if (!option.shortName.empty()) spellings.emplace_back(option.shortName);
    std::vector<std::vector<std::string>> calls;
    for (const std::string& spelling : spellings) {
      if (option.valueName.empty()) {
        calls.push_back({spelling});
        EXPECT_NE(help.find(spelling), std::string::npos) << spelling;
      } else {
        calls.push_back({spelling, "1"});
        calls.push_back({spelling + "=1"});
        EXPECT_NE(help.find(spelling + " " + std::string(option.valueName)), std::string::npos)
            << spelling;
        EXPECT_NE(help.find(spelling + "=" + std::string(option.valueName)), std::string::npos)
            << spelling;
      }
    }
    for (const std::vector<std::string>& call : calls) {
      const std::vector<std::string_view> arguments(call.begin(), call.end());
      EXPECT_NE(ParseCommandLine(arguments).action, Action::kUsageError)
          << ::testing::PrintToString(call);
    }
  }
  // The two spaces on each side keep this from matching the dashes that begin a longer option.
  EXPECT_NE(help.find("  --  "), std::string::npos) << "the end of the options";
}

// The same for the options of experiments; a batch setting is taken with --batch.
TEST(CommandLine, HelpShowsBothSpellingsOfEveryExperimentOptionAndEachIsTaken) {
  const std::string help = HelpText("");
  for (const ExperimentOption& option : ExperimentOptionList()) {
    const std::string name(option.name);
    std::vector<std::vector<std::string>> calls;
    if (option.valueName.empty()) {
      EXPECT_NE(help.find("  " + name + "  "), std::string::npos) << name;
      calls.push_back({name});
    } else {
      const std::string value(option.valueName);
      // Both spellings must stand side by side in one entry: for a name --x and a value V, the
      // text sought is "  --x V, --x=V".
      EXPECT_NE(help.find("  " + name + " " + value + ", " + name + "=" + value), std::string::npos)
          << name;
      // A value each option takes.
      const std::string sample = name == "--stop" ? "any" : name == "--part" ? "1/2" : "1";
      calls.push_back({name, sample});
      calls.push_back({name + "=" + sample});
    }
    // Taken by value, since the options it depends on are inserted into the copy.
    for (std::vector<std::string> call : calls) {
      if (option.batchOnly || name == "--every") call.insert(call.begin(), "--batch");
      // The options that need another: the parts a seed, a resumed sweep its file.
      if (name == "--part") call.insert(call.end(), {"--seed", "1"});
      if (name == "--resume") call.insert(call.end(), {"--csv", "rows.csv"});
      const std::vector<std::string_view> arguments(call.begin(), call.end());
      const CommandLine parsed = ParseCommandLine(arguments);
      EXPECT_NE(parsed.action, Action::kUsageError)
          << ::testing::PrintToString(call) << ": " << parsed.error;
    }
  }
}

TEST(CommandLine, HelpSaysWhereDataFilesAreLookedForAndNamesTheManualPage) {
  const std::string help = HelpText("/opt/g/share/grumbolt");
  const std::size_t current = help.find("aktuellen Verzeichnis");
  const std::size_t installed = help.find("hier /opt/g/share/grumbolt");
  EXPECT_NE(current, std::string::npos);
  EXPECT_NE(installed, std::string::npos);
  // Needs the two checks above: npos is the largest size, so a missing second text would pass this
  // comparison.
  EXPECT_LT(current, installed) << "the current directory comes first";
  EXPECT_NE(help.find("Handbuchseite: man grumbolt\n"), std::string::npos);
  EXPECT_EQ(HelpText("").find("hier "), std::string::npos) << "no directory where none is known";
  // Each step moves past one line end, so the text has to finish with one: otherwise end would be
  // npos and start would wrap to 0.
  for (std::size_t start = 0; start < help.size();) {
    const std::size_t end = help.find('\n', start);
    // Columns, not bytes: the help holds a few two- and three-byte characters.
    std::size_t columns = 0;
    // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx: × is C3 97
    // and adds one column, not two.
    for (std::size_t i = start; i < end; ++i) columns += (help[i] & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

// The data directory is named whole: a long path, letters outside ASCII as they are;
// only control characters, which would steer the terminal, are masked.
TEST(CommandLine, HelpNamesTheDataDirectoryWholeMaskingOnlyControlCharacters) {
  // The 90 letters alone exceed the 80 columns allowed above, so wrapping or shortening the path
  // would show.
  const std::string longPrefix = "/home/jürgen/" + std::string(90, 'p');
  struct Case {
    const char* name;
    std::string directory;
    std::string shown;
  };
  // Masking goes by character, not by byte: C2 9B is the single character U+009B and becomes one
  // question mark, while C2 A0, the first after that range, stays. The literal with 9B is split
  // because the 2 after it would otherwise be read as another hex digit.
  const Case cases[] = {
      {"ü and ß", "/opt/Grün/Straße/share/grumbolt", "/opt/Grün/Straße/share/grumbolt"},
      {"longer than a line", longPrefix + "/share/grumbolt", longPrefix + "/share/grumbolt"},
      {"an escape sequence", "/opt/\x1b[2J/share", "/opt/?[2J/share"},
      {"a line end and DEL", "/opt/a\nb\x7F/share", "/opt/a?b?/share"},
      {"a C1 control in UTF-8",
       "/opt/\xC2\x9B"
       "2J/share",
       "/opt/?2J/share"},
      {"a character just past the C1 controls", "/opt/\xC2\xA0x", "/opt/\xC2\xA0x"},
  };
  for (const Case& c : cases) {
    // The full stop and line end right after the path prove that nothing was cut off or added.
    EXPECT_NE(HelpText(c.directory).find("hier " + c.shown + ".\n"), std::string::npos)
        << c.name << ":\n"
        << HelpText(c.directory);
  }
}

}  // namespace
}  // namespace grumbolt
