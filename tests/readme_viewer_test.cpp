// SPDX-License-Identifier: MIT
// The readme viewer: the line splitter on its own, reading the file (refusals and
// failures), and the boxed screen for small files written into a temporary directory.
#include "pause/readme_viewer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "support/scoped_directory.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::RowText;
using testing::ScopedDirectory;
using testing::TestProgram;

using namespace std::string_literals;

constexpr std::uint8_t kMenuAttr = 0x57;

std::vector<std::string> LinesOf(const ReadmeLines& lines) {
  std::vector<std::string> out;
  for (const ReadmeLine& line : lines) out.emplace_back(line.View());
  return out;
}

// The expected 22 lines: the given ones, then empty lines.
std::vector<std::string> Padded(std::vector<std::string> lines) {
  lines.resize(kReadmeRows);
  return lines;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

std::vector<SplitCase> SplitCases() {
  std::vector<std::string> thirty;
  std::string thirtyBytes;
  for (int i = 1; i <= 30; ++i) {
    thirtyBytes += "Zeile " + std::to_string(i) + "\r\n";
    if (i <= 22) thirty.push_back("Zeile " + std::to_string(i));
  }
  const std::string x78(78, 'x');
  return {
      {"CR LF lines", "eins\r\nzwei\r\ndrei\r\n", {"eins", "zwei", "drei"}},
      {"CR alone ends a line", "a\rb\rc", {"a", "b", "c"}},
      {"LF alone is a character", "a\nb\r\nc", {"a\nb", "c"}},
      {"LF before CR", "a\n\rb", {"a\n", "b"}},
      {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"only one LF belongs to the end", "a\r\n\nb", {"a", "\nb"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
      {"text without a line end", "letzte", {"letzte"}},
      {"empty file", "", {}},
      {"Ctrl-Z in line 3",
       "eins\r\nzwei\r\ndr\x1a"
       "ei\r\nvier\r\n",
       {"eins", "zwei", "dr"}},
      {"Ctrl-Z first",
       "\x1a"
       "abc\r\n",
       {}},
      {"Ctrl-Z where an LF could follow", "a\r\x1a\nb", {"a"}},
      {"line of 100 is cut at 78", std::string(100, 'x') + "\r\nnext", {x78, "next"}},
      {"line of 78 is whole", x78 + "\r\nnext", {x78, "next"}},
      {"line of 79", x78 + "y\rnext", {x78, "next"}},
      {"Ctrl-Z in the skipped rest", std::string(80, 'x') + "\x1a\r\nnext", {x78}},
      {"long line without CR keeps its LFs",
       std::string(70, 'a') + "\n\n" + std::string(20, 'b'),
       {std::string(70, 'a') + "\n\n" + std::string(6, 'b')}},
      {"only 22 lines are read", thirtyBytes, thirty},
      {"bytes are kept raw", "\x1b[31m\0\xff\t\x07\x08\x81"s, {"\x1b[31m\0\xff\t\x07\x08\x81"s}},
  };
}

TEST(ReadmeLineSplitter, SplitsTheFileIntoTheLinesTheViewerShows) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesOf(SplitReadmeText(c.bytes)), Padded(c.lines));
  }
}

TEST(ReadmeLineSplitter, PiecesOfAnySizeGiveTheSameLines) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> whole = Padded(c.lines);
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      ReadmeLineSplitter splitter;
      splitter.Add(std::string_view(c.bytes).substr(0, cut));
      splitter.Add(std::string_view(c.bytes).substr(cut));
      ASSERT_EQ(LinesOf(splitter.Lines()), whole) << "cut at " << cut;
    }
    ReadmeLineSplitter byteByByte;
    for (char byte : c.bytes) byteByByte.Add(std::string_view(&byte, 1));
    EXPECT_EQ(LinesOf(byteByByte.Lines()), whole);
  }
}

TEST(ReadmeLineSplitter, SaysWhenItNeedsNoMoreBytes) {
  ReadmeLineSplitter open;
  EXPECT_TRUE(open.Add("eins\r\nzwei"));
  EXPECT_FALSE(open.Done());

  ReadmeLineSplitter ended;
  EXPECT_FALSE(ended.Add("eins\x1a"));
  EXPECT_TRUE(ended.Done());

  ReadmeLineSplitter full;
  std::string lines;
  for (int i = 0; i < 21; ++i) lines += "z\r\n";
  EXPECT_TRUE(full.Add(lines));
  EXPECT_FALSE(full.Add("letzte\r"));
  EXPECT_FALSE(full.Add("\r\nmehr"));  // bytes after the 22nd line change nothing
  EXPECT_EQ(full.Lines()[21].View(), "letzte");
}

