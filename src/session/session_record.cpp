// SPDX-License-Identifier: MIT
// The seed lines and the CSV export: rows formatted, buffered and written with write().
#include "session/session_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/bounded_write.h"
#include "base/decimal.h"
#include "base/ending_signals.h"
#include "base/exit_status.h"
#include "base/fatal_error.h"
#include "meadow/setting_limits.h"

namespace grumbolt {

namespace {

constexpr std::size_t kBufferLimit = 8192;
constexpr auto kLongestWait = std::chrono::seconds(1);

// A path echoed in a message, without the control bytes a name may hold.
std::string Shown(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  return out;
}

// An advisory lock on the whole file for as long as it lives: a record lock, which
// belongs to the process, so that programs sharing one open file (`{ a & b & } >>f`)
// exclude each other too. A file system without locks leaves the file unlocked, and
// so does an ending signal that cuts the wait short (another program may hold the
// lock while stopped): the rows still go out whole, in one appending write each.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {
    struct flock whole = Whole(F_WRLCK);
    while (::fcntl(fd_, F_SETLKW, &whole) != 0 && errno == EINTR && EndingSignal() == 0) {
    }
  }
  ~FileLock() {
    struct flock whole = Whole(F_UNLCK);
    ::fcntl(fd_, F_SETLK, &whole);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  static struct flock Whole(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;  // from the start, l_len 0: to any end the file will have
    return lock;
  }
  int fd_;
};

}  // namespace

CsvFile::CsvFile(const std::string& path, std::string_view header)
    : path_(path), header_(header), lastWrite_(std::chrono::steady_clock::now()) {
  // A file size limit ends the program by SIGXFSZ, and a reader gone away by SIGPIPE,
  // unless they are ignored; ignored, the write fails (EFBIG, EPIPE) and the program
  // puts the file right, tells it and ends in its own way, after the seed lines.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(kIgnoredWhileOpen); ++i) {
    ignored_[i] = ::sigaction(kIgnoredWhileOpen[i], &ignore, &previousActions_[i]) == 0;
  }
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    path_ = "(Standardausgabe)";
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail("lässt sich nicht öffnen", errno);
    ownsFd_ = true;
  }
  struct stat status {};
  regular_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  if (regular_ && ownsFd_) CheckFirstLine();
}

void CsvFile::CheckFirstLine() {
  // Read through an opening of its own, since the file is open for writing alone: a
  // named pipe opened for reading too would never wait for its reader. A file we may
  // not read cannot be checked.
  const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (reader < 0) return;
  std::string first(header_.size(), '\0');
  ssize_t n = 0;
  {
    FileLock lock(fd_);
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && status.st_size > 0) {
      n = ::pread(reader, first.data(), first.size(), 0);
    } else {
      n = static_cast<ssize_t>(first.size());
      first = header_;
    }
  }
  const int error = errno;
  ::close(reader);
  if (n == static_cast<ssize_t>(first.size()) && first == header_) return;
  // A throwing constructor leaves no destructor to close the file and to put the
  // signals back.
  if (ownsFd_) ::close(fd_);
  fd_ = -1;
  for (std::size_t i = std::size(kIgnoredWhileOpen); i-- > 0;) {
    if (ignored_[i]) ::sigaction(kIgnoredWhileOpen[i], &previousActions_[i], nullptr);
    ignored_[i] = false;
  }
  failed_ = true;
  if (n < 0) {
    throw FatalError("die CSV-Datei \"" + Shown(path_) +
                     "\" lässt sich nicht lesen: " + std::strerror(error));
  }
  throw FatalError("die CSV-Datei \"" + Shown(path_) + "\" beginnt nicht mit der Kopfzeile \"" +
                   header_.substr(0, header_.size() - 1) + "\"; sie bleibt, wie sie ist");
}

CsvFile::~CsvFile() {
  // Finish has written and closed on every way out; this is only the last resort.
  if (fd_ >= 0) Finish();
  for (std::size_t i = std::size(kIgnoredWhileOpen); i-- > 0;) {
    if (ignored_[i]) ::sigaction(kIgnoredWhileOpen[i], &previousActions_[i], nullptr);
  }
}

void CsvFile::Fail(const char* what, int error) {
  failed_ = true;
  buffer_.clear();
  throw FatalError("die CSV-Datei \"" + Shown(path_) + "\" " + what + ": " + std::strerror(error));
}

