// SPDX-License-Identifier: MIT
// The batch mode against an interactive session, the seed lines, the CSV file's
// writing and failures, and the progress line's text.
#include "experiment/batch_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/terminal_entry.h"
#include "base/fatal_error.h"
#include "control/run_loop.h"
#include "experiment/batch_mode.h"
#include "experiment/batch_progress.h"
#include "session/session_record.h"
#include "support/temp_directory.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::TempDirectory;
using testing::TestProgram;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of a CSV file by run number (the first column), header left out.
std::map<std::string, std::vector<std::string>> RowsByRun(const std::string& path) {
  std::map<std::string, std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(path);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    rows[lines[i].substr(0, lines[i].find(','))].push_back(lines[i]);
  }
  return rows;
}

// The n-th field of a CSV line, from 0.
std::string Field(const std::string& line, int n) {
  std::istringstream in(line);
  std::string field;
  for (int k = 0; k <= n; ++k) std::getline(in, field, ',');
  return field;
}

// The seeds of the session's runs, one by one.
std::vector<std::uint64_t> RunSeeds(const SessionRecord& session) {
  std::vector<std::uint64_t> seeds;
  for (const SeedRange& range : session.seeds) {
    for (std::uint64_t k = 0; k < range.count; ++k) seeds.push_back(range.firstSeed + k);
  }
  return seeds;
}

const std::string kHeaderLine(kCsvHeader, std::strlen(kCsvHeader) - 1);

ExperimentOptions Options(const std::vector<std::string_view>& arguments) {
  const CommandLine command = ParseCommandLine(arguments);
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  return command.experiment;
}

// A key typed into the session once run `run` has done `round` rounds.
struct TimedKeys {
  std::uint64_t run;
  std::int64_t round;
  std::string keys;
};

// An interactive session on the headless console with --csv: the dialog's keys,
// then keys at given rounds; it ends with Esc.
void RunInteractive(const std::string& csvPath, std::uint64_t seed,
                    std::optional<std::int64_t> every, const std::string& dialogKeys,
                    const std::vector<TimedKeys>& timed) {
  TestProgram t;
  Program& p = t.program;
  SessionRecord session;
  session.csv.emplace(csvPath);
  session.every = every;
  p.session = &session;
  p.random.fixedSeed = seed;
  t.port.AddKeys(dialogKeys);
  std::size_t next = 0;
  t.port.SetPollObserver([&] {
    if (next < timed.size() && p.random.runsSeeded == timed[next].run &&
        p.roundCount == timed[next].round) {
      t.port.AddKeys(timed[next++].keys);
    }
  });
  RunLoop(p);
  ASSERT_EQ(next, timed.size()) << "the session ended before all its keys";
  EXPECT_EQ(session.csv->Finish(), "");
}

struct SessionCase {
  const char* name;
  std::string dialogKeys;  // of the first run
  std::vector<TimedKeys> timed;
  std::vector<std::string_view> batchArguments;  // --seed, --csv and --rounds added
  std::optional<std::int64_t> every;
  std::vector<std::size_t> rowsPerRun;  // of the interactive file
};

// For the same seed and settings, the interactive file holds, run by run, the first
// rows of the batch output: whatever the delay, the panel, the pause menu or a run
// cut short by "r".
TEST(BatchRun, RowsAreThoseOfAnInteractiveSession) {
  const std::string sevenEnters(7, '\r');
  const SessionCase cases[] = {
      {"defaults at delay 0, a row per cell", sevenEnters, {{1, 4600, "\x1b"}}, {}, {}, {4}},
      {"full width, no panel, delay 3, the pause menu in between",
       "3\r80\r\r\r\r\r\r",
       {{1, 700, "x"}, {1, 1234, "\x1b"}},
       {"--width", "80"},
       100,
       {13}},
      {"two runs, the first cut short by r",
       "\r20\r10\r50\r\r\r\r",
       {{1, 333, "r\r20\r10\r50\r\r\r\r"}, {2, 1000, "\x1b"}},
       {"--width", "20", "--height", "10", "--grass", "50", "--runs", "2"},
       10,
       {34, 101}},
      {"r at Go! leaves the row of round 0",
       sevenEnters.substr(0, 6) + "r" + sevenEnters,
       {{2, 10, "\x1b"}},
       {"--runs", "2"},
       5,
       {1, 3}},
  };
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    const std::string interactive = dir.File("interactive.csv");
    const std::string batch = dir.File("batch.csv");
    RunInteractive(interactive, 4242, c.every, c.dialogKeys, c.timed);

    std::vector<std::string_view> arguments = {"--batch", "--rounds", "5000", "--csv", batch};
    arguments.insert(arguments.end(), c.batchArguments.begin(), c.batchArguments.end());
    const std::string every = c.every ? std::to_string(*c.every) : "";
    if (c.every) arguments.insert(arguments.end(), {"--every", every});
    EXPECT_EQ(RunBatch(4242, Options(arguments)), 0);

    const auto interactiveRows = RowsByRun(interactive);
    const auto batchRows = RowsByRun(batch);
    EXPECT_EQ(Lines(interactive).front(), kHeaderLine);
    EXPECT_EQ(Lines(batch).front(), kHeaderLine);
    ASSERT_EQ(interactiveRows.size(), c.rowsPerRun.size());
    for (std::size_t run = 1; run <= c.rowsPerRun.size(); ++run) {
      const std::string key = std::to_string(run);
      SCOPED_TRACE("run " + key);
      const std::vector<std::string>& rows = interactiveRows.at(key);
      const std::vector<std::string>& all = batchRows.at(key);
      ASSERT_EQ(rows.size(), c.rowsPerRun[run - 1]);
      ASSERT_LE(rows.size(), all.size());
      EXPECT_EQ(rows, std::vector<std::string>(all.begin(), all.begin() + rows.size()));
      EXPECT_EQ(Field(rows.front(), 0), key);
      EXPECT_EQ(Field(rows.front(), 1), std::to_string(4241 + run));
      EXPECT_EQ(Field(rows.front(), 7), "0") << "the round";
      // Every row names the settings its run started from: the counts of round 0.
      for (const std::string& row : rows) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Field(row, 4 + k), Field(rows.front(), 8 + k));
      }
    }
  }
}

