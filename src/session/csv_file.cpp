// SPDX-License-Identifier: MIT
// The CSV file's opening, its check of the first line, and its writes: under the
// file's lock to a regular file, in whole rows of at most PIPE_BUF bytes elsewhere.
#include "session/csv_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/bounded_write.h"
#include "base/ending_signals.h"
#include "session/file_lock.h"

namespace grumbolt {

namespace {

constexpr std::size_t kBufferLimit = 8192;
constexpr auto kLongestWait = std::chrono::seconds(1);
// How long a write waits for a lock another program holds before the rows are left
// in the buffer: other programs of this kind hold it for one write.
constexpr auto kLockPatience = std::chrono::milliseconds(20);
// The same for the check of the first line at the opening and for the last write,
// after which the rows go out without the lock.
constexpr auto kLastPatience = std::chrono::milliseconds(2000);
// The rows held while another program holds the lock, past which they go out
// without it.
constexpr std::size_t kMostHeldWhileLocked = std::size_t{4} << 20;

// A path echoed in a message, without the control bytes a name may hold.
std::string Shown(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  return out;
}

// Opens path for appending. A missing file is created exclusively, so that it is
// known whether this opening made it.
int OpenForAppending(const std::string& path, bool& created) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) {
    created = true;
    return fd;
  }
  if (errno != EEXIST) return fd;
  // Made meanwhile by another program, or a symbolic link to a file not there yet,
  // which an exclusive creation does not follow.
  return ::open(path.c_str(), kFlags | O_CREAT, 0666);
}

bool IsNullDevice(const struct stat& status) {
  struct stat null {};
  return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         null.st_rdev == status.st_rdev;
}

// The length of the start of bytes up to its last line end, that end included.
std::size_t WholeLines(std::string_view bytes) {
  const std::size_t end = bytes.rfind('\n');
  return end == std::string_view::npos ? 0 : end + 1;
}

}  // namespace

CsvFile::CsvFile(const std::string& path, std::string_view header)
    : openedPath_(path),
      path_(path),
      header_(header),
      lastWrite_(std::chrono::steady_clock::now()) {
  // A file size limit ends the program by SIGXFSZ, and a reader gone away by SIGPIPE,
  // unless they are ignored; ignored, the write fails (EFBIG, EPIPE) and the program
  // puts the file right, tells it and ends in its own way, after the seed lines.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(kIgnoredWhileOpen); ++i) {
    ignored_[i] = ::sigaction(kIgnoredWhileOpen[i], &ignore, &previousActions_[i]) == 0;
  }
  try {
    Open(path);
  } catch (const FatalError&) {
    // A throwing constructor leaves no destructor to close the file and to put the
    // signals back.
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    PutSignalsBack();
    throw;
  }
}

void CsvFile::Open(const std::string& path) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    path_ = "(Standardausgabe)";
    // A standard output closed when the program started is open on the null device
    // for reading alone, so that no other file takes its place: no row can go there,
    // which is said before anything runs.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) Fail("lässt sich nicht schreiben", EBADF);
  } else {
    fd_ = OpenForAppending(path, created_);
    if (fd_ < 0) Fail("lässt sich nicht öffnen", errno);
    ownsFd_ = true;
  }
  struct stat status {};
  if (::fstat(fd_, &status) == 0) {
    identified_ = true;
    regular_ = S_ISREG(status.st_mode);
    nullDevice_ = IsNullDevice(status);
    device_ = status.st_dev;
    inode_ = status.st_ino;
  }
  if (regular_) CheckFirstLine();
}