void CsvFile::Add(const CsvRow& row) {
  AppendCsvLine(buffer_, row);
  FlushWhenDue();
}

void CsvFile::AddLine(std::string_view line) {
  buffer_ += line;
  FlushWhenDue();
}

void CsvFile::FlushWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  // Given up on the way out: only Finish tries once more, rather than every row.
  if (givenUp_) return;
  if (buffer_.size() >= kBufferLimit || now - lastWrite_ >= kLongestWait) Flush();
}

void CsvFile::Flush() {
  lastWrite_ = std::chrono::steady_clock::now();
  if (failed_ || (buffer_.empty() && !headerPending_)) return;
  if (regular_) {
    WriteToFile();
  } else {
    WriteToStream();
  }
}

void CsvFile::WriteToFile() {
  // Other programs may append to the file at the same time: the check for the header
  // and the write are one step under the lock, and a write that fails is taken back
  // to the file's length before it, so that the file ends with a whole row.
  FileLock lock(fd_);
  const int flags = ::fcntl(fd_, F_GETFL);
  const bool appending = flags >= 0 && (flags & O_APPEND) != 0;
  struct stat status {};
  if (::fstat(fd_, &status) != 0) Fail("lässt sich nicht schreiben", errno);
  const off_t start = appending ? status.st_size : ::lseek(fd_, 0, SEEK_CUR);
  if (headerPending_ && status.st_size == 0) buffer_.insert(0, header_);
  headerPending_ = false;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // A file takes its bytes without waiting for a reader: an interrupted write is
    // only retried, so that every row due is written even on the way out.
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      const int error = n == 0 ? EIO : errno;
      if (start >= 0) {
        while (::ftruncate(fd_, start) != 0 && errno == EINTR) {
        }
        if (!appending) ::lseek(fd_, start, SEEK_SET);
      }
      Fail("lässt sich nicht schreiben", error);
    }
  }
  buffer_.clear();
}

void CsvFile::WriteToStream() {
  // A pipe, a named pipe, a terminal: no file to look into, so the header always goes
  // first; each write is whole rows of at most PIPE_BUF bytes, which a pipe takes in
  // one piece even with other programs writing to it.
  if (headerPending_) buffer_.insert(0, header_);
  headerPending_ = false;
  const WriteOutcome outcome = WriteWhole(fd_, buffer_, AfterEndingSignal::kGrace, true);
  buffer_.erase(0, outcome.written);
  givenUp_ = outcome.end == WriteOutcome::End::kStopped;  // the reader took nothing in time
  if (outcome.end != WriteOutcome::End::kFailed) return;
  if (outcome.error == EPIPE) {
    readerGone_ = true;
    failed_ = true;
    buffer_.clear();
    throw CsvReaderGone("die CSV-Datei \"" + Shown(path_) +
                        "\" lässt sich nicht schreiben: " + std::strerror(EPIPE));
  }
  Fail("lässt sich nicht schreiben", outcome.error);
}

std::string CsvFile::Finish() {
  std::string error;
  if (fd_ < 0) return error;
  try {
    if (!failed_) Flush();
  } catch (const FatalError& failure) {
    error = failure.what();
  }
  if (ownsFd_ && ::close(fd_) != 0 && errno != EINTR && error.empty() && !failed_) {
    error = "die CSV-Datei \"" + Shown(path_) +
            "\" lässt sich nicht schließen: " + std::strerror(errno);
  }
  fd_ = -1;
  return error;
}

CsvRow RowOf(const MeadowRecord& m, const SessionRecord* session) {
  const FieldSettings start = session != nullptr ? session->runStart : FieldSettings{};
  return {m.random.runsSeeded,  m.random.lastSeed,       start,
          m.roundCount,         m.population.grassCount, m.population.rabbitCount,
          m.population.foxCount};
}

void AppendCsvLine(std::string& out, const CsvRow& row) {
  const FieldSettings& s = row.start;
  const std::uint64_t numbers[] = {
      row.run,   row.seed,    s.width,  s.height,
      s.grass,   s.rabbits,   s.foxes,  static_cast<std::uint64_t>(row.round),
      row.grass, row.rabbits, row.foxes};
  for (const std::uint64_t number : numbers) {
    AppendDecimal(out, number);
    out += ',';
  }
  out.back() = '\n';
}

