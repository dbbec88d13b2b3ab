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

}  // namespace

CsvFile::CsvFile(const std::string& path)
    : path_(path), lastWrite_(std::chrono::steady_clock::now()) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    path_ = "(Standardausgabe)";
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail("lässt sich nicht öffnen", errno);
    ownsFd_ = true;
  }
  struct stat status {};
  const bool holdsRows =
      ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
  if (!holdsRows) buffer_ = kCsvHeader;
}

CsvFile::~CsvFile() {
  // Finish has written and closed on every way out; this is only the last resort.
  if (fd_ >= 0) Finish();
}

void CsvFile::Fail(const char* what, int error) {
  failed_ = true;
  buffer_.clear();
  throw FatalError("die CSV-Datei \"" + Shown(path_) + "\" " + what + ": " + std::strerror(error));
}

void CsvFile::Add(const CsvRow& row) {
  AppendCsvLine(buffer_, row);
  const auto now = std::chrono::steady_clock::now();
  if (buffer_.size() >= kBufferLimit || now - lastWrite_ >= kLongestWait) Flush();
}

void CsvFile::Flush() {
  lastWrite_ = std::chrono::steady_clock::now();
  std::size_t done = 0;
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

CsvRow RowOf(const MeadowRecord& p) {
  return {p.random.runsSeeded,     p.random.lastSeed,        p.roundCount,
          p.population.grassCount, p.population.rabbitCount, p.population.foxCount};
}

void AppendCsvLine(std::string& out, const CsvRow& row) {
  AppendDecimal(out, row.run);
  out += ',';
  AppendDecimal(out, row.seed);
  out += ',';
  AppendDecimal(out, static_cast<std::uint64_t>(row.round));
  for (const std::uint16_t count : {row.grass, row.rabbits, row.foxes}) {
    out += ',';
    AppendDecimal(out, count);
  }
  out += '\n';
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

void StartRowsOfRun(const MeadowRecord& m, RowSchedule& rows) {
  if (rows.session == nullptr || !rows.session->csv) return;
  SessionRecord& s = *rows.session;
  s.rowEvery = s.every.value_or(FieldCells(m.fieldWidth, m.fieldHeight));
  s.csv->Add(RowOf(m));
  s.csv->Flush();
  rows.nextRowRound = m.roundCount + s.rowEvery;
}

void WriteDueRow(const MeadowRecord& m, RowSchedule& rows) {
  SessionRecord& s = *rows.session;
  s.csv->Add(RowOf(m));
  rows.nextRowRound += s.rowEvery;
}

std::string SeedLines(const SessionRecord& session) {
  std::string lines;
  for (std::size_t k = 0; k < session.runSeeds.size(); ++k) {
    lines += "Lauf ";
    AppendDecimal(lines, k + 1);
    lines += ": --seed ";
    AppendDecimal(lines, session.runSeeds[k]);
    lines += '\n';
  }
  return lines;
}

int EndSession(SessionRecord& session, int status) {
  if (session.csv) {
    const std::string error = session.csv->Finish();
    if (!error.empty()) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  const std::string lines = SeedLines(session);
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  return status;
}

}  // namespace grumbolt
