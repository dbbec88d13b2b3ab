// SPDX-License-Identifier: MIT
// Resuming a sweep: files cut anywhere, as a kill leaves them, end byte for byte as
// the sweep run in one go; files of another sweep or part are refused, unchanged.
#include "experiment/sweep_resume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_mode.h"
#include "support/batch_arguments.h"
#include "support/temp_directory.h"

namespace grumbolt {
namespace {

using testing::Batch;
using testing::FileContents;
using testing::TempDirectory;
using testing::With;

const std::vector<std::string> kSweep = {"--seed",   "3",      "--width", "6,14",    "--height",
                                         "5",        "--runs", "4",       "--every", "53",
                                         "--rounds", "20000",  "--stop",  "foxes"};

// Each file cut at a share of its length (0: empty; a share past 1: a few bytes
// into the header), the rows and the summary apart, then resumed with and without
// jobs: both files as the sweep in one go, the record's seed taken when none is given.
TEST(SweepResume, FilesCutAnywhereEndAsTheSweepInOneGo) {
  TempDirectory dir;
  const std::string wholeRows = dir.File("whole.csv");
  const std::string wholeSummary = dir.File("whole.summary");
  ASSERT_EQ(Batch(With(kSweep, {"--csv", wholeRows, "--summary", wholeSummary})), 0);
  const std::string rows = FileContents(wholeRows);
  const std::string summary = FileContents(wholeSummary);
  struct Case {
    double rowsShare, summaryShare;
    const char* jobs;
    bool seedGiven;
  };
  const Case cases[] = {
      {0, 0, "1", true},         {2, 0, "3", true},       {0.13, 0.6, "1", true},
      {0.5, 0.1, "4", false},    {0.77, 0.77, "2", true}, {0.999, 0.3, "1", false},
      {1, 0.5, "3", true},       {0.6, 1, "1", true},     {1, 1, "4", true},
      {0.3333, 0.95, "1", true}, {0.05, 2, "2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rowsShare) + " of the rows, " + std::to_string(c.summaryShare) +
                 " of the summary, --jobs " + c.jobs);
    const std::string csv = dir.File("rows.csv");
    const std::string sums = dir.File("summary.csv");
    std::filesystem::remove(csv);
    std::filesystem::remove(sums);
    ASSERT_EQ(Batch(With(kSweep, {"--csv", csv, "--summary", sums})), 0);
    auto cutTo = [](const std::string& path, std::size_t size, double share) {
      const auto length = share > 1 ? std::size_t{7} : static_cast<std::size_t>(share * size);
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
    };
    cutTo(csv, rows.size(), c.rowsShare);
    cutTo(sums, summary.size(), c.summaryShare);
    std::vector<std::string> again =
        With(kSweep, {"--jobs", c.jobs, "--csv", csv, "--summary", sums, "--resume"});
    if (!c.seedGiven) again.erase(again.begin(), again.begin() + 2);
    ASSERT_EQ(Batch(again), 0);
    EXPECT_TRUE(FileContents(csv) == rows) << "the rows differ";
    EXPECT_EQ(FileContents(sums), summary);
  }
}

// A part resumed alone: its own runs, every fourth one.
TEST(SweepResume, APartGoesOnWithItsOwnRuns) {
  TempDirectory dir;
  const std::string whole = dir.File("whole.csv");
  ASSERT_EQ(Batch(With(kSweep, {"--part", "2/4", "--csv", whole})), 0);
  const std::string rows = FileContents(whole);
  const std::string csv = dir.File("rows.csv");
  ASSERT_EQ(Batch(With(kSweep, {"--part", "2/4", "--csv", csv})), 0);
  ASSERT_EQ(::truncate(csv.c_str(), static_cast<off_t>(rows.size() / 2)), 0);
  ASSERT_EQ(Batch(With(kSweep, {"--part", "2/4", "--csv", csv, "--resume"})), 0);
  EXPECT_TRUE(FileContents(csv) == rows);
}

// Files that --resume cannot take: exit 1, both files as they were.
TEST(SweepResume, FilesOfAnotherSweepOrPartAreRefusedUnchanged) {
  TempDirectory dir;
  const std::string csv = dir.File("rows.csv");
  const std::string sums = dir.File("summary.csv");
  ASSERT_EQ(Batch(With(kSweep, {"--part", "1/2", "--csv", csv, "--summary", sums})), 0);
  ASSERT_EQ(::truncate(csv.c_str(), 4000), 0);
  const std::string rows = FileContents(csv);
  const std::string summary = FileContents(sums);
  std::vector<std::string> otherRounds = kSweep;
  otherRounds[11] = "20001";
  std::vector<std::string> otherSeed = kSweep;
  otherSeed[1] = "4";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"another part", With(kSweep, {"--part", "2/2"})},
      {"the whole sweep", kSweep},
      {"other rounds", With(otherRounds, {"--part", "1/2"})},
      {"another seed", With(otherSeed, {"--part", "1/2"})},
      {"another --every", With(kSweep, {"--part", "1/2", "--every", "54"})},
      {"without --stop",
       With(std::vector<std::string>(kSweep.begin(), kSweep.end() - 2), {"--part", "1/2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Batch(With(c.arguments, {"--csv", csv, "--summary", sums, "--resume"})), 1);
    EXPECT_EQ(FileContents(csv), rows);
    EXPECT_EQ(FileContents(sums), summary);
  }
  // Without its record, or with lines of no run of the sweep, a file cannot tell.
  std::filesystem::rename(csv + ".sweep", dir.File("kept"));
  EXPECT_EQ(Batch(With(kSweep, {"--part", "1/2", "--csv", csv, "--summary", sums, "--resume"})), 1);
  std::filesystem::rename(dir.File("kept"), csv + ".sweep");
  std::string changed = rows;
  changed[changed.find('\n') + 3] = '9';  // the seed of run 1
  { std::ofstream(csv, std::ios::binary | std::ios::trunc) << changed; }
  EXPECT_EQ(Batch(With(kSweep, {"--part", "1/2", "--csv", csv, "--summary", sums, "--resume"})), 1);
  EXPECT_EQ(FileContents(csv), changed);
  EXPECT_EQ(FileContents(sums), summary);
}

}  // namespace
}  // namespace grumbolt
