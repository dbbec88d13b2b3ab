// SPDX-License-Identifier: MIT
// The settings options as the dialog's defaults: each prompt offers the given value
// as its "auto", Enter takes it, so that the dialog starts a sweep's run exactly as
// the batch set it up; and a share of the field worked out per combination as the
// count the dialog takes when it is typed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "control/intro_dialog.h"
#include "experiment/experiment_options.h"
#include "support/dialog_script.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::RunDialog;
using testing::TestProgram;
using testing::TrimmedRow;

FieldSettings Stored(const Program& p) {
  return {p.fieldWidth, p.fieldHeight, p.population.grassCount, p.population.rabbitCount,
          p.population.foxCount};
}

CommandLine Parse(const std::vector<std::string_view>& arguments) {
  CommandLine command = ParseCommandLine(arguments);
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  return command;
}

// The prompts with the options' values as their defaults, and Enter at each gives
// the settings the batch gives its run.
TEST(DialogPresets, EachPromptOffersTheGivenValue) {
  struct Case {
    std::vector<std::string_view> options;
    const char* rows[5];  // the five prompts' rows, after the last one's scroll
  };
  const Case cases[] = {
      {{"--width", "20", "--height", "20"},
       {"Wie breit soll das Feld sein(1-80, auto=20)?  20", "...und wie hoch(1-25, auto=20)?  20",
        "Graswuchs(0-399, auto=101)?  101", "Wieviele Kaninchen(0-299, auto=99)?  99",
        "Jetzt noch die Füchse(0-200, auto=40)...  40"}},
      {{"--foxes", "7", "--grass", "10", "--width", "80"},
       {"Wie breit soll das Feld sein(1-80, auto=80)?  80", "...und wie hoch(1-24, auto=24)?  24",
        "Graswuchs(0-1919, auto=10)?  10", "Wieviele Kaninchen(0-1910, auto=636)?  636",
        "Jetzt noch die Füchse(0-1274, auto=7)...  7"}},
      // Shares: the count of the field's cells, rounded down (2% of 1500 is 30, 10% of
      // 1500 is 150).
      {{"--rabbits", "2%", "--foxes", "10%"},
       {"Wie breit soll das Feld sein(1-80, auto=60)?  60", "...und wie hoch(1-25, auto=25)?  25",
        "Graswuchs(0-1499, auto=376)?  376", "Wieviele Kaninchen(0-1124, auto=30)?  30",
        "Jetzt noch die Füchse(0-1094, auto=150)...  150"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view o : c.options) shown += std::string(o) + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string_view> batch = c.options;
    batch.push_back("--batch");
    const FieldSettings expected = PointOfCombination(Parse(batch).experiment, 0).field;

    TestProgram t;
    t.program.presets = DialogPresets(Parse(c.options).experiment);
    // Esc at the fox prompt, whose default is then stored: the prompts stay shown.
    ASSERT_TRUE(RunDialog(t, "\r\r\r\r\r\x1b"));
    EXPECT_EQ(Stored(t.program), expected);
    // Rows as they stand after the fox prompt's scroll.
    const int rows[] = {19, 20, 22, 23, 24};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TrimmedRow(t.screen(), rows[i]), c.rows[i]);
  }
}

// A preset that the values typed before it put outside its limits gives way to
// the prompt's own default, as any entry outside them does; a typed value wins.
TEST(DialogPresets, TypedValuesWinAndAPresetOutsideItsLimitsGivesWay) {
  TestProgram t;
  t.program.presets =
      DialogPresets(Parse({"--width", "10", "--height", "25", "--foxes", "40"}).experiment);
  ASSERT_TRUE(RunDialog(t, "\r80\r\r\r\r5\x1b"));
  // Width 80 typed: the height's preset 25 lies above 24; grass and rabbits their
  // dialog defaults; the foxes' preset 40 typed over with 5.
  EXPECT_EQ(Stored(t.program), (FieldSettings{80, 24, 481, 479, 5}));
  EXPECT_EQ(TrimmedRow(t.screen(), 20), "...und wie hoch(1-24, auto=24)?  24");

  TestProgram small;
  small.program.presets = DialogPresets(Parse({"--foxes", "40"}).experiment);
  ASSERT_TRUE(RunDialog(small, "\r10\r10\r\r\r\r\x1b"));
  // 10 x 10: at most 50 foxes after 26 grass and 24 rabbits, so 40 stands.
  EXPECT_EQ(Stored(small.program), (FieldSettings{10, 10, 26, 24, 40}));
  TestProgram tiny;
  tiny.program.presets = DialogPresets(Parse({"--foxes", "40"}).experiment);
  ASSERT_TRUE(RunDialog(tiny, "\r5\r5\r\r\r\r\x1b"));
  // 5 x 5: at most 12 foxes, so the dialog's default 2.
  EXPECT_EQ(Stored(tiny.program), (FieldSettings{5, 5, 7, 6, 2}));
}

// Shares of the field in a sweep: for each combination the count the dialog takes
// when the share's cells (rounded down) are typed at its prompt.
TEST(DialogPresets, SharesAreTheCountsTheDialogTakes) {
  struct Case {
    int width, height;
    std::string_view grass, rabbits, foxes;
  };
  const Case cases[] = {
      {60, 25, "50%", "10%", "5%"},     // 750, 150, 75
      {7, 3, "33.33%", "0.5%", "50%"},  // 6 of 21, 0, 10
      {1, 1, "100%", "100%", "100%"},   // 1 is above the grass's maximum 0: its default 1
      {80, 24, "60%", "30%", "20%"},    // 384 foxes above the 192 left: the default 38
      {79, 25, "0%", "0.01%", "99.99%"}, {13, 11, "", "17.5%", ""},
  };
  for (const Case& c : cases) {
    const std::string width = std::to_string(c.width);
    const std::string height = std::to_string(c.height);
    std::vector<std::string_view> arguments = {"--batch", "--width", width, "--height", height};
    const std::string_view names[] = {"--grass", "--rabbits", "--foxes"};
    const std::string_view shares[] = {c.grass, c.rabbits, c.foxes};
    std::string keys = "\r" + width + "\r" + height + "\r";
    for (int k = 0; k < 3; ++k) {
      if (shares[k].empty()) {
        keys += "\r";
        continue;
      }
      arguments.push_back(names[k]);
      arguments.push_back(shares[k]);
      std::string error;
      const auto list = ParseValueList(shares[k], true, error);
      ASSERT_TRUE(list) << error;
      keys += std::to_string(CellsOfShare(list->items[0].first, c.width * c.height)) + "\r";
    }
    SCOPED_TRACE(keys);
    TestProgram t;
    ASSERT_TRUE(RunDialog(t, keys + "\r"));
    EXPECT_EQ(PointOfCombination(Parse(arguments).experiment, 0).field, Stored(t.program));
  }
}

}  // namespace
}  // namespace grumbolt
