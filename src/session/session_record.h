// SPDX-License-Identifier: MIT
// What a session keeps for the user beyond the screen: the seed of every run, told
// when the program ends, and the CSV file of the populations written as runs go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meadow/meadow_record.h"
#include "meadow/setting_limits.h"
#include "session/csv_file.h"
#include "session/csv_row.h"
#include "session/row_schedule.h"

namespace grumbolt {

// Where the rows of a run go instead of the CSV file: a batch's runs computed
// apart from the file hand their rows over this way.
class RowSink {
 public:
  virtual void Add(const CsvRow& row) = 0;

 protected:
  ~RowSink() = default;
};

// Runs numbered step apart whose seeds are step apart too (step 1: one after another).
struct SeedRange {
  std::uint64_t firstRun = 0;
  std::uint64_t firstSeed = 0;
  std::uint64_t count = 0;
  std::uint64_t step = 1;
};

struct SessionRecord {
  // The seed of each run, in the order of the runs, consecutive ones as one range.
  std::vector<SeedRange> seeds;
  std::optional<CsvFile> csv;
  // When set, the rows go here rather than to csv.
  RowSink* sink = nullptr;
  // The current run's settings as placed, named in each of its rows.
  FieldSettings runStart;
  // The round of the current run's last row (-1 before its first).
  std::int64_t lastRowRound = -1;
  // --every: the rounds between rows; none: one round per cell of each run's field.
  std::optional<std::int64_t> every;
  // The rounds between rows in the current run.
  std::int64_t rowEvery = 0;
  // Set by EndSession: the CSV's reader went away.
  bool readerGone = false;
};

// The session's record with the CSV file at csvPath opened, when one is given ("-":
// standard output), and every as its rows' spacing. False, the reason said on
// standard error, when it cannot be.
bool OpenSession(SessionRecord& session, const std::optional<std::string>& csvPath,
                 std::optional<std::int64_t> every);
// The exit status after OpenSession failed: 1, or 128 + n when an ending signal cut
// the opening short (said nothing then).
int StatusOfFailedOpen();

// After a run's placement: the row of round 0 written out at once (so a file that
// cannot be written is known before the run starts), and the next row made due.
// Does nothing without export or a sink.
void StartRowsOfRun(const MeadowRecord& m, RowSchedule& rows);

// The row of the round just done, and the next one made due. Out of line and cold:
// the run loop calls it only when the round count reaches rows.nextRowRound.
[[gnu::cold, gnu::noinline]] void WriteDueRow(const MeadowRecord& m, RowSchedule& rows);

// The row the meadow's counters give for the current round, with the settings of
// the session's current run.
CsvRow RowOf(const MeadowRecord& m, const SessionRecord* session);

// Adds run `run`'s seed (and those of the count - 1 runs step apart after it, with
// the seeds step apart after it), joining the range before when both follow on.
void NoteRunSeed(SessionRecord& session, std::uint64_t run, std::uint64_t seed,
                 std::uint64_t count = 1, std::uint64_t step = 1);
// "Lauf k: --seed S", one line per run; more than ten runs give one line for each
// range of runs and seeds that follow on ("Läufe 1 bis 1000: --seed 5 bis 1004"), or
// that lie a step apart, as a part's do ("Läufe 2 bis 998, jeder 4.: --seed 6 bis 1002").
std::string SeedLines(const SessionRecord& session);

// A batch run's last round: its row, unless the round has one already.
void WriteLastRow(const MeadowRecord& m, RowSchedule& rows);

// The way out of every session: the CSV file finished, then the seed lines on
// standard error. Returns the exit status: status, or 1 when the file failed now
// (a reader gone away is not told: readerGone says it).
int EndSession(SessionRecord& session, int status);

}  // namespace grumbolt
