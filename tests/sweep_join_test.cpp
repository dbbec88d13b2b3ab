// SPDX-License-Identifier: MIT
// Joining a sweep's parts: parts of every N-th run, joined in run order, are the
// sweep run in one go; files that are not every run of one sweep once and whole
// are refused, nothing written.
#include "experiment/sweep_join.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_mode.h"
#include "support/batch_arguments.h"
#include "support/temp_directory.h"

namespace grumbolt {
namespace {

using testing::FileContents;
using testing::TempDirectory;
using testing::With;

int Batch(const std::vector<std::string>& arguments) {
  return testing::Batch(testing::With({"--seed", "11"}, arguments));
}

// The join with its standard output in the file out.
int JoinInto(const std::string& out, const std::vector<std::string>& files,
             const std::optional<std::string>& stats = std::nullopt) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  const int status = RunJoin(files, stats);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return status;
}

// Three field sizes and two fox counts, three runs each, with the foxes dying out
// in some runs and --stop ending them.
const std::vector<std::string> kSweep = {"--width",  "6,12,20", "--height", "5",       "--foxes",
                                         "1,6",      "--runs",  "3",        "--every", "37",
                                         "--rounds", "3000",    "--stop",   "foxes"};

// Part I of N holds every N-th run from run I; the parts joined in any order are the
// whole sweep, rows, summaries and the statistics of the joined rows, for parts that
// divide the runs and parts that do not, and more parts than runs.
TEST(SweepJoin, PartsOfEveryNthRunJoinIntoTheWholeSweep) {
  TempDirectory dir;
  const std::string wholeRows = dir.File("whole.csv");
  const std::string wholeSummary = dir.File("whole.summary");
  const std::string wholeStats = dir.File("whole.stats");
  ASSERT_EQ(
      Batch(With(kSweep, {"--csv", wholeRows, "--summary", wholeSummary, "--stats", wholeStats})),
      0);
  for (const int parts : {1, 4, 5, 18, 20}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    std::vector<std::string> rows, summaries;
    for (int i = parts; i >= 1; --i) {
      const std::string name = "part" + std::to_string(parts) + "." + std::to_string(i);
      rows.push_back(dir.File(name + ".csv"));
      summaries.push_back(dir.File(name + ".summary"));
      const std::string part = std::to_string(i) + "/" + std::to_string(parts);
      ASSERT_EQ(Batch(With(kSweep, {"--part", part, "--jobs", "2", "--csv", rows.back(),
                                    "--summary", summaries.back()})),
                0);
      if (parts == 4 && i == 2) {
        // Part 2 of 4: runs 2, 6, 10, ... each in its place.
        std::istringstream lines(FileContents(rows.back()));
        std::string line;
        std::getline(lines, line);
        std::uint64_t last = 0;
        while (std::getline(lines, line)) {
          const std::uint64_t run = std::stoull(line.substr(0, line.find(',')));
          ASSERT_EQ(run % 4, 2u) << line;
          ASSERT_GE(run, last);
          last = run;
        }
        EXPECT_EQ(last, 18u);
      }
    }
    const std::string joined = dir.File("joined");
    ASSERT_EQ(JoinInto(joined, rows), 0);
    EXPECT_TRUE(FileContents(joined) == FileContents(wholeRows)) << "the joined rows differ";
    ASSERT_EQ(JoinInto(joined, summaries), 0);
    EXPECT_EQ(FileContents(joined), FileContents(wholeSummary));
    const std::string stats = dir.File("joined" + std::to_string(parts) + ".stats");
    ASSERT_EQ(JoinInto(joined, rows, stats), 0);
    EXPECT_TRUE(FileContents(joined) == FileContents(wholeRows))
        << "the rows joined with statistics differ";
    EXPECT_EQ(FileContents(stats), FileContents(wholeStats));
  }
  // The statistics need the rows: summaries are refused, and nothing goes out.
  const std::string joined = dir.File("refused");
  const std::string stats = dir.File("refused.stats");
  EXPECT_EQ(JoinInto(joined, {wholeSummary}, stats), 1);
  EXPECT_EQ(FileContents(joined), "");
  EXPECT_FALSE(std::filesystem::exists(stats));
}

// Files that are not every run of one sweep once and whole: exit 1, nothing on
// standard output. Each case starts from the four parts of the sweep.
TEST(SweepJoin, RefusesWhatIsNotEveryRunOnceAndWhole) {
  TempDirectory dir;
  std::vector<std::string> rows, summaries;
  for (int i = 1; i <= 4; ++i) {
    rows.push_back(dir.File("part" + std::to_string(i) + ".csv"));
    summaries.push_back(dir.File("part" + std::to_string(i) + ".summary"));
    ASSERT_EQ(Batch(With(kSweep, {"--part", std::to_string(i) + "/4", "--csv", rows.back(),
                                  "--summary", summaries.back()})),
              0);
  }
  // Another sweep's part 4 (other rounds), and a part cut short as a task killed at
  // its time limit leaves it: whole rows, its last run unfinished.
  const std::string other = dir.File("other.csv");
  std::vector<std::string> otherSweep = kSweep;
  otherSweep[11] = "2999";
  ASSERT_EQ(Batch(With(otherSweep, {"--part", "4/4", "--csv", other})), 0);
  const std::string rowsOf3 = FileContents(rows[2]);
  std::size_t cutAt = rowsOf3.size() - 1;
  for (int line = 0; line < 3; ++line) cutAt = rowsOf3.rfind('\n', cutAt - 1);
  const std::string cut = dir.Write("cut.csv", rowsOf3.substr(0, cutAt + 1));
  std::filesystem::copy_file(rows[2] + ".sweep", cut + ".sweep");
  const std::string summariesOf3 = FileContents(summaries[2]);
  const std::string cutSummary = dir.Write(
      "cut.summary", summariesOf3.substr(0, summariesOf3.rfind('\n', summariesOf3.size() - 2) + 1));
  std::filesystem::copy_file(summaries[2] + ".sweep", cutSummary + ".sweep");
  const std::string bare = dir.Write("bare.csv", rowsOf3);
  struct Case {
    const char* name;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"a part missing", {rows[0], rows[1], rows[3]}},
      {"a part twice", {rows[0], rows[1], rows[2], rows[3], rows[1]}},
      {"rows and summaries", {rows[0], rows[1], rows[2], summaries[3]}},
      {"a part of another sweep", {rows[0], rows[1], rows[2], other}},
      {"rows cut short", {rows[0], rows[1], cut, rows[3]}},
      {"a summary cut short", {summaries[0], summaries[1], cutSummary, summaries[3]}},
      {"a file without its record", {rows[0], rows[1], bare, rows[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string joined = dir.File("joined");
    EXPECT_EQ(JoinInto(joined, c.files), 1);
    EXPECT_EQ(FileContents(joined), "");
  }
  const std::string joined = dir.File("joined");
  EXPECT_EQ(JoinInto(joined, {rows[3], rows[1], rows[2], rows[0]}), 0) << "the whole, in any order";
}

}  // namespace
}  // namespace grumbolt
