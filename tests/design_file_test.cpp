// SPDX-License-Identifier: MIT
// Designs: the points of a CSV file as a sweep's combinations, in the file's order,
// with every column or some (the dialog's defaults for the rest, per point), their
// own runs numbered on from the points before, and a line outside its limits
// refused by its number or, with --skip-infeasible, left out.
#include "experiment/design_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace grumbolt {
namespace {

ExperimentOptions Options(std::vector<std::string_view> more) {
  std::vector<std::string_view> arguments = {"--batch", "--design", "d.csv", "--rounds", "5"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  const CommandLine command = ParseCommandLine(arguments);
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  return command.experiment;
}

struct Expected {
  FieldSettings field;
  std::uint64_t runs;
  std::uint64_t firstRun;
};

void ExpectPoints(const ExperimentOptions& o, const std::vector<Expected>& points) {
  ASSERT_EQ(o.combinations, points.size());
  std::uint64_t total = 0;
  for (std::size_t c = 0; c < points.size(); ++c) {
    SCOPED_TRACE("point " + std::to_string(c));
    EXPECT_EQ(PointOfCombination(o, c).field, points[c].field);
    EXPECT_EQ(RunsOfCombination(o, c), points[c].runs);
    EXPECT_EQ(FirstRunOfCombination(o, c), points[c].firstRun);
    // Every run of the point, first and last, belongs to it.
    EXPECT_EQ(CombinationOfRun(o, points[c].firstRun), c);
    EXPECT_EQ(CombinationOfRun(o, points[c].firstRun + points[c].runs - 1), c);
    EXPECT_EQ(PointOfRun(o, points[c].firstRun).field, points[c].field);
    total += points[c].runs;
  }
  EXPECT_EQ(TotalRuns(o), total);
}

TEST(DesignFile, EveryColumnInAnyOrder) {
  ExperimentOptions o = Options({"--runs", "4"});
  const std::string text =
      "runs,foxes,rabbits,grass,height,width\r\n"
      "2,5,10,20,10,10\r\n"
      "1, 0 ,0,0,1,1\r\n"
      "\n"
      "3,192,479,481,24,80\n";
  ASSERT_EQ(LoadDesign(o, text), "");
  ExpectPoints(
      o, {{{10, 10, 20, 10, 5}, 2, 1}, {{1, 1, 0, 0, 0}, 1, 3}, {{80, 24, 481, 479, 192}, 3, 4}});
  EXPECT_EQ(o.design[2].line, 5u);
}

// Columns left out and fields left empty take the dialog's defaults, computed for
// each point from its own settings; runs from --runs.
TEST(DesignFile, SomeColumnsDefaultedPerPoint) {
  ExperimentOptions o = Options({"--runs", "3"});
  ASSERT_EQ(LoadDesign(o, "width,foxes\n20,\n80,1%\n10,7\n,3\n"), "");
  ExpectPoints(o, {{{20, 25, 126, 124, 50}, 3, 1},
                   {{80, 24, 481, 479, 19}, 3, 4},  // 1% of 1920 cells
                   {{10, 25, 63, 62, 7}, 3, 7},
                   {{60, 25, 376, 374, 3}, 3, 10}});
  ExperimentOptions shares = Options({});
  ASSERT_EQ(LoadDesign(shares, "grass,rabbits\n50%,25%\n"), "");
  ExpectPoints(shares, {{{60, 25, 750, 375, 75}, 1, 1}});
}

// A point outside its limits refuses the design, naming its line; the other
// mistakes too.
TEST(DesignFile, ARefusedLineIsNamed) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string at = "--design \"d.csv\", Zeile ";
  const Case cases[] = {
      {"width,height\n10,10\n80,25\n",
       at + "3: --height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht 25"},
      {"width,foxes\n1,20\n",
       at + "2: --foxes braucht eine Zahl von 0 bis 12 (bei --width 1 --height 25 --grass 7 "
            "--rabbits 6), nicht 20"},
      {"width\n0\n", at + "2: --width braucht eine Zahl von 1 bis 80, nicht 0"},
      {"width,speed\n1,2\n",
       at + "1: die Kopfzeile nennt \"speed\", erlaubt sind width, height, grass, rabbits, "
            "foxes und runs"},
      {"width,width\n1,2\n", at + "1: die Kopfzeile nennt \"width\" zweimal"},
      {"width,height\n10\n", at + "2: 1 Felder, die Kopfzeile hat 2"},
      {"width\n10:20\n", at + "2: width braucht einen Wert (eine Zahl), nicht \"10:20\""},
      {"foxes\n5,6\n", at + "2: 2 Felder, die Kopfzeile hat 1"},
      {"width\n5%\n", at + "2: width braucht einen Wert (eine Zahl), nicht \"5%\""},
      {"foxes\nmany\n",
       at + "2: foxes braucht einen Wert (eine Zahl oder einen Anteil wie 5%), nicht \"many\""},
      {"runs\n0\n", at + "2: runs braucht eine Zahl von 1 bis 1000000, nicht \"0\""},
      {"width\n", "--design \"d.csv\": keine Punkte (eine Kopfzeile, dann ein Punkt je Zeile)"},
      {"", "--design \"d.csv\": keine Punkte (eine Kopfzeile, dann ein Punkt je Zeile)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExperimentOptions o = Options({});
    EXPECT_EQ(LoadDesign(o, c.text), c.error);
  }
}

// With --skip-infeasible the points outside their limits are left out and named;
// the others' runs follow on without a gap.
TEST(DesignFile, InfeasiblePointsLeftOut) {
  ExperimentOptions o = Options({"--skip-infeasible", "--runs", "2"});
  ASSERT_EQ(LoadDesign(o, "width,foxes\n10,5\n1,20\n12,6\n80,9999\n"), "");
  ExpectPoints(o, {{{10, 25, 63, 62, 5}, 2, 1}, {{12, 25, 76, 74, 6}, 2, 3}});
  EXPECT_EQ(SkippedLines(o),
            "grumbolt: ausgelassen: Zeile 3 von \"d.csv\" (--foxes braucht eine Zahl von 0 bis 12 "
            "(bei --width 1 --height 25 --grass 7 --rabbits 6), nicht 20)\n"
            "grumbolt: ausgelassen: Zeile 5 von \"d.csv\" (--foxes braucht eine Zahl von 0 bis 960 "
            "(bei --width 80 --height 24 --grass 481 --rabbits 479), nicht 9999)\n");
  ExperimentOptions none = Options({"--skip-infeasible"});
  EXPECT_EQ(LoadDesign(none, "width,foxes\n1,20\n"),
            "--design \"d.csv\": kein Punkt liegt in seinen Grenzen");
}

// A design takes the place of the settings' options.
TEST(DesignFile, NotWithTheSettingsOptions) {
  const CommandLine command = ParseCommandLine(
      std::vector<std::string_view>{"--batch", "--design", "d.csv", "--foxes", "3"});
  EXPECT_EQ(command.action, CommandLine::Action::kUsageError);
  EXPECT_EQ(command.error,
            "--foxes gibt es nicht mit --design: die Einstellungen stehen in der Datei");
}

}  // namespace
}  // namespace grumbolt