// Rounds and rows of a batch: rows at round 0 and every K rounds, and one at the
// last round, run after run, seeded one after the other.
TEST(BatchRun, RowsOfEveryRunUpToItsLastRound) {
  TempDirectory dir;
  const std::string path = dir.File("batch.csv");
  EXPECT_EQ(RunBatch(7, Options({"--batch", "--width", "5", "--height", "4", "--rounds", "45",
                                 "--every", "10", "--runs", "3", "--csv", path})),
            0);
  const std::vector<std::string> lines = Lines(path);
  constexpr int kRounds[] = {0, 10, 20, 30, 40, 45};
  constexpr std::size_t kRows = std::size(kRounds);
  ASSERT_EQ(lines.size(), 1u + 3 * kRows);
  for (std::size_t run = 0; run < 3; ++run) {
    for (std::size_t row = 0; row < kRows; ++row) {
      const std::string& line = lines[1 + run * kRows + row];
      // 5 x 4 cells: 6 grass, 4 rabbits and 2 foxes placed.
      const std::string expected = std::to_string(run + 1) + "," + std::to_string(7 + run) +
                                   ",5,4,6,4,2," + std::to_string(kRounds[row]) + ",";
      EXPECT_EQ(line.substr(0, expected.size()), expected);
    }
    EXPECT_EQ(lines[1 + run * kRows].substr(lines[1 + run * kRows].rfind(",0,") + 3), "6,4,2");
  }
}

// The seed of each run, in order, as the program ends: a clock seed that can be
// given back with --seed, and a fixed seed counting up from run to run.
TEST(SeedLines, TellEveryRunsSeed) {
  const std::string twoRuns = std::string(6, '\r') + "r" + std::string(6, '\r');
  TestProgram clocked;
  SessionRecord session;
  clocked.program.session = &session;
  clocked.port.AddKeys(twoRuns.substr(0, 6));
  clocked.port.AddKeys(twoRuns.substr(6) + "\x1b", 1500);  // later: another clock seed
  RunLoop(clocked.program);
  const std::vector<std::uint64_t> seeds = RunSeeds(session);
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_EQ(SeedLines(session), "Lauf 1: --seed " + std::to_string(seeds[0]) + "\nLauf 2: --seed " +
                                    std::to_string(seeds[1]) + "\n");

  TestProgram again;
  SessionRecord againSession;
  again.program.session = &againSession;
  again.program.random.fixedSeed = seeds[1];
  again.port.AddKeys(std::string(6, '\r') + "\x1b");
  RunLoop(again.program);
  EXPECT_EQ(again.program.grid.cells, clocked.program.grid.cells);

  TestProgram fixed;
  SessionRecord fixedSession;
  fixed.program.session = &fixedSession;
  fixed.program.random.fixedSeed = 18446744073709551614u;
  fixed.port.AddKeys("rr\x1b");
  RunLoop(fixed.program);
  EXPECT_EQ(SeedLines(fixedSession),
            "Lauf 1: --seed 18446744073709551614\nLauf 2: --seed 18446744073709551615\n"
            "Lauf 3: --seed 0\n");
}