bool OpenSession(SessionRecord& session, const std::optional<std::string>& csvPath,
                 std::optional<std::int64_t> every) {
  session.every = every;
  if (!csvPath) return true;
  try {
    session.csv.emplace(*csvPath);
  } catch (const FatalError& error) {
    // A signal that cut the opening short (a named pipe waiting for its reader) is
    // no failure of the file: the program ends as the signal asks.
    if (EndingSignal() == 0) std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return false;
  }
  return true;
}

int StatusOfFailedOpen() {
  return EndingSignal() != 0 ? ExitStatusForSignal(EndingSignal()) : 1;
}

namespace {

void AddRow(SessionRecord& s, const CsvRow& row) {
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
  s.runStart = {m.fieldWidth, m.fieldHeight, m.population.grassCount, m.population.rabbitCount,
                m.population.foxCount};
  AddRow(s, RowOf(m, &s));
  if (s.sink == nullptr) s.csv->Flush();
  rows.nextRowRound = m.roundCount + s.rowEvery;
}

void WriteDueRow(const MeadowRecord& m, RowSchedule& rows) {
  SessionRecord& s = *rows.session;
  AddRow(s, RowOf(m, &s));
  rows.nextRowRound += s.rowEvery;
}

void WriteLastRow(const MeadowRecord& m, RowSchedule& rows) {
  if (rows.nextRowRound == kNoRowDue || rows.session->lastRowRound == m.roundCount) return;
  AddRow(*rows.session, RowOf(m, rows.session));
}

void NoteRunSeed(SessionRecord& session, std::uint64_t run, std::uint64_t seed,
                 std::uint64_t count) {
  if (count == 0) return;
  if (!session.seeds.empty()) {
    SeedRange& last = session.seeds.back();
    if (last.firstRun + last.count == run && last.firstSeed + last.count == seed) {
      last.count += count;
      return;
    }
  }
  session.seeds.push_back({run, seed, count});
}

namespace {

// The lines of one range whose seeds do not wrap.
void AppendSeedLines(std::string& lines, const SeedRange& range, bool asOneLine) {
  if (asOneLine && range.count > 1) {
    lines += "Läufe ";
    AppendDecimal(lines, range.firstRun);
    lines += " bis ";
    AppendDecimal(lines, range.firstRun + range.count - 1);
    lines += ": --seed ";
    AppendDecimal(lines, range.firstSeed);
    lines += " bis ";
    AppendDecimal(lines, range.firstSeed + range.count - 1);
    lines += '\n';
    return;
  }
  for (std::uint64_t k = 0; k < range.count; ++k) {
    lines += "Lauf ";
    AppendDecimal(lines, range.firstRun + k);
    lines += ": --seed ";
    AppendDecimal(lines, range.firstSeed + k);
    lines += '\n';
  }
}

}  // namespace

std::string SeedLines(const SessionRecord& session) {
  std::uint64_t runs = 0;
  for (const SeedRange& range : session.seeds) runs += range.count;
  std::string lines;
  for (const SeedRange& range : session.seeds) {
    // Seeds count modulo 2^64: a range that passes the largest is told as two, the
    // second from 0, so that each line's seeds rise.
    const std::uint64_t beforeWrap = UINT64_MAX - range.firstSeed;
    if (range.count - 1 > beforeWrap) {
      AppendSeedLines(lines, {range.firstRun, range.firstSeed, beforeWrap + 1}, runs > 10);
      AppendSeedLines(lines, {range.firstRun + beforeWrap + 1, 0, range.count - beforeWrap - 1},
                      runs > 10);
    } else {
      AppendSeedLines(lines, range, runs > 10);
    }
  }
  return lines;
}

int EndSession(SessionRecord& session, int status) {
  if (session.csv) {
    const std::string error = session.csv->Finish();
    session.readerGone = session.csv->ReaderGone();
    // A reader that went away is told by the status alone, as a shell expects of it.
    if (!error.empty() && !session.readerGone) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  // Past stdio, whose buffer an interrupted write would leave half written: the lines
  // go out whole, waiting for a slow standard error only as long as a signal allows.
  WriteWhole(STDERR_FILENO, SeedLines(session), AfterEndingSignal::kGrace, true);
  return status;
}

}  // namespace grumbolt
