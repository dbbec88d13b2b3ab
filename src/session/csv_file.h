// SPDX-License-Identifier: MIT
// A CSV file appended to as runs go: whole rows only, one header, never truncated.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <iterator>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "session/csv_row.h"

namespace grumbolt {

// A CSV file, appended to and never truncated, written with write() from a buffer
// that only ever holds whole rows. On a file, each write takes an advisory record
// lock around the check for the header and the rows, so several programs starting on
// one new file write one header; a write that fails (a full disk, a file size limit)
// is taken back to the last whole row it wrote, so the file always ends with a whole
// row. While another program holds the lock the rows wait in the buffer and the run
// goes on; past a few megabytes of them, or at the end past a few seconds, they go
// out without the lock, still whole rows in appending writes. On a pipe every write
// is whole rows of at most PIPE_BUF bytes. After an ending signal nothing waits: a
// pipe's reader gets the rows it takes within the signal's grace, a file whose lock
// is not free at once is left with what is whole in it. Failures throw FatalError
// with a sentence that names the file and the system's reason; a reader that went
// away, CsvReaderGone.
class CsvFile {
 public:
  // Opens path for appending, creating it when missing; "-" is standard output.
  // The header (its line end included) goes first unless the file already holds
  // something; a regular file (standard output too) that begins with another first
  // line is refused, nothing written to it, since rows of two layouts in one file
  // would mislead. SIGXFSZ and SIGPIPE are ignored while it lives, so that their
  // writes fail instead.
  explicit CsvFile(const std::string& path, std::string_view header = kCsvHeader);
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  // Buffers the row, and writes the buffer out when it is large or has waited a
  // second, so that a file being watched keeps up with a slow run.
  void Add(const CsvRow& row);
  // The same for a line already formatted, its end included.
  void AddLine(std::string_view line);
  // Whole rows already formatted, many at once: written from where they are, without
  // a copy into the buffer, when they are many and nothing waits before them.
  void AddRows(std::string_view rows);
  // Writes what is buffered, unless the file's lock is held by another program (the
  // rows wait then, and the next try comes a second later).
  void Flush();
  // Writes what is buffered and closes the file: the failure's sentence, or "".
  // Never throws, for the ways out; a failure already thrown is not told again.
  std::string Finish();
  // Closes the file with nothing written to it, and removes it when this opening
  // created it and it is empty still: for a command line refused after the opening.
  void Abandon();
  // Whether a write found the reading end of the pipe closed.
  bool ReaderGone() const { return readerGone_; }
  // Whether the writing was given up on the way out (a reader that took nothing in
  // the signal's grace): what is added from now on is not written.
  bool GivenUp() const { return givenUp_; }
  // Whether both are one file, by device and inode, under whatever names; never for
  // the null device, which takes anything any number of times.
  bool SameFileAs(const CsvFile& other) const;

 private:
  void Open(const std::string& path);
  void Write(bool last);
  void WriteToFile(bool last);
  // The rows under the file's lock, the header first where the file is empty; false
  // when they must wait for another program's lock.
  bool WriteRowsToFile(std::string_view rows, bool last);
  void WriteAll(std::string_view bytes, off_t start, bool appending);
  void WriteToStream();
  void TakeBack(std::string_view bytes, off_t start, bool appending, std::size_t written);
  [[noreturn]] void Fail(const char* what, int error);
  void FlushWhenDue();
  // Refuses a file whose first line is not the header.
  void CheckFirstLine();
  void PutSignalsBack();

  int fd_ = -1;
  bool ownsFd_ = false;
  bool created_ = false;
  bool regular_ = false;
  bool identified_ = false;
  bool nullDevice_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool headerPending_ = true;
  bool failed_ = false;
  bool readerGone_ = false;
  bool givenUp_ = false;
  // The last write found the lock held by another program.
  bool lockBusy_ = false;
  static constexpr int kIgnoredWhileOpen[] = {SIGXFSZ, SIGPIPE};
  bool ignored_[std::size(kIgnoredWhileOpen)]{};
  struct sigaction previousActions_[std::size(kIgnoredWhileOpen)]{};
  std::string openedPath_;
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

}  // namespace grumbolt
