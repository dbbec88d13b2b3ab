// The seed lines and the CSV export: rows formatted, buffered and written with write().
#include "control/session_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/decimal.h"
#include "base/fatal_error.h"
#include "control/setting_limits.h"

namespace grumbolt {

namespace {

// A threshold, not a cap: it is tested after a row has been appended, so the buffer can run past
// it by part of a row.
constexpr std::size_t kBufferLimit = 8192;
constexpr auto kLongestWait = std::chrono::seconds(1);

// A path echoed in a message, without the control bytes a name may hold.
std::string Shown(const std::string& path) {
  std::string out;
  for (const char c : path) {
    // Where char is signed, the bytes of an umlaut in UTF-8 are negative and would pass the test
    // for < 0x20; the cast keeps them readable.
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  return out;
}

}  // namespace

CsvFile::CsvFile(const std::string& path, std::string_view header)
    : path_(path), lastWrite_(std::chrono::steady_clock::now()) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    path_ = "(Standardausgabe)";
  } else {
    // Readable too where it may be, so that its first line can be checked.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    // A file may permit appending but not reading. This second try still opens it, at the price of
    // the header check below, which then ends at EBADF.
    if (fd_ < 0 && errno == EACCES) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    }
    if (fd_ < 0) Fail("lässt sich nicht öffnen", errno);
    ownsFd_ = true;
  }
  struct stat status {};
  // Only a regular file with content counts as begun. A pipe, a terminal or an empty file gets the
  // header, while standard output appended to a filled file gets no second one.
  const bool holdsRows =
      ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
  if (!holdsRows) {
    // The header only waits in the buffer here; it reaches the file with the first Flush, ahead of
    // the rows.
    buffer_ = header;
    return;
  }
  // The first line must be this header, so that every row of the file has one layout.
  std::string first(header.size(), '\0');
  const ssize_t n = ::pread(fd_, first.data(), first.size(), 0);
  // A file open for writing alone (standard output, a file we may not read) cannot
  // be checked.
  if (n < 0 && errno == EBADF) return;
  if (n < 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    if (ownsFd_) ::close(fd_);
    fd_ = -1;
    Fail("lässt sich nicht lesen", error);
  }
  if (static_cast<std::size_t>(n) != header.size() || first != header) {
    // A throwing constructor leaves no destructor to close it.
    if (ownsFd_) ::close(fd_);
    fd_ = -1;
    const std::string shownHeader(header.substr(0, header.size() - 1));
    throw FatalError("die CSV-Datei \"" + Shown(path_) + "\" beginnt nicht mit der Kopfzeile \"" +
                     shownHeader + "\"; sie bleibt, wie sie ist");
  }
}

CsvFile::~CsvFile() {
  // Finish has written and closed on every way out; this is only the last resort.
  if (fd_ >= 0) Finish();
}

// Never returns. With failed_ set and the buffer emptied, a later Finish neither tries the lost
// rows again nor reports the same failure twice.
void CsvFile::Fail(const char* what, int error) {
  failed_ = true;
  buffer_.clear();
  throw FatalError("die CSV-Datei \"" + Shown(path_) + "\" " + what + ": " + std::strerror(error));
}

void CsvFile::Add(const CsvRow& row) {
  AppendCsvLine(buffer_, row);
  FlushWhenDue();
}

// Nothing is appended to the line, so it must bring its own line end.
void CsvFile::AddLine(std::string_view line) {
  buffer_ += line;
  FlushWhenDue();
}

// No timer runs here: the age of the last write is looked at only when something is added, so a
// buffered row can wait longer than a second if none follows it.
void CsvFile::FlushWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  if (buffer_.size() >= kBufferLimit || now - lastWrite_ >= kLongestWait) Flush();
}

