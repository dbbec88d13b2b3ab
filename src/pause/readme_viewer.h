// SPDX-License-Identifier: MIT
// The readme viewer: the first lines of readme.txt in a box that fills the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

inline constexpr int kReadmeRows = 22;
inline constexpr std::size_t kReadmeLineLength = 78;
inline constexpr const char* kReadmeFileName = "readme.txt";

// One line as the viewer shows it: at most 78 bytes of code page 437.
struct ReadmeLine {
  std::array<char, kReadmeLineLength> bytes{};
  std::size_t length = 0;
  std::string_view View() const { return {bytes.data(), length}; }
};
// The lines after the end of the text are empty.
using ReadmeLines = std::array<ReadmeLine, kReadmeRows>;

// Turns the bytes of the file, given in pieces of any size as they are read, into
// the lines the viewer shows. A line ends at a carriage return, and a line feed right
// after it belongs to that end; a line feed alone is a character of the line. A line
// is cut after 78 bytes and the rest of it skipped. A Ctrl-Z ends the text.
class ReadmeLineSplitter {
 public:
  // Takes the next bytes; false once no more are needed (all lines are complete or
  // the text has ended), true while further bytes can still change the lines.
  bool Add(std::string_view bytes);
  bool Done() const { return ended_ || row_ >= kReadmeRows; }
  const ReadmeLines& Lines() const { return lines_; }

 private:
  ReadmeLines lines_{};
  int row_ = 0;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

// The lines of a whole text at once.
ReadmeLines SplitReadmeText(std::string_view bytes);

// The bytes read from the file at a time.
inline constexpr std::size_t kReadmeReadSize = 64 * 1024;

// Reads the lines from an open file, as far as they need; empty when a read fails.
// beforeEachRead, when given, runs before every read: the file may be huge, and a
// long line is read to its end, so it may end the reading by throwing.
std::optional<ReadmeLines> ReadReadmeLines(int fd,
                                           const std::function<void()>& beforeEachRead = {});

// Opens the file read-only, reads its lines and closes it. Empty when it cannot be
// opened or read, whatever the cause, a path that names no regular file included.
std::optional<ReadmeLines> LoadReadme(const char* path,
                                      const std::function<void()>& beforeEachRead = {});

// Shows readme.txt from the first of the program's data directories that holds it,
// or in the active window a message that it is missing, and waits for a key; lastKey is "l"
// afterwards.
void ShowReadme(RunRecord& run, ViewRecord& view);

}  // namespace grumbolt