// A file that exists is appended to, its header not repeated; a new or empty one
// gets the header first.
TEST(CsvFile, AppendsAndNeverTruncates) {
  TempDirectory dir;
  const std::string path = dir.File("rows.csv");
  for (const int round : {0, 5}) {
    CsvFile file(path);
    file.Add({1, 99, {3, 2, 1, 1, 0}, round, 3, 2, 1});
    EXPECT_EQ(file.Finish(), "");
  }
  EXPECT_EQ(Lines(path), (std::vector<std::string>{kHeaderLine, "1,99,3,2,1,1,0,0,3,2,1",
                                                   "1,99,3,2,1,1,0,5,3,2,1"}));
  const std::string empty = dir.Write("empty.csv", "");
  CsvFile file(empty);
  file.Add({2, 18446744073709551615u, {80, 24, 1919, 0, 1}, 1000000000000000, 65535, 0, 7});
  EXPECT_EQ(file.Finish(), "");
  EXPECT_EQ(Lines(empty), (std::vector<std::string>{kHeaderLine,
                                                    "2,18446744073709551615,80,24,1919,0,1,"
                                                    "1000000000000000,65535,0,7"}));
}

std::string ExpectedFailure(const std::string& path, const char* what, int error) {
  return "die CSV-Datei \"" + path + "\" " + what + ": " + std::strerror(error);
}

// A file that cannot be created or written: a sentence with the system's reason,
// and status 1 from the batch and the interactive program alike.
TEST(CsvFile, FailuresSayTheSystemsReason) {
  TempDirectory dir;
  const std::string missing = dir.File("no-such-directory/rows.csv");
  try {
    CsvFile file(missing);
    FAIL() << "opened " << missing;
  } catch (const FatalError& error) {
    EXPECT_EQ(error.what(), ExpectedFailure(missing, "lässt sich nicht öffnen", ENOENT));
  }
  {
    CsvFile full("/dev/full");
    full.Add({1, 1, {}, 0, 1, 1, 1});
    try {
      full.Flush();
      FAIL() << "wrote to /dev/full";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.what(), ExpectedFailure("/dev/full", "lässt sich nicht schreiben", ENOSPC));
    }
    EXPECT_EQ(full.Finish(), "");  // already told
  }
  {
    // A failure at the last write is told by Finish.
    CsvFile full("/dev/full");
    EXPECT_EQ(full.Finish(), ExpectedFailure("/dev/full", "lässt sich nicht schreiben", ENOSPC));
  }
  for (const std::string& path : {missing, std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RunBatch(1, Options({"--batch", "--rounds", "10", "--csv", path})), 1);
    // Refused before the terminal is looked at: no terminal is needed to see it.
    if (path == missing) {
      EXPECT_EQ(RunInTerminal(1, Options({"--csv", path})), 1);
    }
  }
}

TEST(BatchProgress, LineText) {
  struct Case {
    std::uint64_t runsDone, runs;
    double fraction, rate, left;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 0, 0, std::nan(""), "0 von 1 Läufen fertig:   0 %, 0.0 Mio. Runden/s"},
      {2, 5, 0.4321, 41.26e6, 61.2,
       "2 von 5 Läufen fertig:  43 %, 41.3 Mio. Runden/s, noch 0:01:02"},
      {5, 5, 1, 3e6, 0, "5 von 5 Läufen fertig: 100 %, 3.0 Mio. Runden/s, noch 0:00:00"},
      {9, 1000, 0.5, 1e6, 7 * 3600 + 5,
       "9 von 1000 Läufen fertig:  50 %, 1.0 Mio. Runden/s, noch 7:00:05"},
      // 10^21 rounds left at 10^8 a second: more than any count of seconds the line tells.
      {0, 1000000, 0, 1e8, 1e13,
       "0 von 1000000 Läufen fertig:   0 %, 100.0 Mio. Runden/s, noch 99999:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(c.runsDone, c.runs, c.fraction, c.rate, c.left), c.text);
  }
}

// The line is cut by characters, never inside one, so that it fits a narrow
// terminal without wrapping.
TEST(BatchProgress, CutToTheColumns) {
  struct Case {
    std::string_view text;
    std::size_t columns;
    std::string_view cut;
  };
  const Case cases[] = {
      {"0 von 1 Läufen", 39, "0 von 1 Läufen"},
      {"0 von 1 Läufen", 9, "0 von 1 L"},
      {"0 von 1 Läufen", 10, "0 von 1 Lä"},
      {"0 von 1 Läufen", 11, "0 von 1 Läu"},
      {"Läufe", 0, ""},
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutToColumns(c.text, c.columns), c.cut) << c.text << " in " << c.columns;
  }
}

}  // namespace
}  // namespace grumbolt
