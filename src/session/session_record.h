// SPDX-License-Identifier: MIT
// What a session keeps for the user beyond the screen: the seed of every run, told
// when the program ends, and the CSV file of the populations written as runs go.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "meadow/meadow_record.h"
#include "meadow/setting_limits.h"
#include "session/row_schedule.h"

namespace grumbolt {

inline constexpr char kCsvHeader[] =
    "run,seed,width,height,start_grass,start_rabbits,start_foxes,round,grass,rabbits,foxes\n";

// The counts after round `round` of run `run` (numbered from 1 in the session or
// the sweep), with the settings the run started from.
struct CsvRow {
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  FieldSettings start;
  std::int64_t round = 0;
  std::uint16_t grass = 0;
  std::uint16_t rabbits = 0;
  std::uint16_t foxes = 0;
};

// A CSV file, appended to and never truncated, written with write() from a buffer
// that only ever holds whole rows. On a file, each write takes an advisory record
// lock around the check for the header and the rows, so several programs starting on one
// new file write one header; a write that fails (a full disk, a file size limit) is
// taken back, so the file always ends with a whole row. On a pipe every write is
// whole rows of at most PIPE_BUF bytes. Failures throw FatalError with a sentence that
// names the file and the system's reason; a reader that went away, CsvReaderGone.
class CsvFile {
 public:
  // Opens path for appending, creating it when missing; "-" is standard output.
  // The header (its line end included) goes first unless the file already holds
  // something; a file that begins with another first line is refused, nothing
  // written to it, since rows of two layouts in one file would mislead. SIGXFSZ and
  // SIGPIPE are ignored while it lives, so that their writes fail instead.
  explicit CsvFile(const std::string& path, std::string_view header = kCsvHeader);
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  // Buffers the row, and writes the buffer out when it is large or has waited a
  // second, so that a file being watched keeps up with a slow run.
  void Add(const CsvRow& row);
  // The same for a line already formatted, its end included.
  void AddLine(std::string_view line);
  // Writes what is buffered. After an ending signal a pipe's reader gets the rows
  // it takes within the signal's grace; the rest is given up.
  void Flush();
  // Writes what is buffered and closes the file: the failure's sentence, or "".
  // Never throws, for the ways out; a failure already thrown is not told again.
  std::string Finish();
  // Whether a write found the reading end of the pipe closed.
  bool ReaderGone() const { return readerGone_; }

 private:
  void WriteToFile();
  void WriteToStream();
  [[noreturn]] void Fail(const char* what, int error);
  void FlushWhenDue();
  // Refuses a file whose first line is not the header.
  void CheckFirstLine();

  int fd_ = -1;
  bool ownsFd_ = false;
  bool regular_ = false;
  bool headerPending_ = true;
  bool failed_ = false;
  bool readerGone_ = false;
  bool givenUp_ = false;
  static constexpr int kIgnoredWhileOpen[] = {SIGXFSZ, SIGPIPE};
  bool ignored_[std::size(kIgnoredWhileOpen)]{};
  struct sigaction previousActions_[std::size(kIgnoredWhileOpen)]{};
  std::string path_;
  std::string header_;
  std::string buffer_;
  std::chrono::steady_clock::time_point lastWrite_;
};

// A write to a pipe whose reading end is closed (`grumbolt --batch | head -1`).
class CsvReaderGone : public FatalError {
 public:
  using FatalError::FatalError;
};

// Where the rows of a run go instead of the CSV file: a batch's runs computed
// apart from the file hand their rows over this way.
class RowSink {
 public:
  virtual void Add(const CsvRow& row) = 0;

 protected:
  ~RowSink() = default;
};

// Runs numbered one after another whose seeds follow one another too.
struct SeedRange {
  std::uint64_t firstRun = 0;
  std::uint64_t firstSeed = 0;
  std::uint64_t count = 0;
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
// Appends the row's line, its end included.
void AppendCsvLine(std::string& out, const CsvRow& row);

// Adds run `run`'s seed (and those of the count - 1 runs after it, with the seeds
// after it), joining the range before when both follow on.
void NoteRunSeed(SessionRecord& session, std::uint64_t run, std::uint64_t seed,
                 std::uint64_t count = 1);
// "Lauf k: --seed S", one line per run; more than ten runs give one line for each
// range of runs and seeds that follow on ("Läufe 1 bis 1000: --seed 5 bis 1004").
std::string SeedLines(const SessionRecord& session);

// A batch run's last round: its row, unless the round has one already.
void WriteLastRow(const MeadowRecord& m, RowSchedule& rows);

// The way out of every session: the CSV file finished, then the seed lines on
// standard error. Returns the exit status: status, or 1 when the file failed now
// (a reader gone away is not told: readerGone says it).
int EndSession(SessionRecord& session, int status);

}  // namespace grumbolt