void CsvFile::Flush() {
  lastWrite_ = std::chrono::steady_clock::now();
  std::size_t done = 0;
  // write may take only part of the buffer, so the loop goes on from what is done; a signal before
  // the first byte (EINTR) just repeats the call.
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("lässt sich nicht schreiben", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

// Hands a write or close failure back as text instead of throwing FatalError, which lets the
// destructor call it. Standard output is flushed but left open. Once fd_ is -1, a further call
// returns an empty text.
std::string CsvFile::Finish() {
  std::string error;
  if (fd_ < 0) return error;
  try {
    if (!failed_) Flush();
  } catch (const FatalError& failure) {
    error = failure.what();
  }
  if (ownsFd_ && ::close(fd_) != 0 && error.empty() && !failed_) {
    error = "die CSV-Datei \"" + Shown(path_) +
            "\" lässt sich nicht schließen: " + std::strerror(errno);
  }
  fd_ = -1;
  return error;
}

// Combines two moments: the settings kept at the start of the run, and the round and counts as
// they are now. Without a session the start settings are those of a default FieldSettings.
CsvRow RowOf(const MeadowRecord& m, const SessionRecord* session) {
  const FieldSettings start = session != nullptr ? session->runStart : FieldSettings{};
  return {m.random.runsSeeded,  m.random.lastSeed,       start,
          m.roundCount,         m.population.grassCount, m.population.rabbitCount,
          m.population.foxCount};
}

void AppendCsvLine(std::string& out, const CsvRow& row) {
  const FieldSettings& s = row.start;
  // The order here is the column order of the file and must agree with the header.
  const std::uint64_t numbers[] = {
      row.run,   row.seed,    s.width,  s.height,
      s.grass,   s.rabbits,   s.foxes,  static_cast<std::uint64_t>(row.round),
      row.grass, row.rabbits, row.foxes};
  for (const std::uint64_t number : numbers) {
    AppendDecimal(out, number);
    out += ',';
  }
  // The comma after the last number becomes the line end.
  out.back() = '\n';
}

bool OpenSession(SessionRecord& session, const ExperimentOptions& options) {
  session.every = options.every;
  if (!options.csvPath) return true;
  try {
    session.csv.emplace(*options.csvPath);
  } catch (const FatalError& error) {
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return false;
  }
  return true;
}

namespace {

void AddRow(SessionRecord& s, const CsvRow& row) {
  // Kept for WriteLastRow, which compares it with the final round.
  s.lastRowRound = row.round;
  if (s.sink != nullptr) {
    s.sink->Add(row);
  } else {
    s.csv->Add(row);
  }
}

}  // namespace

void StartRowsOfRun(const MeadowRecord& m, RowSchedule& rows) {
  if (rows.session == nullptr || (!rows.session->csv && rows.session->sink == nullptr)) return;
  SessionRecord& s = *rows.session;
  s.rowEvery = s.every.value_or(FieldCells(m.fieldWidth, m.fieldHeight));
  // Must be set before the first row is formed, since RowOf reads it from the session.
  s.runStart = {m.fieldWidth, m.fieldHeight, m.population.grassCount, m.population.rabbitCount,
                m.population.foxCount};
  AddRow(s, RowOf(m, &s));
  // The first row goes out at once, so a file that cannot be written shows at the start of the
  // run. With a sink, csv may be empty and is not touched.
  if (s.sink == nullptr) s.csv->Flush();
  rows.nextRowRound = m.roundCount + s.rowEvery;
}

void WriteDueRow(const MeadowRecord& m, RowSchedule& rows) {
  SessionRecord& s = *rows.session;
  AddRow(s, RowOf(m, &s));
  // Counted from the round that was due: with a row every 100 rounds from round 0, they fall at
  // 100, 200, 300. WriteRowIfDue tests for equality, so passes made in one go must not step over
  // this round.
  rows.nextRowRound += s.rowEvery;
}

void WriteLastRow(const MeadowRecord& m, RowSchedule& rows) {
  // The test for kNoRowDue comes first, so that session is not read for a run without rows. A run
  // ending at round 200 with a row just written there gets no second one; ending at 230, it gets a
  // row for 230.
  if (rows.nextRowRound == kNoRowDue || rows.session->lastRowRound == m.roundCount) return;
  AddRow(*rows.session, RowOf(m, rows.session));
}

void NoteRunSeed(SessionRecord& session, std::uint64_t run, std::uint64_t seed) {
  if (!session.seeds.empty()) {
    SeedRange& last = session.seeds.back();
    // Extends the last range only if both run and seed follow on. With a fixed seed of 42, runs 1
    // to 3 have the seeds 42 to 44 and become the one range {1, 42, 3}; a seed out of sequence
    // opens a new range.
    if (last.firstRun + last.count == run && last.firstSeed + last.count == seed) {
      ++last.count;
      return;
    }
  }
  session.seeds.push_back({run, seed, 1});
}

std::string SeedLines(const SessionRecord& session) {
  std::uint64_t runs = 0;
  for (const SeedRange& range : session.seeds) runs += range.count;
  std::string lines;
  for (const SeedRange& range : session.seeds) {
    // Up to ten runs in total get a line each. Twelve runs from seed 42 shrink to "Läufe 1 bis 12:
    // --seed 42 bis 53"; a range of one run keeps its own line in either case.
    if (runs > 10 && range.count > 1) {
      lines += "Läufe ";
      AppendDecimal(lines, range.firstRun);
      lines += " bis ";
      AppendDecimal(lines, range.firstRun + range.count - 1);
      lines += ": --seed ";
      AppendDecimal(lines, range.firstSeed);
      lines += " bis ";
      AppendDecimal(lines, range.firstSeed + range.count - 1);
      lines += '\n';
      continue;
    }
    for (std::uint64_t k = 0; k < range.count; ++k) {
      lines += "Lauf ";
      AppendDecimal(lines, range.firstRun + k);
      lines += ": --seed ";
      AppendDecimal(lines, range.firstSeed + k);
      lines += '\n';
    }
  }
  return lines;
}

int EndSession(SessionRecord& session, int status) {
  if (session.csv) {
    const std::string error = session.csv->Finish();
    if (!error.empty()) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      // A failed export turns only a success into 1; a status that already tells of a signal or an
      // error stays.
      if (status == 0) status = 1;
    }
  }
  const std::string lines = SeedLines(session);
  // The seeds go to standard error, apart from CSV rows on standard output, and are printed even
  // when the export failed.
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  return status;
}

}  // namespace grumbolt