// Both ends of a pipe, closed on the way out.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  void CloseWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(ReadmeFile, ReadsLinesFromAnOpenFileInPieces) {
  Pipe pipe;
  const std::string_view pieces[] = {"eins\r", "\nzw", "ei\r\n", "\x1a danach"};
  for (std::string_view piece : pieces) {
    ASSERT_EQ(::write(pipe.fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  pipe.CloseWriteEnd();
  const std::optional<ReadmeLines> lines = ReadReadmeLines(pipe.fds[0]);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(LinesOf(*lines), Padded({"eins", "zwei"}));
}

// The process's own memory reads as a regular file whose first page is unmapped: a
// file that opens and then fails to read (EIO), as a failing disk's would. Empty
// when this system does not offer it so.
std::optional<std::string> FileThatFailsToRead() {
  const char* path = "/proc/self/mem";
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char byte = 0;
  const bool fails = ::read(fd, &byte, 1) < 0 && errno == EIO;
  ::close(fd);
  if (!fails) return std::nullopt;
  return path;
}

TEST(ReadmeFile, AFailedReadGivesNoLines) {
  ScopedDirectory dir;
  const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  EXPECT_FALSE(ReadReadmeLines(directory).has_value()) << "reading a directory fails";
  ::close(directory);
  const std::optional<std::string> failing = FileThatFailsToRead();
  if (!failing) GTEST_SKIP() << "no file here that fails to read";
  const int fd = ::open(failing->c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(ReadReadmeLines(fd).has_value());
  ::close(fd);
  EXPECT_FALSE(LoadReadme(failing->c_str()).has_value());
}

TEST(ReadmeFile, AnythingButAReadableRegularFileCannotBeOpened) {
  ScopedDirectory dir;
  EXPECT_FALSE(LoadReadme("readme.txt").has_value());  // missing
  std::filesystem::create_directory("readme.txt");
  EXPECT_FALSE(LoadReadme("readme.txt").has_value());
  std::filesystem::remove("readme.txt");
  // A named pipe with no writer would block a plain open.
  ASSERT_EQ(::mkfifo("readme.txt", 0600), 0);
  EXPECT_FALSE(LoadReadme("readme.txt").has_value());
  std::filesystem::remove("readme.txt");
  std::filesystem::create_symlink("/dev/null", "readme.txt");
  EXPECT_FALSE(LoadReadme("readme.txt").has_value());
  std::filesystem::remove("readme.txt");
  std::filesystem::create_symlink("nowhere", "readme.txt");
  EXPECT_FALSE(LoadReadme("readme.txt").has_value());
  std::filesystem::remove("readme.txt");

  dir.WriteFile("target.txt", "ziel\r\n");
  std::filesystem::create_symlink("target.txt", "readme.txt");
  const std::optional<ReadmeLines> lines = LoadReadme("readme.txt");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ((*lines)[0].View(), "ziel");
}

// The menu's window and colours, as the pause menu leaves them when it calls the viewer.
void OpenMenuWindow(TextConsole& console) {
  console.TextBackground(5);
  console.Window(19, 9, 36, 16);
  console.CursorHidden();
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kTopBorder = "╔════════Readme.txt" + Repeat("═", 60) + "╗";
const std::string kBottomBorder = "╚" + Repeat("═", 78) + "╝";

// A row of the box holding this text (ASCII, at most 78 characters).
std::string Framed(const std::string& text) {
  return "║" + text + std::string(78 - text.size(), ' ') + "║";
}

// The whole screen the viewer shows for these lines of text.
std::vector<std::string> BoxWith(std::vector<std::string> lines) {
  std::vector<std::string> rows = {kTopBorder};
  for (const std::string& line : Padded(std::move(lines))) rows.push_back(Framed(line));
  rows.push_back(kBottomBorder);
  rows.push_back(std::string(80, ' '));
  return rows;
}

std::vector<std::string> ScreenRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(RowText(screen, row));
  return rows;
}

struct ShowCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ReadmeViewer, ShowsTheFirstLinesInABoxThatFillsTheScreen) {
  const std::string x100 = "0123456789" + Repeat("abcdefghij", 9);
  const std::string y78 = Repeat("Wiese ", 13);
  std::string fiveLines;
  for (int i = 1; i <= 5; ++i) fiveLines += "Zeile " + std::to_string(i) + "\r\n";
  const ShowCase cases[] = {
      {"CR LF lines", "Die Wiese\r\nist gross.\r\n", {"Die Wiese", "ist gross."}},
      {"five lines", fiveLines, {"Zeile 1", "Zeile 2", "Zeile 3", "Zeile 4", "Zeile 5"}},
      {"a line of 100", x100 + "\r\nnaechste\r\n", {x100.substr(0, 78), "naechste"}},
      {"a line of 78", y78 + "\r\nnaechste\r\n", {y78, "naechste"}},
      {"Ctrl-Z in line 3",
       "eins\r\nzwei\r\ndr\x1a"
       "ei\r\nvier\r\n",
       {"eins", "zwei", "dr"}},
      {"an empty file", "", {}},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDirectory dir;
    dir.WriteFile("readme.txt", c.bytes);
    TestProgram t;
    OpenMenuWindow(t.console);
    t.port.AddKeys("q");
    ShowReadme(t.program, t.program);

    EXPECT_EQ(ScreenRows(t.screen()), BoxWith(c.lines));
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(AttrAt(t.screen(), column, row), kMenuAttr) << column << "," << row;
      }
    }
    EXPECT_EQ(t.screen().WhereX(), 1);
    EXPECT_EQ(t.screen().WhereY(), 3);
    EXPECT_EQ(t.screen().Cursor(), CursorShape::kHidden);
    EXPECT_EQ(t.program.lastKey, 'l');
    EXPECT_TRUE(t.port.ScriptDone());
  }
}