void CsvFile::CheckFirstLine() {
  // Read through an opening of its own, since the file is open for writing alone: a
  // named pipe opened for reading too would never wait for its reader; standard
  // output through the system's name of the descriptor. A file that cannot be read
  // so cannot be checked.
  int reader = -1;
  if (ownsFd_) {
    reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } else if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR) {
    reader = ::dup(fd_);
  } else {
    reader = ::open(("/dev/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (reader < 0) return;
  std::string first(header_.size(), '\0');
  ssize_t n = 0;
  int error = 0;
  {
    // Taken so that a header being written by another program is seen whole; when
    // it cannot be had, the file is looked at all the same.
    FileLock lock(fd_, kLastPatience);
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && status.st_size > 0) {
      n = ::pread(reader, first.data(), first.size(), 0);
      error = errno;
    } else {
      n = static_cast<ssize_t>(first.size());
      first = header_;
    }
  }
  ::close(reader);
  if (n == static_cast<ssize_t>(first.size()) && first == header_) return;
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
  PutSignalsBack();
}

void CsvFile::PutSignalsBack() {
  for (std::size_t i = std::size(kIgnoredWhileOpen); i-- > 0;) {
    if (ignored_[i]) ::sigaction(kIgnoredWhileOpen[i], &previousActions_[i], nullptr);
    ignored_[i] = false;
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

void CsvFile::AddRows(std::string_view rows) {
  // Few rows, or a file that is not plain to write now: through the buffer.
  if (rows.size() < kBufferLimit || !regular_ || failed_ || givenUp_ || lockBusy_) {
    AddLine(rows);
    return;
  }
  if (!buffer_.empty()) Write(false);
  if (!buffer_.empty() || failed_) {
    AddLine(rows);
    return;
  }
  lastWrite_ = std::chrono::steady_clock::now();
  // Another program holds the lock: they wait in the buffer, as any rows would.
  if (!WriteRowsToFile(rows, false)) buffer_.assign(rows);
}

void CsvFile::FlushWhenDue() {
  // Given up on the way out: only Finish tries once more, rather than every row.
  if (givenUp_) return;
  const auto waited = std::chrono::steady_clock::now() - lastWrite_;
  const bool due = lockBusy_ ? waited >= kLongestWait || buffer_.size() >= kMostHeldWhileLocked
                             : waited >= kLongestWait || buffer_.size() >= kBufferLimit;
  if (due) Write(false);
}

void CsvFile::Flush() {
  Write(false);
}

void CsvFile::Write(bool last) {
  const auto now = std::chrono::steady_clock::now();
  // While another program holds the lock, the next try comes a second after the
  // last one, or once the rows held grow large, not at every flush.
  if (!last && lockBusy_ && now - lastWrite_ < kLongestWait &&
      buffer_.size() < kMostHeldWhileLocked) {
    return;
  }
  lastWrite_ = now;
  if (failed_ || (buffer_.empty() && !headerPending_)) return;
  if (regular_) {
    WriteToFile(last);
  } else {
    WriteToStream();
  }
}

void CsvFile::WriteToFile(bool last) {
  if (WriteRowsToFile(buffer_, last)) buffer_.clear();
}

bool CsvFile::WriteRowsToFile(std::string_view rows, bool last) {
  // Other programs may append to the file at the same time: the check for the header
  // and the write are one step under the lock.
  const FileLock lock(fd_, last ? kLastPatience : kLockPatience);
  lockBusy_ = lock.Busy();
  if (lockBusy_) {
    if (EndingSignal() != 0) {
      // On the way out nothing waits for another program: the file keeps what is
      // whole in it.
      givenUp_ = true;
      return true;
    }
    if (!last && rows.size() < kMostHeldWhileLocked) return false;
    // Held for long by a program that writes no rows under it: the rows go out
    // without it, as on a file system without locks, whole in appending writes.
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  const bool appending = flags >= 0 && (flags & O_APPEND) != 0;
  struct stat status {};
  if (::fstat(fd_, &status) != 0) Fail("lässt sich nicht schreiben", errno);
  off_t start = appending ? status.st_size : ::lseek(fd_, 0, SEEK_CUR);
  if (headerPending_ && status.st_size == 0) {
    WriteAll(header_, start, appending);
    start += static_cast<off_t>(header_.size());
  }
  headerPending_ = false;
  WriteAll(rows, start, appending);
  return true;
}

void CsvFile::WriteAll(std::string_view bytes, off_t start, bool appending) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A file takes its bytes without waiting for a reader: an interrupted write is
    // only retried, so that every row due is written even on the way out.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      const int error = n == 0 ? EIO : errno;
      TakeBack(bytes, start, appending, done);
      Fail("lässt sich nicht schreiben", error);
    }
  }
}

void CsvFile::TakeBack(std::string_view bytes, off_t start, bool appending, std::size_t written) {
  // A write that failed part way (a file size limit, a full disk) leaves the whole
  // rows it wrote and takes back the row it cut: only where the file ends just after
  // this write's bytes, so that nothing another program wrote is cut.
  const std::size_t whole = WholeLines(bytes.substr(0, written));
  if (start < 0 || whole == written) return;
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || status.st_size != start + static_cast<off_t>(written)) return;
  const off_t end = start + static_cast<off_t>(whole);
  while (::ftruncate(fd_, end) != 0 && errno == EINTR) {
  }
  if (!appending) ::lseek(fd_, end, SEEK_SET);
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
    if (!failed_) Write(true);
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

void CsvFile::Abandon() {
  if (fd_ < 0) return;
  struct stat opened {};
  struct stat named {};
  // By the name as it stands now, not following a link: the very file this opening
  // made, with nothing in it.
  if (created_ && ::fstat(fd_, &opened) == 0 && opened.st_size == 0 &&
      ::lstat(openedPath_.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlink(openedPath_.c_str());
  }
  buffer_.clear();
  failed_ = true;
  if (ownsFd_) ::close(fd_);
  fd_ = -1;
}

bool CsvFile::SameFileAs(const CsvFile& other) const {
  return identified_ && other.identified_ && !nullDevice_ && device_ == other.device_ &&
         inode_ == other.inode_;
}

}  // namespace grumbolt
