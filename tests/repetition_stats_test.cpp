// SPDX-License-Identifier: MIT
// Statistics across repetitions: each combination's rounds with the runs that
// reached them and each species' mean, standard deviation, least and most,
// checked against a computation from the rows; the same bytes for any number of
// jobs and from the rows file read back; exact sums whatever the order.
#include "experiment/repetition_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (line.ends_with(',')) fields.emplace_back();
  return fields;
}

// Two sizes, two fox counts, five runs each; the foxes die out in some, which then
// stop early, so that later rounds are reached by fewer runs.
const std::vector<std::string> kSweep = {"--width",  "6,12",   "--height", "5",       "--foxes",
                                         "1,6",      "--runs", "5",        "--every", "37",
                                         "--rounds", "3000",   "--stop",   "foxes"};

// The statistics worked out from the rows file in floating point, one line's
// numbers per (combination, round): runs, then mean, sd, min, max per species.
struct Figures {
  std::vector<double> values[3];
};

TEST(RepetitionStats, AgreeWithTheRows) {
  TempDirectory dir;
  const std::string rows = dir.File("rows.csv");
  const std::string stats = dir.File("stats.csv");
  const CommandLine command = testing::ParseBatch(With(kSweep, {"--csv", rows, "--stats", stats}));
  ASSERT_EQ(RunBatch(3, command.experiment), 0);

  std::map<std::pair<std::uint64_t, std::int64_t>, Figures> fromRows;
  std::map<std::uint64_t, std::vector<std::string>> settings;
  const std::vector<std::string> rowLines = Lines(FileContents(rows));
  for (std::size_t i = 1; i < rowLines.size(); ++i) {
    const std::vector<std::string> f = Fields(rowLines[i]);
    const std::uint64_t run = std::stoull(f[0]);
    const std::uint64_t combination = (run - 1) / 5 + 1;
    settings[combination] = {f[2], f[3], f[4], f[5], f[6]};
    Figures& figures = fromRows[{combination, std::stoll(f[7])}];
    for (int k = 0; k < 3; ++k) figures.values[k].push_back(std::stod(f[8 + k]));
  }
  const std::vector<std::string> statLines = Lines(FileContents(stats));
  ASSERT_EQ(statLines.front() + "\n", kStatsHeader);
  ASSERT_EQ(statLines.size(), fromRows.size() + 1);
  bool fewerRuns = false;
  auto expected = fromRows.begin();
  for (std::size_t i = 1; i < statLines.size(); ++i, ++expected) {
    SCOPED_TRACE(statLines[i]);
    const std::vector<std::string> f = Fields(statLines[i]);
    ASSERT_EQ(f.size(), 20u);
    const auto [combination, round] = expected->first;
    EXPECT_EQ(std::stoull(f[0]), combination);
    EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.begin() + 6), settings[combination]);
    EXPECT_EQ(std::stoll(f[6]), round);
    const std::size_t n = expected->second.values[0].size();
    EXPECT_EQ(std::stoull(f[7]), n);
    fewerRuns = fewerRuns || n < 5;
    for (int k = 0; k < 3; ++k) {
      const std::vector<double>& v = expected->second.values[k];
      double sum = 0;
      for (const double x : v) sum += x;
      const double mean = sum / static_cast<double>(n);
      double squares = 0;
      for (const double x : v) squares += (x - mean) * (x - mean);
      EXPECT_NEAR(std::stod(f[8 + 4 * k]), mean, 0.0005 + 1e-9) << "species " << k;
      if (n > 1) {
        const double sd = std::sqrt(squares / static_cast<double>(n - 1));
        EXPECT_NEAR(std::stod(f[9 + 4 * k]), sd, 0.0005 + 1e-9) << "species " << k;
      } else {
        EXPECT_EQ(f[9 + 4 * k], "") << "species " << k;
      }
      EXPECT_EQ(std::stod(f[10 + 4 * k]), *std::min_element(v.begin(), v.end()));
      EXPECT_EQ(std::stod(f[11 + 4 * k]), *std::max_element(v.begin(), v.end()));
      // Three decimals always.
      EXPECT_EQ(f[8 + 4 * k].size() - f[8 + 4 * k].find('.'), 4u);
    }
  }
  EXPECT_TRUE(fewerRuns) << "no round reached by fewer runs: the sweep does not test it";
}

// The same bytes for any number of jobs, without rows written, and from the rows
// file read back (as the parts of a sweep joined would give it).
TEST(RepetitionStats, TheSameBytesForAnyJobsAndFromTheRowsFile) {
  TempDirectory dir;
  const std::string rows = dir.File("rows.csv");
  const std::string first = dir.File("stats.first");
  const CommandLine command =
      testing::ParseBatch(With(kSweep, {"--csv", rows, "--stats", first, "--jobs", "1"}));
  ASSERT_EQ(RunBatch(8, command.experiment), 0);
  const std::string expected = FileContents(first);
  for (const char* jobs : {"2", "3", "8"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const std::string stats = dir.File(std::string("stats.") + jobs);
    ASSERT_EQ(
        RunBatch(8,
                 testing::ParseBatch(With(kSweep, {"--stats", stats, "--jobs", jobs})).experiment),
        0);
    EXPECT_EQ(FileContents(stats), expected);
  }
  const std::string text = FileContents(rows);
  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  std::string fromFile;
  ASSERT_TRUE(StatsOfRowLines(command.experiment, views, fromFile));
  EXPECT_EQ(fromFile, expected);
  // A line that is no row is refused, the output left alone.
  std::vector<std::string_view> broken = views;
  broken.push_back("1,2,3");
  std::string untouched = "x";
  EXPECT_FALSE(StatsOfRowLines(command.experiment, broken, untouched));
  EXPECT_EQ(untouched, "x");
}

// The sums are exact: the standard deviation and the mean rounded half up in
// thousandths, the same whatever order the counts came in.
TEST(RepetitionStats, ExactRoundedFigures) {
  struct Case {
    std::vector<std::uint16_t> counts;
    std::uint64_t mean, sd;
  };
  const Case cases[] = {
      {{1, 2}, 1500, 707},                     // sd √0.5 = 0.70710…
      {{0, 0, 0, 1}, 250, 500},                // sd √(0.25) exactly
      {{5, 5, 5}, 5000, 0},                    // no spread
      {{1, 2, 3, 4}, 2500, 1291},              // √(5/3) = 1.29099…
      {{0, 1975}, 987500, 1396536},            // 1975/√2 = 1396.5359…
      {{2, 4, 4, 4, 5, 5, 7, 9}, 5000, 2138},  // √(32/7) = 2.13808…
      {{1, 1, 2}, 1333, 577},                  // 4/3 = 1.3333…, √(1/3) = 0.57735…
  };
  for (const Case& c : cases) {
    CountMoments forward, backward;
    for (const std::uint16_t x : c.counts) forward.Add(x);
    for (auto x = c.counts.rbegin(); x != c.counts.rend(); ++x) backward.Add(*x);
    EXPECT_EQ(MeanThousandths(forward), c.mean);
    EXPECT_EQ(DeviationThousandths(forward), c.sd);
    EXPECT_EQ(DeviationThousandths(backward), c.sd);
  }
}

}  // namespace
}  // namespace grumbolt