TEST(ReadmeViewer, LineFeedsWithoutCarriageReturnsMoveTheCursorDownAndScroll) {
  ScopedDirectory dir;
  dir.WriteFile("readme.txt", "ab\ncd\nef");
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  ShowReadme(t.program, t.program);

  // Each line feed moves down in its column and pushes the rest down a row; the
  // screen scrolled up twice, taking the top border and "ab" with it.
  std::vector<std::string> rows = {
      "   cd" + std::string(75, ' '),
      "     ef" + std::string(72, ' ') + "║",
  };
  for (int i = 0; i < 21; ++i) rows.push_back(Framed(""));
  rows.push_back(kBottomBorder);
  rows.push_back(std::string(80, ' '));
  EXPECT_EQ(ScreenRows(t.screen()), rows);
}

TEST(ReadmeViewer, OtherControlBytesActByTheConsolesRules) {
  ScopedDirectory dir;
  dir.WriteFile("readme.txt",
                "a\tb\x07"
                "c\x08"
                "d\r\nzwei\r\n");
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  ShowReadme(t.program, t.program);
  // The tab shows its glyph, the bell rings without a cell, the backspace steps back.
  EXPECT_EQ(RowText(t.screen(), 2, 1, 6), "║a○bd ");
  EXPECT_EQ(CharAt(t.screen(), 3, 2), 9);
  EXPECT_EQ(t.screen().BellCount(), 1u);
  EXPECT_EQ(RowText(t.screen(), 2, 80, 80), "║");
  EXPECT_EQ(RowText(t.screen(), 3), Framed("zwei"));
}

TEST(ReadmeViewer, EscapeSequencesInTheFileAreOnlyCells) {
  const std::string line = "\x1b[2J\x1b[31mrot\x1b[0m\x1b]0;Titel\x1b\\";
  ScopedDirectory dir;
  dir.WriteFile("readme.txt", line + "\r\nzwei\r\n");
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  ShowReadme(t.program, t.program);

  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_EQ(CharAt(t.screen(), static_cast<int>(2 + i), 2), static_cast<std::uint8_t>(line[i]))
        << i;
  }
  EXPECT_EQ(RowText(t.screen(), 2, 2, 17), "←[2J←[31mrot←[0m");
  // Nothing else changed: no colour, no clearing, the rest of the box as it should be.
  std::vector<std::string> expected = BoxWith({"", "zwei"});
  const std::vector<std::string> rows = ScreenRows(t.screen());
  for (std::size_t row = 0; row < 25; ++row) {
    if (row == 1) continue;
    EXPECT_EQ(rows[row], expected[row]) << row + 1;
  }
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(AttrAt(t.screen(), column, 2), kMenuAttr) << column;
  }
  EXPECT_EQ(t.screen().BellCount(), 0u);
}

