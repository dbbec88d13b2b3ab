// SPDX-License-Identifier: MIT
// Fuzzes the readme's line reader: any bytes, cut into pieces of any size.
//
// The input: a count of cut points (0 to 15), two bytes for each, then the text.
// Checked: the lines are the same however the text is cut, whole, byte by byte, at
// the cut points or read through a pipe; they agree with a plain model of the rules
// (at most 22 lines of at most 78 bytes, a carriage return ends a line and takes a
// line feed right after it along, a Ctrl-Z ends the text); and once the reader says
// it needs no more bytes, more bytes change nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "pause/readme_viewer.h"

namespace {

using grumbolt::ReadmeLines;
using grumbolt::ReadmeLineSplitter;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "readme lines: %s\n", what);
  std::abort();
}

bool Same(const ReadmeLines& a, const ReadmeLines& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].View() != b[i].View()) return false;
  }
  return true;
}

// The rules as plainly as they can be said, line by line with find.
ReadmeLines Model(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  ReadmeLines lines{};
  std::size_t position = 0;
  for (std::size_t row = 0; row < lines.size() && position < text.size(); ++row) {
    const std::size_t end = text.find('\r', position);
    const std::string_view line =
        text.substr(position,
                    end == std::string_view::npos ? std::string_view::npos : end - position)
            .substr(0, grumbolt::kReadmeLineLength);
    std::copy(line.begin(), line.end(), lines[row].bytes.begin());
    lines[row].length = line.size();
    if (end == std::string_view::npos) break;
    position = end + 1;
    if (position < text.size() && text[position] == '\n') ++position;
  }
  return lines;
}

// Feeds the pieces in order; once Add says no more are needed, the rest must not matter.
ReadmeLines InPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
  ReadmeLineSplitter splitter;
  std::size_t start = 0;
  bool wantsMore = true;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t end = i < cuts.size() ? cuts[i] : text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end;
    if (!wantsMore) {
      const ReadmeLines before = splitter.Lines();
      if (splitter.Add(piece)) Fail("wants more bytes after it said it needed none");
      if (!Same(before, splitter.Lines())) Fail("bytes after the end changed the lines");
      continue;
    }
    wantsMore = splitter.Add(piece);
    if (wantsMore == splitter.Done()) Fail("Add and Done disagree");
  }
  return splitter.Lines();
}

ReadmeLines ThroughAPipe(std::string_view text) {
  int fds[2];
  if (::pipe(fds) != 0) Fail("no pipe");
  // The inputs stay below a pipe's buffer, so writing all before reading cannot block.
  if (::write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    Fail("the pipe took less than the text");
  }
  ::close(fds[1]);
  const std::optional<ReadmeLines> lines = grumbolt::ReadReadmeLines(fds[0]);
  ::close(fds[0]);
  if (!lines) Fail("reading the pipe failed");
  return *lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 60000) return 0;
  grumbolt::fuzz::FuzzInput input(data, size);
  std::vector<std::size_t> cuts(input.Byte() & 0x0F);
  for (std::size_t& cut : cuts) cut = input.Word();
  const std::string_view text = input.Rest();
  for (std::size_t& cut : cuts) cut = text.empty() ? 0 : cut % (text.size() + 1);
  std::sort(cuts.begin(), cuts.end());

  const ReadmeLines whole = grumbolt::SplitReadmeText(text);
  for (const auto& line : whole) {
    if (line.length > grumbolt::kReadmeLineLength) Fail("a line beyond 78 bytes");
    if (line.View().find_first_of(std::string_view("\r\x1a", 2)) != std::string_view::npos) {
      Fail("a carriage return or Ctrl-Z inside a line");
    }
  }
  if (!Same(whole, Model(text))) Fail("the lines differ from the model");
  if (!Same(whole, InPieces(text, cuts))) Fail("cut into pieces, the text gave other lines");
  std::vector<std::size_t> everyByte(text.size());
  for (std::size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = i;
  if (!Same(whole, InPieces(text, everyByte))) Fail("byte by byte, the text gave other lines");
  if (!Same(whole, ThroughAPipe(text))) Fail("read through a pipe, the text gave other lines");
  return 0;
}
