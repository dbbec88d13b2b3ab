// SPDX-License-Identifier: MIT
// The options of experiments on the command line: the batch settings with the
// dialog's limits, each computed from the settings before it, and the errors.
#include "experiment/experiment_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "support/refused_options.h"

namespace grumbolt {
namespace {

using testing::ExpectRefused;
using testing::RefusedCase;

// Takes a vector so that a test can write its arguments as a braced list, `{}` standing for an
// empty command line. The views point at string literals, which outlive every use of the result.
CommandLine Parse(const std::vector<std::string_view>& arguments) {
  return ParseCommandLine(arguments);
}

// The values one accepted command line must lead to, in the order in which they depend on each
// other: height's limit on width, grass on both, rabbits also on grass, foxes on all of these.
struct Settings {
  int width, height, grass, rabbits, foxes;
  // 64 bits, as --rounds is accepted up to 1000000000000000.
  std::int64_t rounds;
};

// One row of the table below; `name` shows up in the trace when the row fails.
struct AcceptedCase {
  const char* name;
  std::vector<std::string_view> arguments;
  Settings expected;
};

// Whatever the order on the command line, each default and limit follows from the
// settings before it in the dialog.
TEST(ExperimentOptions, DefaultsFollowFromTheEarlierSettings) {
  // The expected numbers fit whole-number division: grass is cells / 4 + 1, rabbits a third of the
  // cells then left, foxes a fifth of what is left after those. For 60 x 25 that is 1500 / 4 + 1 =
  // 376, 1124 / 3 = 374 and 750 / 5 = 150. Rounds are 1000 times --every, or 1000 times the cells
  // without it. On one cell the grass default is 0 + 1 = 1 although a given --grass may only be 0
  // there, so the default must not be held to that limit.
  const AcceptedCase cases[] = {
      {"dialog defaults", {"--batch"}, {60, 25, 376, 374, 150, 1500 * 1000}},
      {"full width lowers the height",
       {"--batch", "--width", "80"},
       {80, 24, 481, 479, 192, 1920000}},
      {"width 79 keeps 25 rows", {"--batch", "--width=79"}, {79, 25, 494, 493, 197, 1975000}},
      {"height given before width",
       {"--height", "24", "--batch", "--width", "80"},
       {80, 24, 481, 479, 192, 1920000}},
      {"rabbits from the given grass",
       {"--batch", "--width", "10", "--height", "10", "--grass", "40"},
       {10, 10, 40, 20, 8, 100000}},
      {"foxes from grass and rabbits",
       {"--batch", "--foxes", "0", "--rabbits", "1", "--grass", "1499"},
       {60, 25, 1499, 1, 0, 1500000}},
      {"the largest fox count",
       {"--batch", "--grass", "0", "--rabbits", "0", "--foxes", "1500"},
       {60, 25, 0, 0, 1500, 1500000}},
      {"one cell: grass default above its maximum",
       {"--batch", "--width", "1", "--height", "1"},
       {1, 1, 1, 0, 0, 1000}},
      {"one cell with no grass",
       {"--batch", "--width", "1", "--height", "1", "--grass", "0"},
       {1, 1, 0, 0, 0, 1000}},
      {"rounds follow --every", {"--batch", "--every", "7"}, {60, 25, 376, 374, 150, 7000}},
      {"rounds given", {"--batch", "--rounds", "0"}, {60, 25, 376, 374, 150, 0}},
      {"a later value wins",
       {"--batch", "--width", "5", "--width", "6", "--height", "1"},
       {6, 1, 2, 1, 0, 6000}},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine command = Parse(c.arguments);
    // An assertion, not an expectation: after a refusal the settings below would mean nothing, and
    // the parser's own sentence is printed as the reason. It ends the whole test, so later rows
    // are not tried.
    ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
    const ExperimentOptions& o = command.experiment;
    EXPECT_TRUE(o.batch);
    // Single values span exactly one combination, which makes index 0 below valid.
    ASSERT_EQ(o.combinations, 1u);
    const SweepPoint point = PointOfCombination(o, 0);
    EXPECT_EQ(point.field.width, c.expected.width);
    EXPECT_EQ(point.field.height, c.expected.height);
    EXPECT_EQ(point.field.grass, c.expected.grass);
    EXPECT_EQ(point.field.rabbits, c.expected.rabbits);
    EXPECT_EQ(point.field.foxes, c.expected.foxes);
    EXPECT_EQ(point.rounds, c.expected.rounds);
    // No row names a CSV file or a number of runs, so these are the batch defaults: standard
    // output and one run.
    EXPECT_EQ(o.csvPath, "-");
    EXPECT_EQ(o.runs, 1u);
  }
}

// Without --batch, --csv with a file name is accepted and makes --every acceptable too; --every
// alone is refused in the table further down.
TEST(ExperimentOptions, InteractiveExportAndTheBatchsOwnOptions) {
  CommandLine command = Parse({"--csv", "runs.csv", "--seed", "9", "--every=20"});
  ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  EXPECT_FALSE(command.experiment.batch);
  EXPECT_EQ(command.experiment.csvPath, "runs.csv");
  EXPECT_EQ(command.experiment.every, 20);
  EXPECT_EQ(command.seed, 9u);

  command = Parse({});
  EXPECT_FALSE(command.experiment.batch);
  // Tests whether a value is present: an option that was not given stays unset instead of getting
  // a default here.
  EXPECT_FALSE(command.experiment.csvPath);
  EXPECT_FALSE(command.experiment.every);

  command = Parse({"--batch", "--runs", "12", "--csv", "-", "--seed", "3"});
  ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  EXPECT_EQ(command.experiment.runs, 12u);
  EXPECT_EQ(command.experiment.csvPath, "-");
  // A batch leaves --every unset too, though its default rounds are worked out as if it were the
  // number of cells.
  EXPECT_FALSE(command.experiment.every);
}

// One sentence naming the option and what it allows; the caller ends with status 2.
TEST(ExperimentOptions, RefusedWithTheOptionAndWhatIsAllowed) {
  // Limits count what earlier settings leave, defaults included, and the brackets name those
  // settings: with 1500 cells and 1000 grass at most 500 rabbits fit, so 501 is refused. Trailing
  // letters, a minus sign, an empty value and a number too long for 64 bits all get the same range
  // sentence. A value missing altogether drops the "nicht" part, while `--width=` quotes an empty
  // one. In the last row the escape byte comes back as `?`, so the message cannot send a control
  // sequence to the terminal.
  const RefusedCase cases[] = {
      {{"--batch", "--width", "0"}, "--width braucht eine Zahl von 1 bis 80, nicht \"0\""},
      {{"--batch", "--width", "81"}, "--width braucht eine Zahl von 1 bis 80, nicht \"81\""},
      {{"--batch", "--height", "25", "--width", "80"},
       "--height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht \"25\""},
      {{"--batch", "--height", "26"},
       "--height braucht eine Zahl von 1 bis 25 (bei --width 60), nicht \"26\""},
      {{"--batch", "--grass", "1500"},
       "--grass braucht eine Zahl von 0 bis 1499 (bei --width 60 --height 25), nicht \"1500\""},
      {{"--batch", "--width", "1", "--height", "1", "--grass", "1"},
       "--grass braucht eine Zahl von 0 bis 0 (bei --width 1 --height 1), nicht \"1\""},
      {{"--batch", "--grass", "1000", "--rabbits", "501"},
       "--rabbits braucht eine Zahl von 0 bis 500 (bei --width 60 --height 25 --grass 1000), "
       "nicht \"501\""},
      {{"--batch", "--foxes", "751"},
       "--foxes braucht eine Zahl von 0 bis 750 (bei --width 60 --height 25 --grass 376 "
       "--rabbits 374), nicht \"751\""},
      {{"--batch", "--width", "12x"}, "--width braucht eine Zahl von 1 bis 80, nicht \"12x\""},
      {{"--batch", "--width", "-5"}, "--width braucht eine Zahl von 1 bis 80, nicht \"-5\""},
      {{"--batch", "--width="}, "--width braucht eine Zahl von 1 bis 80, nicht \"\""},
      {{"--batch", "--foxes"},
       "--foxes braucht eine Zahl von 0 bis 750 (bei --width 60 --height 25 --grass 376 "
       "--rabbits 374)"},
      {{"--batch", "--every", "0"},
       "--every braucht eine Zahl von 1 bis 1000000000000, nicht \"0\""},
      {{"--batch", "--rounds", "1000000000000001"},
       "--rounds braucht eine Zahl von 0 bis 1000000000000000, nicht \"1000000000000001\""},
      {{"--batch", "--runs", "0"}, "--runs braucht eine Zahl von 1 bis 1000000, nicht \"0\""},
      {{"--batch", "--runs", "99999999999999999999999"},
       "--runs braucht eine Zahl von 1 bis 1000000, nicht \"99999999999999999999999\""},
      // On the terminal a setting is one value, the dialog's default.
      {{"--width", "60,70"},
       "--width nimmt ohne --batch einen Wert, die Vorgabe des Dialogs, nicht \"60,70\"; Listen "
       "und Bereiche gibt es mit --batch"},
      {{"--foxes", "1:3"},
       "--foxes nimmt ohne --batch einen Wert, die Vorgabe des Dialogs, nicht \"1:3\"; Listen "
       "und Bereiche gibt es mit --batch"},
      {{"--width", "80", "--height", "25"},
       "--height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht \"25\""},
      {{"--design", "d.csv"}, "--design gibt es nur mit --batch"},
      {{"--stats", "-"}, "--stats gibt es nur mit --batch"},
      {{"--progress"}, "--progress gibt es nur mit --batch"},
      {{"--skip-infeasible"}, "--skip-infeasible gibt es nur mit --batch"},
      {{"--csv", "a.csv", "--rounds", "5"}, "--rounds gibt es nur mit --batch"},
      {{"--runs", "2"}, "--runs gibt es nur mit --batch"},
      {{"--every", "5"}, "--every gibt es nur mit --csv oder --batch"},
      {{"--csv"}, "--csv braucht einen Dateinamen"},
      {{"--csv="}, "--csv braucht einen Dateinamen"},
      {{"--csv", "-"}, "--csv - (die Standardausgabe) gibt es nur mit --batch"},
      {{"--batch", "--width", "7\x1b[2J"},
       "--width braucht eine Zahl von 1 bis 80, nicht \"7?[2J\""},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

// The batch options are still told apart from arguments that merely begin alike.
TEST(ExperimentOptions, OnlyWholeOptionNamesAreTaken) {
  // Three names run on past a real option and `--run` stops short of `--runs`, so neither a
  // matching beginning nor an abbreviation may count.
  for (std::string_view argument : {"--batchx", "--csvfile", "--widths=3", "--run"}) {
    // With --batch present, a refusal cannot come from an option that merely needs it.
    const CommandLine command = Parse({"--batch", argument});
    EXPECT_EQ(command.action, CommandLine::Action::kUsageError) << argument;
    // Looks for the phrase only, since a usage error alone could also come from a known option
    // with a bad value.
    EXPECT_NE(command.error.find("unbekanntes Argument"), std::string::npos) << argument;
  }
}

}  // namespace
}  // namespace grumbolt