TEST(ReadmeViewer, WhatCannotBeOpenedOrReadIsReportedInTheMenusWindow) {
  enum class Kind { kMissing, kDirectory, kNamedPipe, kFailsToRead };
  const std::optional<std::string> failing = FileThatFailsToRead();
  for (Kind kind : {Kind::kMissing, Kind::kDirectory, Kind::kNamedPipe, Kind::kFailsToRead}) {
    SCOPED_TRACE(static_cast<int>(kind));
    if (kind == Kind::kFailsToRead && !failing) continue;  // not on this system
    ScopedDirectory dir;
    if (kind == Kind::kDirectory) std::filesystem::create_directory("readme.txt");
    if (kind == Kind::kNamedPipe) {
      ASSERT_EQ(::mkfifo("readme.txt", 0600), 0);
    }
    if (kind == Kind::kFailsToRead) std::filesystem::create_symlink(*failing, "readme.txt");
    TestProgram t;
    t.console.WriteText("außerhalb"_cp);
    OpenMenuWindow(t.console);
    t.port.AddKeys("q");
    ShowReadme(t.program, t.program);

    EXPECT_EQ(RowText(t.screen(), 9, 19, 36), "Datei readme.txt  ");
    EXPECT_EQ(RowText(t.screen(), 10, 19, 36), "nicht gefunden!   ");
    EXPECT_EQ(RowText(t.screen(), 11, 19, 36), std::string(18, ' '));
    EXPECT_EQ(AttrAt(t.screen(), 36, 16), kMenuAttr);
    EXPECT_EQ(AttrAt(t.screen(), 37, 16), 0x07);
    EXPECT_EQ(RowText(t.screen(), 1, 1, 9), "außerhalb");
    EXPECT_EQ(t.screen().WhereX(), 1);
    EXPECT_EQ(t.screen().WhereY(), 3);
    EXPECT_EQ(t.program.lastKey, 'l');
  }
}

