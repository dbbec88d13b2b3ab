// SPDX-License-Identifier: MIT
// The options of a sweep: lists and ranges of the settings, every combination in
// the dialog's order with its own limits and defaults, the parts of a sweep, and
// every occurrence of an option checked.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "experiment/experiment_options.h"
#include "support/refused_options.h"

namespace grumbolt {
namespace {

using testing::ExpectRefused;
using testing::RefusedCase;

// Takes the arguments alone, without a program name. The views point at string literals, so their
// text outlives the temporary vector that carries them.
CommandLine Parse(const std::vector<std::string_view>& arguments) {
  return ParseCommandLine(arguments);
}

// Every combination in the dialog's order, width slowest and foxes fastest, each
// setting not given defaulted from the settings before it in that combination.
TEST(SweepOptions, CombinationsInTheDialogsOrderWithTheirOwnDefaults) {
  // The foxes come first on the command line but must still vary fastest, so the order of the
  // options has no say in the order of the combinations.
  const CommandLine command =
      Parse({"--batch", "--foxes", "0,1", "--width", "10,80", "--height", "5:6", "--rounds", "9"});
  ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  const ExperimentOptions& o = command.experiment;
  // Each row is width, height, grass, rabbits, foxes. Grass and rabbits are not given, so they
  // follow each field: 10 by 5 is 50 cells with 13 and 12, 80 by 6 is 480 cells with 121 and 119.
  const FieldSettings expected[] = {
      {10, 5, 13, 12, 0},  {10, 5, 13, 12, 1},  {10, 6, 16, 14, 0},   {10, 6, 16, 14, 1},
      {80, 5, 101, 99, 0}, {80, 5, 101, 99, 1}, {80, 6, 121, 119, 0}, {80, 6, 121, 119, 1},
  };
  // Two widths, two heights and two fox counts make 8. A wrong count ends the test here, before
  // the loop asks for a combination that may not exist.
  ASSERT_EQ(o.combinations, std::size(expected));
  for (std::size_t c = 0; c < std::size(expected); ++c) {
    EXPECT_EQ(PointOfCombination(o, c).field, expected[c]) << "combination " << c;
    EXPECT_EQ(PointOfCombination(o, c).rounds, 9);
  }

  // The full width lowers the height's default; the rows' default rounds follow
  // each field's cells.
  const CommandLine widths = Parse({"--batch", "--width", "79,80", "--runs", "3"});
  ASSERT_EQ(widths.action, CommandLine::Action::kRun) << widths.error;
  // Two widths with three runs each; height, grass, rabbits and foxes stay at one default per
  // width and add no combinations.
  EXPECT_EQ(TotalRuns(widths.experiment), 6u);
  const FieldSettings w79{79, 25, 494, 493, 197};
  const FieldSettings w80{80, 24, 481, 479, 192};
  // Runs count from 1 across the whole sweep, while combinations count from 0. All runs of one
  // combination come before the next: 1 to 3 have width 79, 4 to 6 width 80.
  for (std::uint64_t run = 1; run <= 6; ++run) {
    const SweepPoint point = PointOfRun(widths.experiment, run);
    EXPECT_EQ(point.field, run <= 3 ? w79 : w80) << "run " << run;
    // The default is 1000 rounds a cell: 79 * 25 = 1975 cells give 1975000, 80 * 24 = 1920 cells
    // give 1920000.
    EXPECT_EQ(point.rounds, run <= 3 ? 1975000 : 1920000) << "run " << run;
  }
}

// A combination outside its limits is refused before anything runs, named by the
// settings its limits follow from.
TEST(SweepOptions, ACombinationOutsideItsLimitsIsRefusedByName) {
  const RefusedCase cases[] = {
      {{"--batch", "--width", "50,80", "--height", "25"},
       "--height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht \"25\""},
      {{"--batch", "--width", "2,1", "--height", "1", "--grass", "1"},
       "--grass braucht eine Zahl von 0 bis 0 (bei --width 1 --height 1), nicht \"1\""},
      {{"--batch", "--grass", "0:2000:1000"},
       "--grass braucht eine Zahl von 0 bis 1499 (bei --width 60 --height 25), nicht 2000 (aus "
       "\"0:2000:1000\")"},
      {{"--batch", "--width", "10,20", "--height", "10", "--foxes", "5:80:25"},
       "--foxes braucht eine Zahl von 0 bis 50 (bei --width 10 --height 10 --grass 26 "
       "--rabbits 24), nicht 55 (aus \"5:80:25\")"},
      {{"--batch", "--width", "1:100000:50000"},
       "--width braucht eine Zahl von 1 bis 80, nicht 50001 (aus \"1:100000:50000\")"},
      {{"--batch", "--width", "5:1"}, "--width: der Bereich \"5:1\" fällt (A:B:S braucht A ≤ B)"},
      {{"--batch", "--height", "1,x"},
       "--height \"1,x\": \"x\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {{"--batch", "--width", "1:80", "--height", "1:24", "--grass", "0:10", "--rabbits", "0:10",
        "--foxes", "0:10"},
       "die Reihe hat 2555520 Kombinationen der Einstellungen, mehr als die erlaubten 1000000"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

// Each occurrence of an option is checked, also one a later occurrence replaces.
TEST(SweepOptions, EveryOccurrenceIsChecked) {
  // The last occurrence alone would be accepted in each case, so the refusal must come from the
  // earlier one. The replaced height 25 is measured against width 80, although that width is given
  // after it.
  const RefusedCase cases[] = {
      {{"--batch", "--rounds", "x", "--rounds", "10"},
       "--rounds braucht eine Zahl von 0 bis 1000000000000000, nicht \"x\""},
      {{"--batch", "--width", "0", "--width", "10"},
       "--width braucht eine Zahl von 1 bis 80, nicht \"0\""},
      {{"--batch", "--height", "25", "--width", "80", "--height", "3"},
       "--height braucht eine Zahl von 1 bis 24 (bei --width 80), nicht \"25\""},
      {{"--batch", "--runs", "0", "--runs", "2"},
       "--runs braucht eine Zahl von 1 bis 1000000, nicht \"0\""},
      {{"--batch", "--stop", "all", "--stop", "any"},
       "--stop braucht foxes, rabbits oder any, nicht \"all\""},
      {{"--csv=", "--csv", "a.csv"}, "--csv braucht einen Dateinamen"},
      {{"--batch", "--jobs", "0", "--jobs", "4"},
       "--jobs braucht eine Zahl von 1 bis 4096, nicht \"0\""},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
  const CommandLine later = Parse({"--batch", "--width", "5", "--width", "6", "--rounds", "3",
                                   "--rounds", "4", "--stop", "foxes", "--stop", "any"});
  ASSERT_EQ(later.action, CommandLine::Action::kRun) << later.error;
  // Combination 0 would have width 5 if repeated options were joined into a list; the later one
  // replaces the earlier.
  EXPECT_EQ(PointOfCombination(later.experiment, 0).field.width, 6);
  EXPECT_EQ(later.experiment.rounds, 4);
  EXPECT_EQ(later.experiment.stop, StopWhen::kAny);
}

TEST(SweepOptions, StopSummaryJobsAndPart) {
  struct Case {
    std::vector<std::string_view> arguments;
    StopWhen stop;
    std::optional<std::string> csv, summary;
    std::optional<unsigned> jobs;
    std::uint64_t partIndex, partCount;
  };
  const Case cases[] = {
      {{"--batch"}, StopWhen::kNever, "-", {}, {}, 1, 1},
      {{"--batch", "--stop", "foxes"}, StopWhen::kFoxes, "-", {}, {}, 1, 1},
      {{"--batch", "--stop=rabbits"}, StopWhen::kRabbits, "-", {}, {}, 1, 1},
      {{"--batch", "--summary", "-"}, StopWhen::kNever, {}, "-", {}, 1, 1},
      {{"--batch", "--summary", "-", "--csv", "r.csv"}, StopWhen::kNever, "r.csv", "-", {}, 1, 1},
      // A summary to a file: the rows only where --csv sends them.
      {{"--batch", "--summary", "s.csv"}, StopWhen::kNever, {}, "s.csv", {}, 1, 1},
      {{"--batch", "--summary", "s.csv", "--csv", "-"}, StopWhen::kNever, "-", "s.csv", {}, 1, 1},
      {{"--batch", "--jobs", "4096", "--part", "3/7", "--seed", "1"},
       StopWhen::kNever,
       "-",
       {},
       4096,
       3,
       7},
      {{"--batch", "--part=1/1"}, StopWhen::kNever, "-", {}, {}, 1, 1},
      // The null device takes both.
      {{"--batch", "--summary", "/dev/null", "--csv", "/dev/null"},
       StopWhen::kNever,
       "/dev/null",
       "/dev/null",
       {},
       1,
       1},
  };
  for (const Case& c : cases) {
    const CommandLine command = Parse(c.arguments);
    ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
    const ExperimentOptions& o = command.experiment;
    EXPECT_EQ(o.stop, c.stop);
    EXPECT_EQ(o.csvPath, c.csv);
    EXPECT_EQ(o.summaryPath, c.summary);
    EXPECT_EQ(o.jobs, c.jobs);
    EXPECT_EQ(o.partIndex, c.partIndex);
    EXPECT_EQ(o.partCount, c.partCount);
  }
  const RefusedCase refused[] = {
      {{"--stop", "foxes"}, "--stop gibt es nur mit --batch"},
      {{"--summary", "s.csv"}, "--summary gibt es nur mit --batch"},
      {{"--jobs", "2"}, "--jobs gibt es nur mit --batch"},
      {{"--part", "1/2"}, "--part gibt es nur mit --batch"},
      {{"--batch", "--stop"}, "--stop braucht foxes, rabbits oder any"},
      {{"--batch", "--summary="}, "--summary braucht einen Dateinamen oder -"},
      {{"--batch", "--summary", "-", "--csv", "-"},
       "--csv - und --summary - können nicht beide auf die Standardausgabe"},
      {{"--batch", "--summary", "a.csv", "--csv", "a.csv"},
       "--csv und --summary nennen dieselbe Datei \"a.csv\""},
      {{"--batch", "--jobs", "4097"}, "--jobs braucht eine Zahl von 1 bis 4096, nicht \"4097\""},
      {{"--batch", "--part", "0/3"},
       "--part braucht I/N mit 1 ≤ I ≤ N ≤ 1000000000000, nicht \"0/3\""},
      {{"--batch", "--part", "4/3"},
       "--part braucht I/N mit 1 ≤ I ≤ N ≤ 1000000000000, nicht \"4/3\""},
      {{"--batch", "--part", "2"}, "--part braucht I/N mit 1 ≤ I ≤ N ≤ 1000000000000, nicht \"2\""},
      {{"--batch", "--part", "1/3/4"},
       "--part braucht I/N mit 1 ≤ I ≤ N ≤ 1000000000000, nicht \"1/3/4\""},
      {{"--batch", "--part"}, "--part braucht I/N mit 1 ≤ I ≤ N ≤ 1000000000000"},
      {{"--batch", "--part", "2/3"},
       "--part braucht --seed, damit die Teile die Startwerte der ganzen Reihe haben"},
      {{"--resume"}, "--resume gibt es nur mit --batch"},
      {{"--batch", "--resume"},
       "--resume braucht Dateien (--csv DATEI, --summary DATEI), nicht die Standardausgabe"},
      {{"--batch", "--resume", "--csv", "r.csv", "--summary", "-"},
       "--resume braucht Dateien (--csv DATEI, --summary DATEI), nicht die Standardausgabe"},
  };
  for (const RefusedCase& c : refused) ExpectRefused(c);
}

// The parts of a sweep: part I of N holds run k when (k - 1) mod N is I - 1, in
// order, as equal as they can be, and together every run once.
TEST(SweepOptions, PartsTakeEveryNthRunAndTogetherEveryRunOnce) {
  for (const std::uint64_t total : {1u, 2u, 7u, 10u, 1000u}) {
    for (const std::uint64_t parts : {1u, 2u, 3u, 7u, 12u}) {
      SCOPED_TRACE(std::to_string(parts) + " parts of " + std::to_string(total));
      ExperimentOptions o;
      o.runs = total;
      o.partCount = parts;
      std::vector<std::uint64_t> partOf(total + 1, 0);
      for (std::uint64_t i = 1; i <= parts; ++i) {
        o.partIndex = i;
        const RunList list = PartRuns(o);
        EXPECT_LE(list.count, total / parts + 1) << "part " << i;
        EXPECT_GE(list.count, total / parts) << "part " << i;
        for (std::uint64_t n = 0; n < list.count; ++n) {
          const std::uint64_t run = list.At(n);
          ASSERT_GE(run, 1u);
          ASSERT_LE(run, total);
          EXPECT_EQ(partOf[run], 0u) << "run " << run << " in two parts";
          partOf[run] = i;
          if (n > 0) {
            EXPECT_GT(run, list.At(n - 1));
          }
        }
      }
      for (std::uint64_t run = 1; run <= total; ++run) {
        EXPECT_EQ(partOf[run], (run - 1) % parts + 1) << "run " << run;
      }
    }
  }
  // A sweep of 10^12 runs cut in 10^12 parts: no overflow on the way.
  ExperimentOptions huge;
  huge.runs = 1'000'000;
  huge.combinations = 1'000'000;
  huge.partCount = 1'000'000'000'000;
  huge.partIndex = 999'999'999'999;
  EXPECT_EQ(PartRuns(huge).first, 999'999'999'999u);
  EXPECT_EQ(PartRuns(huge).count, 1u);
}

// The runs of a part within a stretch of run numbers, as the progress line counts
// the rounds of each combination.
TEST(SweepOptions, PartRunsCountedWithinAStretch) {
  struct Case {
    RunList list;
    std::uint64_t from, to, count;
  };
  const Case cases[] = {
      {{3, 4, 10}, 1, 100, 10}, {{3, 4, 10}, 1, 3, 1},   {{3, 4, 10}, 4, 6, 0},
      {{3, 4, 10}, 4, 7, 1},    {{3, 4, 10}, 39, 39, 1}, {{3, 4, 10}, 40, 90, 0},
      {{1, 1, 5}, 2, 4, 3},     {{5, 7, 0}, 1, 99, 0},   {{2, 3, 4}, 9, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.list.first) + "+" + std::to_string(c.list.step) + "k within " +
                 std::to_string(c.from) + ".." + std::to_string(c.to));
    EXPECT_EQ(c.list.CountWithin(c.from, c.to), c.count);
  }
}

}  // namespace
}  // namespace grumbolt

namespace grumbolt {
namespace {

// What is wrong, said for each kind of mistake: the item and the rule it breaks,
// the combinations' count, an option after "--", files named twice.
TEST(SweepOptions, MessagesSayWhatIsWrong) {
  const RefusedCase cases[] = {
      {{"--batch", "--width", "10:20:0"},
       "--width: der Bereich \"10:20:0\" hat die Schrittweite 0 (A:B:S braucht S ≥ 1)"},
      {{"--batch", "--width", "20:10"},
       "--width: der Bereich \"20:10\" fällt (A:B:S braucht A ≤ B)"},
      {{"--batch", "--width", "5,,6"},
       "--width \"5,,6\": das 2. Element ist leer (eine Liste trennt Zahlen oder Bereiche durch "
       "Kommas: 5,10,20)"},
      {{"--batch", "--foxes", "1,2,5x"},
       "--foxes \"1,2,5x\": \"5x\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {{"--batch", "--height", "5%"}, "--height: \"5%\" ist ein Anteil, hier gehen nur Zahlen"},
      {{"--batch", "--grass", "120%"}, "--grass: der Anteil \"120%\" liegt über 100 %"},
      {{"--batch", "--width", "1,3,90"},
       "--width braucht eine Zahl von 1 bis 80, nicht 90 (aus \"90\")"},
      {{"--batch", "--width", "1:80", "--height", "1:25", "--foxes", "0:500"},
       "die Reihe hat 1002000 Kombinationen der Einstellungen, mehr als die erlaubten 1000000"},
      {{"--", "--batch"}, "die Option \"--batch\" steht nach \"--\", das die Optionen beendet"},
      {{"--", "--seed=4"}, "die Option \"--seed=4\" steht nach \"--\", das die Optionen beendet"},
      {{"--", "batch"}, "unbekanntes Argument \"batch\""},
      {{"--batch", "--stats", "-", "--summary", "-"},
       "--summary - und --stats - können nicht beide auf die Standardausgabe"},
      {{"--batch", "--stats", "a.csv", "--csv", "a.csv"},
       "--csv und --stats nennen dieselbe Datei \"a.csv\""},
      {{"--batch", "--stats"}, "--stats braucht einen Dateinamen oder -"},
      {{"--batch", "--design="}, "--design braucht einen Dateinamen oder -"},
      // A value that is no number is a slip, never a combination left out.
      {{"--batch", "--skip-infeasible", "--foxes", "x"},
       "--foxes braucht eine Zahl von 0 bis 750 (bei --width 60 --height 25 --grass 376 "
       "--rabbits 374), nicht \"x\""},
      {{"--batch", "--skip-infeasible", "--width", "1", "--foxes", "20,30"},
       "keine Kombination liegt in ihren Grenzen: --foxes braucht eine Zahl von 0 bis 12 (bei "
       "--width 1 --height 25 --grass 7 --rabbits 6), nicht 20 (aus \"20\")"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

// A long argument is counted from its text and refused by its count, never
// expanded: 128 KB of ranges of 65536 values each.
TEST(SweepOptions, ALongArgumentIsRefusedByItsCount) {
  std::string ranges;
  while (ranges.size() < 128 * 1024) ranges += "0:65535:1,";
  ranges += "1";
  const std::size_t items = (ranges.size() - 1) / 10;
  // Not through ExpectRefused, whose trace would show the whole argument.
  const auto error = [](std::vector<std::string_view> arguments) {
    const CommandLine command = ParseCommandLine(arguments);
    EXPECT_EQ(command.action, CommandLine::Action::kUsageError);
    return command.error;
  };
  EXPECT_EQ(error({"--batch", "--foxes", ranges}),
            "die Reihe hat " + std::to_string(items * 65536 + 1) +
                " Kombinationen der Einstellungen, mehr als die erlaubten 1000000");
  // Five of them: a count past 64 bits, said as such.
  EXPECT_EQ(error({"--batch", "--width", ranges, "--height", ranges, "--grass", ranges, "--rabbits",
                   ranges, "--foxes", ranges}),
            "die Reihe hat mehr als 18446744073709551615 Kombinationen der Einstellungen, mehr "
            "als die erlaubten 1000000");
}

// Many repeats of an option are each checked, once per distinct text.
TEST(SweepOptions, RepeatedOptionsCheckedOncePerText) {
  std::vector<std::string_view> arguments = {"--batch"};
  for (int i = 0; i < 3000; ++i) {
    arguments.push_back("--width");
    arguments.push_back("1:80");
  }
  const CommandLine command = ParseCommandLine(arguments);
  ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  EXPECT_EQ(command.experiment.combinations, 80u);
  arguments.insert(arguments.begin() + 1, {"--width", "0:80"});
  ExpectRefused({arguments, "--width braucht eine Zahl von 1 bis 80, nicht 0 (aus \"0:80\")"});
}

// --skip-infeasible keeps the combinations within their limits, numbered on
// without a gap, and names the others.
TEST(SweepOptions, InfeasibleCombinationsLeftOut) {
  const CommandLine command = ParseCommandLine(std::vector<std::string_view>{
      "--batch", "--skip-infeasible", "--width", "1,10", "--height", "1", "--foxes", "0,3"});
  ASSERT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  const ExperimentOptions& o = command.experiment;
  ASSERT_EQ(o.combinations, 3u);
  EXPECT_EQ(PointOfCombination(o, 0).field, (FieldSettings{1, 1, 1, 0, 0}));
  EXPECT_EQ(PointOfCombination(o, 1).field, (FieldSettings{10, 1, 3, 2, 0}));
  EXPECT_EQ(PointOfCombination(o, 2).field, (FieldSettings{10, 1, 3, 2, 3}));
  EXPECT_EQ(TotalRuns(o), 3u);
  EXPECT_EQ(SkippedLines(o),
            "grumbolt: ausgelassen: --width 1 --height 1 --foxes 3 (--foxes braucht eine Zahl von "
            "0 bis 0 (bei --width 1 --height 1 --grass 1 --rabbits 0), nicht 3)\n");
}

}  // namespace
}  // namespace grumbolt
