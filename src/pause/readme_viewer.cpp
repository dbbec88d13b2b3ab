// SPDX-License-Identifier: MIT
// The readme viewer: splitting the file into lines, reading it, and the boxed screen.
#include "pause/readme_viewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "base/cp437.h"
#include "base/data_files.h"
#include "base/keys.h"

namespace grumbolt {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfText = 26;  // Ctrl-Z

constexpr std::uint8_t Cp437Byte(std::string_view oneCharacter) {
  return static_cast<std::uint8_t>(oneCharacter[0]);
}

constexpr std::uint8_t kVertical = Cp437Byte("║"_cp);
constexpr std::uint8_t kHorizontal = Cp437Byte("═"_cp);
constexpr auto kTopStart = "╔════════Readme.txt"_cp;
constexpr std::uint8_t kTopRight = Cp437Byte("╗"_cp);
constexpr std::uint8_t kBottomLeft = Cp437Byte("╚"_cp);
constexpr std::uint8_t kBottomRight = Cp437Byte("╝"_cp);
constexpr auto kNotFound = "Datei readme.txt  nicht gefunden!"_cp;

// Closes the file on every way out.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(fd_); }

 private:
  int fd_;
};

// The position of the next carriage return or Ctrl-Z from `from` on; the size when
// there is none. Skipping the rest of a long line goes so at the pace of memchr.
std::size_t NextLineEndOrTextEnd(std::string_view bytes, std::size_t from) {
  const char* start = bytes.data() + from;
  std::size_t length = bytes.size() - from;
  if (const void* lineEnd = std::memchr(start, kCarriageReturn, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start);
  }
  if (const void* textEnd = std::memchr(start, kEndOfText, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(textEnd) - start);
  }
  return from + length;
}

}  // namespace

bool ReadmeLineSplitter::Add(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (Done()) break;
    if (lines_[static_cast<std::size_t>(row_)].length == kReadmeLineLength) {
      // A full line (never just after its carriage return): the rest is skipped.
      i = NextLineEndOrTextEnd(bytes, i);
      if (i == bytes.size()) break;
    }
    const char byte = bytes[i];
    if (byte == kEndOfText) {
      ended_ = true;
      break;
    }
    const bool lineFeedOfLineEnd = afterCarriageReturn_ && byte == kLineFeed;
    afterCarriageReturn_ = false;
    if (lineFeedOfLineEnd) continue;
    if (byte == kCarriageReturn) {
      afterCarriageReturn_ = true;
      ++row_;
      continue;
    }
    ReadmeLine& line = lines_[static_cast<std::size_t>(row_)];
    // Bytes past the 78th are skipped up to the line's end.
    if (line.length < kReadmeLineLength) line.bytes[line.length++] = byte;
  }
  return !Done();
}

ReadmeLines SplitReadmeText(std::string_view bytes) {
  ReadmeLineSplitter splitter;
  splitter.Add(bytes);
  return splitter.Lines();
}

std::optional<ReadmeLines> ReadReadmeLines(int fd, const std::function<void()>& beforeEachRead) {
  ReadmeLineSplitter splitter;
  char buffer[kReadmeReadSize];
  while (!splitter.Done()) {
    if (beforeEachRead) beforeEachRead();
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    splitter.Add(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return splitter.Lines();
}

std::optional<ReadmeLines> LoadReadme(const char* path,
                                      const std::function<void()>& beforeEachRead) {
  // Non-blocking, so that a named pipe of that name cannot hold the program up
  // before it is refused below.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  OpenFile file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // A read that fails (a failing disk, a file of the system's that cannot be read)
  // leaves the file as unusable as a missing one.
  return ReadReadmeLines(fd, beforeEachRead);
}

void ShowReadme(RunRecord& run, ViewRecord& view) {
  TextConsole& c = view.console;
  const std::string path =
      PathInDirectory(DirectoryHolding(view.dataDirectories, kReadmeFileName), kReadmeFileName);
  // A huge file takes long to read to the end of its line: a signal or the
  // terminal's going away ends the program meanwhile, as anywhere else.
  const std::optional<ReadmeLines> lines = LoadReadme(path.c_str(), [&c] { c.CheckForEnd(); });
  if (!lines) {
    // In the pause menu's window, which the box filled; the rest of the screen stays.
    c.ClrScr();
    c.WriteText(kNotFound);
    c.NewLine();
  } else {
    c.Window(1, 1, 80, 25);
    c.ClrScr();
    // Every row is written up to column 80, whose wrap takes the cursor to the next
    // row: the box needs no line ends, and the bottom border ends on row 25 unscrolled.
    c.WriteText(kTopStart);
    for (int i = 0; i < 60; ++i) c.WriteChar(kHorizontal);
    c.WriteChar(kTopRight);
    for (const ReadmeLine& line : *lines) {
      c.WriteChar(kVertical);
      c.WriteText(line.View());
      c.GotoXY(80, c.WhereY());
      c.WriteChar(kVertical);
    }
    c.WriteChar(kBottomLeft);
    for (int i = 0; i < 78; ++i) c.WriteChar(kHorizontal);
    c.WriteChar(kBottomRight);
    c.GotoXY(1, 3);
  }
  run.lastKey = c.ReadKey();
  run.lastKey = keys::kReadme;
}

}  // namespace grumbolt