// The data directories in order: the current directory's file wins, the installed
// one serves where the current directory has none, and with neither the message is
// the one of old.
TEST(ReadmeViewer, TheCurrentDirectoryWinsThenTheInstalledDirectoryServes) {
  const struct {
    const char* label;
    const char* here;       // readme.txt in the current directory, if any
    const char* installed;  // readme.txt in the installed data directory, if any
    const char* row2;       // what row 2 of the screen then reads, from column 2
  } cases[] = {
      {"both", "hier\r\n", "installiert\r\n", "hier"},
      {"only installed", nullptr, "installiert\r\n", "installiert"},
      {"only here", "hier\r\n", nullptr, "hier"},
      {"neither", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedDirectory dir;
    std::filesystem::create_directories("prefix/share/grumbolt");
    if (c.here) dir.WriteFile("readme.txt", c.here);
    if (c.installed) dir.WriteFile("prefix/share/grumbolt/readme.txt", c.installed);
    TestProgram t;
    t.program.dataDirectories = {"", (dir.Path() / "prefix/share/grumbolt").string()};
    OpenMenuWindow(t.console);
    t.port.AddKeys("q");
    ShowReadme(t.program, t.program);
    if (c.row2 == nullptr) {
      EXPECT_EQ(RowText(t.screen(), 9, 19, 36), "Datei readme.txt  ");
      EXPECT_EQ(RowText(t.screen(), 10, 19, 36), "nicht gefunden!   ");
    } else {
      EXPECT_EQ(RowText(t.screen(), 1, 1, 19), "╔════════Readme.txt");
      const std::string row2 = c.row2;
      EXPECT_EQ(RowText(t.screen(), 2, 2, 1 + static_cast<int>(row2.size())), row2);
    }
  }
}

TEST(ReadmeViewer, AnyKeyClosesItAndLeavesLastKeyL) {
  for (std::uint8_t key :
       {std::uint8_t{27}, std::uint8_t{'r'}, std::uint8_t{'g'}, std::uint8_t{'+'}}) {
    SCOPED_TRACE(key);
    ScopedDirectory dir;
    dir.WriteFile("readme.txt", "text\r\n");
    TestProgram t;
    OpenMenuWindow(t.console);
    t.port.AddKeys(std::string(1, static_cast<char>(key)));
    ShowReadme(t.program, t.program);
    EXPECT_EQ(t.program.lastKey, 'l');
    EXPECT_FALSE(t.program.flags.quitRequested);
    EXPECT_FALSE(t.program.flags.resetRequested);
    EXPECT_EQ(t.program.delayMs, 0);
  }
  // An extended key closes it with its first half; the second half waits.
  ScopedDirectory dir;
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddExtendedKey(80);
  ShowReadme(t.program, t.program);
  EXPECT_EQ(t.program.lastKey, 'l');
  EXPECT_EQ(t.port.KeysLeft(), 1u);
}

TEST(ReadmeViewer, EachViewReadsTheFileAnew) {
  ScopedDirectory dir;
  TestProgram t;
  const auto view = [&t] {
    OpenMenuWindow(t.console);
    t.port.AddKeys("q");
    ShowReadme(t.program, t.program);
  };
  dir.WriteFile("readme.txt", "erste Fassung\r\nmit zwei Zeilen\r\n");
  view();
  EXPECT_EQ(ScreenRows(t.screen()), BoxWith({"erste Fassung", "mit zwei Zeilen"}));
  dir.WriteFile("readme.txt", "zweite\r\n");
  view();
  EXPECT_EQ(ScreenRows(t.screen()), BoxWith({"zweite"}));
  std::filesystem::remove("readme.txt");
  view();
  EXPECT_EQ(RowText(t.screen(), 9, 19, 36), "Datei readme.txt  ");
}

// A file without a line end is one line, read to its end by the viewer's rule; a
// sparse file of any size costs no disk. The port is asked before every read whether
// the program is to end, so a huge file cannot make the program deaf.
void WriteSparseReadme(const ScopedDirectory& dir, std::uintmax_t size) {
  dir.WriteFile("readme.txt", "");
  std::filesystem::resize_file(dir.Path() / "readme.txt", size);
}

TEST(ReadmeViewer, AHugeLineIsReadToItsEndWithTheEndCheckedBeforeEveryRead) {
  ScopedDirectory dir;
  const std::uintmax_t size = std::uintmax_t{16} << 20;
  WriteSparseReadme(dir, size);
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  ShowReadme(t.program, t.program);
  EXPECT_EQ(ScreenRows(t.screen()), BoxWith({std::string(78, ' ')}));  // byte 0 is a blank
  EXPECT_GE(t.port.EndChecks(), size / kReadmeReadSize);
}

TEST(ReadmeViewer, AnEndRaisedWhileAHugeFileIsReadStopsTheReadingThere) {
  ScopedDirectory dir;
  WriteSparseReadme(dir, std::uintmax_t{8} << 30);
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  struct Ended {};
  // As the terminal port raises a signal's end: from the check, by throwing.
  t.port.SetEndCheckObserver([&t] {
    if (t.port.EndChecks() == 3) throw Ended{};
  });
  const std::uint64_t before = t.screen().Version();
  EXPECT_THROW(ShowReadme(t.program, t.program), Ended);
  EXPECT_EQ(t.port.EndChecks(), 3u);
  EXPECT_EQ(t.screen().Version(), before) << "nothing is drawn before the file is read";
  EXPECT_EQ(t.port.KeysLeft(), 1u);
}

// The readme we ship: the format the viewer shows without cutting or scrolling.
TEST(ShippedReadme, FitsTheViewerAndIsCodePage437WithCrLfLineEnds) {
  std::ifstream in(std::string(GRUMBOLT_SOURCE_DIR) + "/data/readme.txt", std::ios::binary);
  ASSERT_TRUE(in) << "data/readme.txt is missing";
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  int lines = 0;
  std::size_t lineLength = 0;
  bool germanLetter = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == '\r') {
      ASSERT_LT(i + 1, bytes.size());
      EXPECT_EQ(bytes[i + 1], '\n') << "line " << lines + 1;
      ++lines;
      lineLength = 0;
      ++i;
      continue;
    }
    EXPECT_FALSE(byte < 32 || byte == 127)
        << "control byte " << int{byte} << " in line " << lines + 1;
    // UTF-8 would show up as box-drawing pairs; umlauts and ß are single bytes here.
    if (byte == 0x84 || byte == 0x94 || byte == 0x81 || byte == 0xE1 || byte == 0x8E ||
        byte == 0x99 || byte == 0x9A) {
      germanLetter = true;
    }
    EXPECT_NE(byte, 0xC3) << "UTF-8 lead byte in line " << lines + 1;
    ++lineLength;
    EXPECT_LE(lineLength, kReadmeLineLength) << "line " << lines + 1;
  }
  EXPECT_LE(lines, kReadmeRows);
  EXPECT_TRUE(germanLetter);

  // Shown, it fills the box without scrolling: the borders are where they belong.
  ScopedDirectory dir;
  dir.WriteFile("readme.txt", bytes);
  TestProgram t;
  OpenMenuWindow(t.console);
  t.port.AddKeys("q");
  ShowReadme(t.program, t.program);
  EXPECT_EQ(RowText(t.screen(), 1), kTopBorder);
  EXPECT_EQ(RowText(t.screen(), 24), kBottomBorder);
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(RowText(t.screen(), row, 80, 80), "║") << row;
  }
}

}  // namespace
}  // namespace grumbolt
