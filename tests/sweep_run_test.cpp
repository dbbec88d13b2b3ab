// SPDX-License-Identifier: MIT
// A sweep's runs in the batch mode, on worker threads: the same bytes for any number of jobs,
// slices that join into the whole, summaries that agree with the rows, stop conditions, a file of
// another layout refused, and the seed lines of many runs.
#include "experiment/sweep_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/terminal_entry.h"
#include "experiment/batch_mode.h"
#include "experiment/batch_progress.h"
#include "experiment/batch_run.h"
#include "experiment/run_summary.h"
#include "meadow/fast_actions.h"
#include "session/session_record.h"
#include "support/batch_arguments.h"
#include "support/temp_directory.h"

namespace grumbolt {
namespace {

using testing::FileContents;
using testing::TempDirectory;
using testing::With;

std::vector<std::vector<std::string>> Table(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fieldsIn(line);
    for (std::string field; std::getline(fieldsIn, field, ',');) fields.push_back(field);
    if (line.ends_with(',')) fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

int Batch(std::vector<std::string> arguments) {
  return testing::Batch(std::move(arguments), 11);
}

// A small sweep: two field sizes, two fox counts, three runs each, with the foxes
// dying out in some runs.
const std::vector<std::string> kSweep = {"--width", "6,12", "--height", "5",  "--foxes",  "1,6",
                                         "--runs",  "3",    "--every",  "37", "--rounds", "3000"};

TEST(SweepRun, TheSameBytesForAnyNumberOfJobs) {
  for (const char* stop : {"", "foxes"}) {
    SCOPED_TRACE(std::string("--stop ") + stop);
    TempDirectory dir;
    std::vector<std::string> base = kSweep;
    if (*stop != '\0') base = With(base, {"--stop", stop});
    std::string rows, summary;
    for (const char* jobs : {"1", "2", "3", "8"}) {
      SCOPED_TRACE(std::string("--jobs ") + jobs);
      const std::string csv = dir.File(std::string("rows.") + jobs);
      const std::string sums = dir.File(std::string("summary.") + jobs);
      ASSERT_EQ(Batch(With(base, {"--jobs", jobs, "--csv", csv, "--summary", sums})), 0);
      if (rows.empty()) {
        rows = FileContents(csv);
        summary = FileContents(sums);
        ASSERT_EQ(Table(sums).size(), 1u + 12);
        continue;
      }
      EXPECT_EQ(FileContents(csv), rows);
      EXPECT_EQ(FileContents(sums), summary);
    }
  }
}

// Runs numbered across the sweep, each with the seed of its number, its settings
// in every row; the runs in order.
TEST(SweepRun, RunsNumberedAcrossTheSweepWithTheirSettings) {
  TempDirectory dir;
  const std::string csv = dir.File("rows.csv");
  ASSERT_EQ(Batch(With(kSweep, {"--jobs", "4", "--csv", csv})), 0);
  const auto table = Table(csv);
  std::uint64_t lastRun = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const auto& row = table[i];
    ASSERT_EQ(row.size(), 11u);
    const std::uint64_t run = std::stoull(row[0]);
    ASSERT_TRUE(run == lastRun || run == lastRun + 1) << "row " << i;
    lastRun = run;
    EXPECT_EQ(std::stoull(row[1]), 11 + run - 1);
    // Runs 1-3: width 6 and 1 fox, 4-6: width 6 and 6 foxes, then width 12.
    EXPECT_EQ(row[2], run <= 6 ? "6" : "12");
    EXPECT_EQ(row[3], "5");
    EXPECT_EQ(row[6], (run - 1) / 3 % 2 == 0 ? "1" : "6");
    if (row[7] == "0") {
      EXPECT_EQ(row.begin()[8], row[4]);
      EXPECT_EQ(row.begin()[9], row[5]);
      EXPECT_EQ(row.begin()[10], row[6]);
    }
  }
  EXPECT_EQ(lastRun, 12u);
}

// Long runs with rows at every round (more than 10^5 a run), many more bytes than
// any run keeps in memory: the same bytes for any number of jobs, and the same as
// the writing of one run after another by one job.
TEST(SweepRun, LongRunsWithRowsTheSameBytesForAnyNumberOfJobs) {
  TempDirectory dir;
  const std::vector<std::string> sweep = {"--width", "6,9",      "--height", "5",       "--runs",
                                          "3",       "--rounds", "120000",   "--every", "1"};
  std::string rows, summary;
  for (const char* jobs : {"1", "3", "16"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const std::string csv = dir.File(std::string("rows.") + jobs);
    const std::string sums = dir.File(std::string("summary.") + jobs);
    ASSERT_EQ(Batch(With(sweep, {"--jobs", jobs, "--csv", csv, "--summary", sums})), 0);
    if (rows.empty()) {
      rows = FileContents(csv);
      summary = FileContents(sums);
      ASSERT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 6 * 120001);
      continue;
    }
    EXPECT_TRUE(FileContents(csv) == rows) << "the rows differ";
    EXPECT_EQ(FileContents(sums), summary);
  }
}

// A run's summary against its rows, one row a round: the rounds and the last
// counts, least, most and mean, and the first round with no fox or rabbit left.
// A run with fewer rows finds the same rounds of dying out.
TEST(SweepRun, SummariesAgreeWithTheRows) {
  TempDirectory dir;
  const std::string rows = dir.File("rows.csv");
  const std::string summary = dir.File("summary.csv");
  const std::string coarse = dir.File("coarse.csv");
  const std::vector<std::string> sweep = {"--width", "5,9", "--height", "4",
                                          "--runs",  "4",   "--rounds", "5000"};
  ASSERT_EQ(Batch(With(sweep, {"--every", "1", "--csv", rows, "--summary", summary})), 0);
  ASSERT_EQ(Batch(With(sweep, {"--every", "999", "--csv", "/dev/null", "--summary", coarse})), 0);
  const auto all = Table(rows);
  const auto sums = Table(summary);
  const auto coarseSums = Table(coarse);
  ASSERT_EQ(sums.size(), 1u + 8);
  EXPECT_EQ(FileContents(summary).substr(0, std::strlen(kSummaryHeader)), kSummaryHeader);
  int diedOut = 0;
  for (std::size_t s = 1; s < sums.size(); ++s) {
    const auto& sum = sums[s];
    SCOPED_TRACE("run " + sum[0]);
    ASSERT_EQ(sum.size(), 23u);
    std::vector<std::vector<std::string>> own;
    for (std::size_t i = 1; i < all.size(); ++i) {
      if (all[i][0] == sum[0]) own.push_back(all[i]);
    }
    ASSERT_EQ(own.size(), 5001u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(sum[k], own.front()[k]) << "column " << k;
    EXPECT_EQ(sum[7], own.back()[7]);
    EXPECT_EQ(sum[8], "rounds");
    std::string died[2];
    for (int species = 0; species < 3; ++species) {
      const int column = 8 + species;
      EXPECT_EQ(sum[9 + species], own.back()[column]);
      long least = 1 << 20, most = -1;
      double total = 0;
      for (const auto& row : own) {
        const long count = std::stol(row[column]);
        least = std::min(least, count);
        most = std::max(most, count);
        total += static_cast<double>(count);
        if (count == 0 && species > 0 && died[2 - species].empty()) died[2 - species] = row[7];
      }
      EXPECT_EQ(std::stol(sum[12 + 3 * species]), least) << "species " << species;
      EXPECT_EQ(std::stol(sum[13 + 3 * species]), most) << "species " << species;
      EXPECT_NEAR(std::stod(sum[14 + 3 * species]), total / static_cast<double>(own.size()),
                  0.0005);
    }
    EXPECT_EQ(sum[21], died[0]) << "foxes died out";
    EXPECT_EQ(sum[22], died[1]) << "rabbits died out";
    diedOut += !died[0].empty();
    // The rows every 999 rounds give other means, the same rounds of dying out.
    EXPECT_EQ(coarseSums[s][21], sum[21]);
    EXPECT_EQ(coarseSums[s][22], sum[22]);
  }
  EXPECT_GT(diedOut, 0) << "no run of the sample had its foxes die out";
}

// A run ends after the round in which the species has no cell left, with its row.
TEST(SweepRun, StopConditions) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* end;
  };
  const Case cases[] = {
      // One fox and nothing to eat: it starves the first time its cell is picked.
      {"a lone fox",
       {"--width", "2", "--height", "1", "--grass", "0", "--rabbits", "0", "--foxes", "1", "--stop",
        "foxes"},
       "foxes"},
      {"any: no rabbits at the start ends the run at once",
       {"--width", "2", "--height", "1", "--grass", "0", "--rabbits", "0", "--foxes", "1", "--stop",
        "any"},
       "rabbits"},
      {"any on a field where the rabbits die out first",
       {"--width", "20", "--height", "20", "--stop", "any"},
       "rabbits"},
      {"no rabbits at the start",
       {"--width", "9", "--height", "9", "--rabbits", "0", "--stop", "rabbits"},
       "rabbits"},
      {"rabbits dying out on a small field",
       {"--width", "20", "--height", "20", "--runs", "3", "--stop", "rabbits"},
       "rabbits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    const std::string rows = dir.File("rows.csv");
    const std::string summary = dir.File("summary.csv");
    ASSERT_EQ(Batch(With(c.arguments, {"--every", "1000", "--rounds", "100000000", "--csv", rows,
                                       "--summary", summary})),
              0);
    const auto all = Table(rows);
    const auto sums = Table(summary);
    for (std::size_t s = 1; s < sums.size(); ++s) {
      const auto& sum = sums[s];
      if (s == 1) {
        EXPECT_EQ(sum[8], c.end);
      }
      if (sum[8] == "rounds") continue;  // this run's species outlived the rounds
      // The last row of the run is the round of the stop, the species gone there.
      std::vector<std::string> last;
      for (const auto& row : all) {
        if (row[0] == sum[0]) last = row;
      }
      EXPECT_EQ(last[7], sum[7]);
      const int column = sum[8] == "foxes" ? 10 : 9;
      EXPECT_EQ(last[column], "0");
      EXPECT_EQ(sum[sum[8] == "foxes" ? 21 : 22], sum[7]);
    }
  }
}

// The rows and the summary of a sweep of these arguments made by the loop.
std::pair<std::string, std::string> SweepBytes(const std::vector<std::string>& sweep,
                                               BatchLoop loop) {
  std::vector<std::string> arguments = sweep;
  arguments.insert(arguments.begin(), "--batch");
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const CommandLine command = ParseCommandLine(views);
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  TempDirectory dir;
  SessionRecord session;
  session.csv.emplace(dir.File("rows.csv"));
  CsvFile summary(dir.File("summary.csv"), kSummaryHeader);
  BatchProgress progress(-1, false);
  SweepRequest request{command.experiment, 5, 2, session, &summary, progress, [] { return 0; }};
  request.loop = loop;
  EXPECT_EQ(RunSweep(request), 0);
  EXPECT_EQ(session.csv->Finish(), "");
  EXPECT_EQ(summary.Finish(), "");
  return {FileContents(dir.File("rows.csv")), FileContents(dir.File("summary.csv"))};
}

// The batch's fast loop writes the same rows and summaries as the rule table's
// loop: rows every round, every few rounds and once a field's cells, runs in
// which a species dies out (run again round by round to find its round), runs
// stopped by it, fields of every shape.
void ExpectTheTableLoopsBytes(BatchLoop loop) {
  const std::vector<std::string> sweeps[] = {
      {"--width", "80,60", "--height", "24", "--runs", "2", "--rounds", "300000"},
      {"--width", "13", "--height", "7", "--every", "1", "--rounds", "6000"},
      {"--width", "20,9", "--height", "20,1", "--runs", "3", "--every", "37", "--rounds", "400000"},
      {"--width", "20", "--height", "20", "--runs", "3", "--stop", "any", "--rounds", "2000000"},
      {"--width", "1,80", "--height", "1", "--runs", "2", "--every", "1000", "--rounds", "50000"},
  };
  for (const auto& sweep : sweeps) {
    std::string name;
    for (const std::string& argument : sweep) name += argument + " ";
    SCOPED_TRACE(name);
    const auto [rows, summary] = SweepBytes(sweep, BatchLoop::kTable);
    ASSERT_GT(std::count(rows.begin(), rows.end(), '\n'), 2);
    const auto [ownRows, ownSummary] = SweepBytes(sweep, loop);
    EXPECT_EQ(ownRows, rows);
    EXPECT_EQ(ownSummary, summary);
  }
}

// The scalar loop runs on every CPU; the lanes only where it has AVX2.
TEST(SweepRun, TheScalarLoopWritesTheTableLoopsBytes) {
  ExpectTheTableLoopsBytes(BatchLoop::kScalar);
}

TEST(SweepRun, TheLanesWriteTheTableLoopsBytes) {
  if (!LanesAvailable()) GTEST_SKIP() << "this CPU has no AVX2";
  ExpectTheTableLoopsBytes(BatchLoop::kLanes);
}

// A file whose first line is another header is left as it is: exit 1.
TEST(SweepRun, AFileOfAnotherLayoutIsRefused) {
  TempDirectory dir;
  const std::string old = "run,seed,round,grass,rabbits,foxes\n1,5,0,376,374,150\n";
  const std::string rows = dir.Write("old.csv", old);
  const std::string summary = dir.Write("summary.csv", old);
  const std::string fresh = dir.File("fresh.csv");
  EXPECT_EQ(Batch({"--rounds", "10", "--csv", rows}), 1);
  EXPECT_EQ(FileContents(rows), old);
  EXPECT_EQ(Batch({"--rounds", "10", "--csv", fresh, "--summary", summary}), 1);
  EXPECT_EQ(FileContents(summary), old);
  EXPECT_EQ(FileContents(fresh), "") << "nothing written when the summary is refused";
  // The rows' file as the summary's, and a row file with our header but cut short.
  const std::string swapped = dir.Write("swapped.csv", kSummaryHeader);
  EXPECT_EQ(Batch({"--rounds", "10", "--csv", swapped}), 1);
  const std::string cut = dir.Write("cut.csv", std::string(kCsvHeader).substr(0, 20));
  EXPECT_EQ(Batch({"--rounds", "10", "--csv", cut}), 1);
  // A file of rows written before is appended to.
  const std::string ours = dir.File("ours.csv");
  ASSERT_EQ(Batch({"--rounds", "10", "--csv", ours}), 0);
  ASSERT_EQ(Batch({"--rounds", "10", "--csv", ours}), 0);
  EXPECT_EQ(Table(ours).size(), 1u + 4);
  // The interactive program refuses it before taking the terminal.
  const CommandLine interactive = ParseCommandLine(std::vector<std::string_view>{"--csv", rows});
  EXPECT_EQ(RunInTerminal(1, interactive.experiment), 1);
  EXPECT_EQ(FileContents(rows), old);
}

TEST(SeedLines, OneLineForARangeOfMoreThanTenRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;  // run, seed
    const char* lines;
  };
  const Case cases[] = {
      {"three runs",
       {{1, 5}, {2, 6}, {3, 7}},
       "Lauf 1: --seed 5\nLauf 2: --seed 6\nLauf 3: --seed 7\n"},
      {"ten runs, a line each",
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}},
       "Lauf 1: --seed 1\nLauf 2: --seed 2\nLauf 3: --seed 3\nLauf 4: --seed 4\n"
       "Lauf 5: --seed 5\nLauf 6: --seed 6\nLauf 7: --seed 7\nLauf 8: --seed 8\n"
       "Lauf 9: --seed 9\nLauf 10: --seed 10\n"},
      {"a part of a sweep, its seeds wrapping",
       {{251, 18446744073709551614u},
        {252, 18446744073709551615u},
        {253, 0},
        {254, 1},
        {255, 2},
        {256, 3},
        {257, 4},
        {258, 5},
        {259, 6},
        {260, 7},
        {261, 8}},
       // Told as two ranges, each rising, the second from 0.
       "Läufe 251 bis 252: --seed 18446744073709551614 bis 18446744073709551615\n"
       "Läufe 253 bis 261: --seed 0 bis 8\n"},
      {"the largest seed alone before the wrap",
       {{1, 18446744073709551615u},
        {2, 0},
        {3, 1},
        {4, 2},
        {5, 3},
        {6, 4},
        {7, 5},
        {8, 6},
        {9, 7},
        {10, 8},
        {11, 9}},
       "Lauf 1: --seed 18446744073709551615\nLäufe 2 bis 11: --seed 0 bis 9\n"},
      {"a wrap in a few runs",
       {{1, 18446744073709551615u}, {2, 0}},
       "Lauf 1: --seed 18446744073709551615\nLauf 2: --seed 0\n"},
      {"clock seeds, apart",
       {{1, 100},
        {2, 900},
        {3, 901},
        {4, 902},
        {5, 903},
        {6, 904},
        {7, 905},
        {8, 906},
        {9, 907},
        {10, 908},
        {11, 5}},
       "Lauf 1: --seed 100\nLäufe 2 bis 10: --seed 900 bis 908\nLauf 11: --seed 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRecord session;
    for (const auto& [run, seed] : c.runs) NoteRunSeed(session, run, seed);
    EXPECT_EQ(SeedLines(session), c.lines);
  }
}

}  // namespace
}  // namespace grumbolt
