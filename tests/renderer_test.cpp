// SPDX-License-Identifier: MIT
// The renderer: frames as diffs of cells, applied to a strict terminal model.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/cp437.h"
#include "support/sixel_decoder.h"
#include "support/terminal_model.h"
#include "terminal/size_notice.h"

namespace grumbolt {
namespace {

using testing::ModelCell;
using testing::TerminalModel;

// The ANSI colour of each text-mode colour 0-7 (text blue 1 is ANSI blue 4, red 4 is red 1).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

ModelCell Expected(const Cell& cell) {
  const int fg = cell.attr & 0x0F;
  return ModelCell{kCp437ToUnicode[cell.ch], kAnsi[fg & 7] + (fg >= 8 ? 8 : 0),
                   kAnsi[(cell.attr >> 4) & 7], (cell.attr & 0x80) != 0};
}

// The control sequences of a frame that end in one of the given final bytes.
int CountSequences(const std::string& frame, std::string_view finals) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    if (frame[i] != '\x1b' || frame[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < frame.size() && frame[j] >= 0x20 && frame[j] <= 0x3F) ++j;
    if (j < frame.size() && finals.find(frame[j]) != std::string_view::npos) ++count;
    i = j;
  }
  return count;
}

// Cursor moves: to a place, forward in the row, to a column of the row.
constexpr std::string_view kMoves = "HCG";

class RendererTest : public ::testing::Test {
 protected:
  // Renders the screen and applies the frame to the model terminal.
  std::string Frame() {
    std::string out;
    renderer.RenderText(screen, out);
    terminal.Apply(out);
    return out;
  }

  void ExpectTerminalShowsScreen(const TerminalModel& model) {
    EXPECT_TRUE(model.Errors().empty()) << ::testing::PrintToString(model.Errors());
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        ASSERT_EQ(model.At(column, row), Expected(screen.At(column, row)))
            << "cell " << column << "," << row;
      }
    }
    const bool visible = screen.Cursor() == CursorShape::kNormal;
    EXPECT_EQ(model.CursorVisible(), visible);
    if (visible) {
      EXPECT_EQ(model.CursorColumn(), screen.CursorColumn());
      EXPECT_EQ(model.CursorRow(), screen.CursorRow());
    }
  }
  void ExpectTerminalShowsScreen() { ExpectTerminalShowsScreen(terminal); }

  void WriteAt(int column, int row, std::string_view text, int color = 7, int background = 0) {
    screen.GotoXY(column, row);
    screen.TextColor(color);
    screen.TextBackground(background);
    screen.WriteText(text);
  }

  Screen screen;
  Renderer renderer;
  TerminalModel terminal;
};

TEST_F(RendererTest, FirstFrameRepaintsTheWholeScreen) {
  WriteAt(1, 1, "Gras", 15, 2);
  WriteAt(76, 25, "Ende", 7, 1);
  WriteAt(3, 3, "Fuchs", 143, 4);
  const std::string frame = Frame();
  EXPECT_EQ(terminal.Clears(), 1);
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
  WriteAt(5, 5, "abc");
  Frame();
  EXPECT_EQ(Frame(), "");
  // Cells rewritten with what they hold already: the screen changed, the picture not.
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  WriteAt(5, 5, "abc");
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, OneChangedCellSendsAFewBytesNotTheScreen) {
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  WriteAt(40, 12, "K", 7, 1);
  const std::string frame = Frame();
  EXPECT_LE(frame.size(), 24u) << ::testing::PrintToString(frame);
  EXPECT_EQ(CountSequences(frame, "J"), 0) << "no clearing for one cell";
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, EscapeByteInACellIsShownAsItsArrowGlyphNeverSent) {
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  screen.GotoXY(10, 10);
  screen.WriteText(
      "\x1b[31m\x1b]0;x\x1b"
      "c");
  const std::string frame = Frame();
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] == '\x1b') {
      ASSERT_LT(i + 1, frame.size());
      EXPECT_EQ(frame[i + 1], '[') << "an ESC that is not one of the renderer's own sequences";
    }
  }
  EXPECT_EQ(terminal.RowText(10, 10, 21), "←[31m←]0;x←c");
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, NeighbouringChangedCellsNeedOneMoveAndOneColour) {
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  WriteAt(10, 5, "Hallo Wiese", 14, 1);
  std::string frame = Frame();
  EXPECT_EQ(CountSequences(frame, kMoves), 1) << ::testing::PrintToString(frame);
  EXPECT_EQ(CountSequences(frame, "m"), 1) << ::testing::PrintToString(frame);
  // Two runs apart need a move each; the colour is remembered from the last frame.
  WriteAt(2, 7, "ab", 14, 1);
  WriteAt(30, 7, "cd", 14, 1);
  frame = Frame();
  EXPECT_EQ(CountSequences(frame, kMoves), 2) << ::testing::PrintToString(frame);
  EXPECT_EQ(CountSequences(frame, "m"), 0) << ::testing::PrintToString(frame);
  ExpectTerminalShowsScreen();
}

// Moves take the shortest form: forward or to a column within the row, else to
// the place; a short gap of unchanged cells in the colours in force is written over
// instead of moved across.
TEST_F(RendererTest, MovesTakeTheShortestFormAndShortGapsAreWrittenOver) {
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  WriteAt(10, 5, "a");
  WriteAt(30, 5, "b");
  EXPECT_EQ(Frame(), "\x1b[5;10Ha\x1b[19Cb");
  WriteAt(40, 5, "x");
  WriteAt(43, 5, "y");
  EXPECT_EQ(Frame(), "\x1b[9Cx  y");
  // A gap in other colours than those in force is moved across.
  WriteAt(51, 6, "..", 7, 1);
  Frame();
  WriteAt(50, 6, "p");
  WriteAt(53, 6, "q");
  EXPECT_EQ(Frame(), "\x1b[50G\x1b[40mp\x1b[2Cq");
  WriteAt(1, 9, "z");
  EXPECT_EQ(Frame(), "\x1b[9;1Hz");
  ExpectTerminalShowsScreen();
}

struct ColourCase {
  std::uint8_t from;  // the colours in force, set by the cell before
  std::uint8_t to;
  const char* sgr;
};

// Every colour is named explicitly (black as 40, never as the terminal's default),
// from a reset when what the terminal shows is not known, and after that only the
// part that changes.
TEST_F(RendererTest, TextColoursMapToAnsiColoursAndOnlyTheChangeIsSent) {
  const ColourCase cases[] = {
      {0x70, 0x07, "\x1b[37;40m"},    // light grey on black: black stays black on a light theme
      {0x70, 0x17, "\x1b[37;44m"},    // on blue (text 1 is ANSI 4)
      {0x70, 0x47, "\x1b[37;41m"},    // on red (text 4 is ANSI 1)
      {0x70, 0x27, "\x1b[37;42m"},    // on green
      {0x70, 0x01, "\x1b[34;40m"},    // blue text
      {0x70, 0x04, "\x1b[31;40m"},    // red text
      {0x70, 0x36, "\x1b[33;46m"},    // brown on cyan
      {0x70, 0x5E, "\x1b[93;45m"},    // yellow (bright brown) on magenta
      {0x70, 0x09, "\x1b[94;40m"},    // light blue
      {0x70, 0x0C, "\x1b[91;40m"},    // light red
      {0x70, 0x0F, "\x1b[97;40m"},    // white
      {0x70, 0x08, "\x1b[90;40m"},    // dark grey
      {0x70, 0x8F, "\x1b[97;40;5m"},  // blinking white
      {0x70, 0xA7, "\x1b[37;42;5m"},  // blinking on green
      {0x07, 0x27, "\x1b[42m"},       // only the background
      {0x17, 0x1F, "\x1b[97m"},       // only the foreground
      {0x8F, 0x0F, "\x1b[25m"},       // only the blinking, off
      {0x07, 0x87, "\x1b[5m"},        // and on
  };
  for (const ColourCase& c : cases) {
    Screen s;
    s.SetCursor(CursorShape::kHidden);
    Renderer r;
    TerminalModel model;
    std::string out;
    r.RenderText(s, out);
    const std::size_t firstColours = out.find('m');
    ASSERT_NE(firstColours, std::string::npos);
    const std::size_t start = out.rfind("\x1b[", firstColours);
    EXPECT_EQ(out.substr(start, firstColours + 1 - start), "\x1b[0;37;40m") << "from a reset";
    model.Apply(out);
    s.GotoXY(19, 3);
    s.SetAttribute(c.from);
    s.WriteChar('Y');
    s.SetAttribute(c.to);
    s.WriteChar('X');
    out.clear();
    r.RenderText(s, out);
    model.Apply(out);
    const std::string expected = std::string("Y") + c.sgr + "X";
    EXPECT_NE(out.find(expected), std::string::npos)
        << "attr " << int{c.from} << " to " << int{c.to} << ": " << ::testing::PrintToString(out);
    EXPECT_EQ(model.At(20, 3), Expected(Cell{'X', c.to})) << "attr " << int{c.to};
  }
}

TEST_F(RendererTest, WithDirectColourTheTextColoursAreTheExactHardwareValues) {
  const ColourCase cases[] = {
      {0x70, 0x07, "\x1b[38;2;170;170;170;48;2;0;0;0m"},      // light grey on black
      {0x70, 0x06, "\x1b[38;2;170;85;0;48;2;0;0;0m"},         // brown, not a dark yellow
      {0x70, 0x60, "\x1b[48;2;170;85;0m"},                    // on brown, black as before
      {0x70, 0x27, "\x1b[38;2;170;170;170;48;2;0;170;0m"},    // on green (grass)
      {0x70, 0x17, "\x1b[38;2;170;170;170;48;2;0;0;170m"},    // on blue (rabbits)
      {0x70, 0x47, "\x1b[38;2;170;170;170;48;2;170;0;0m"},    // on red (foxes)
      {0x70, 0x5F, "\x1b[38;2;255;255;255;48;2;170;0;170m"},  // white on magenta
      {0x70, 0x0E, "\x1b[38;2;255;255;85;48;2;0;0;0m"},       // yellow
      {0x70, 0x08, "\x1b[38;2;85;85;85;48;2;0;0;0m"},         // dark grey
      {0x70, 0x8F, "\x1b[38;2;255;255;255;48;2;0;0;0;5m"},    // blinking white
      {0x07, 0x17, "\x1b[48;2;0;0;170m"},                     // only the background
  };
  for (const ColourCase& c : cases) {
    Screen s;
    s.SetCursor(CursorShape::kHidden);
    Renderer r;
    r.SetDirectColor(true);
    std::string out;
    r.RenderText(s, out);
    EXPECT_NE(out.find("\x1b[0;38;2;170;170;170;48;2;0;0;0m"), std::string::npos)
        << "the first colours from a reset";
    s.GotoXY(19, 3);
    s.SetAttribute(c.from);
    s.WriteChar('Y');
    s.SetAttribute(c.to);
    s.WriteChar('X');
    out.clear();
    r.RenderText(s, out);
    const std::string expected = std::string("Y") + c.sgr + "X";
    EXPECT_NE(out.find(expected), std::string::npos)
        << "attr " << int{c.from} << " to " << int{c.to} << ": " << ::testing::PrintToString(out);
  }
}

TEST_F(RendererTest, EveryCodePageByteIsSentAsItsGlyphNeverAsAControl) {
  // Every byte the screen can hold (7, 8, 10 and 13 act when written), in changing colours.
  int written = 0;
  for (int b = 0; b < 256; ++b) {
    if (b == 7 || b == 8 || b == 10 || b == 13) continue;
    screen.SetAttribute(static_cast<std::uint8_t>(b * 37 + 11));
    screen.GotoXY(written % 64 + 1, written / 64 + 2);
    screen.WriteChar(static_cast<std::uint8_t>(b));
    ++written;
  }
  const std::string frame = Frame();
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const auto byte = static_cast<unsigned char>(frame[i]);
    EXPECT_NE(byte, 0x7F) << "DEL at " << i;
    if (byte < 0x20) {
      ASSERT_EQ(byte, 0x1B) << "control byte " << int{byte} << " at " << i;
      ASSERT_LT(i + 1, frame.size());
      EXPECT_EQ(frame[i + 1], '[');
    }
    // A C1 control in UTF-8 is C2 80 to C2 9F.
    if (byte == 0xC2 && i + 1 < frame.size()) {
      EXPECT_GE(static_cast<unsigned char>(frame[i + 1]), 0xA0) << "C1 control at " << i;
    }
  }
  ExpectTerminalShowsScreen();  // the model also rejects anything it does not know
}

TEST_F(RendererTest, CursorIsAnUnderlineWhereTheConsoleHasItOrHidden) {
  WriteAt(12, 7, "");
  Frame();
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.CursorShape(), 3);
  EXPECT_EQ(terminal.CursorColumn(), 12);
  EXPECT_EQ(terminal.CursorRow(), 7);
  // A move of the cursor alone sends just the move.
  screen.GotoXY(30, 20);
  const std::string frame = Frame();
  EXPECT_EQ(frame, "\x1b[20;30H");
  screen.SetCursor(CursorShape::kHidden);
  EXPECT_EQ(Frame(), "\x1b[?25l");
  EXPECT_FALSE(terminal.CursorVisible());
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, BellsSinceTheLastFrameRingOnce) {
  screen.SetCursor(CursorShape::kHidden);
  Frame();
  screen.WriteChar(7);
  screen.WriteChar(7);
  EXPECT_EQ(Frame(), "\a");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(terminal.Bells(), 1);
}

TEST_F(RendererTest, InvalidateRepaintsEverythingOnAFreshTerminal) {
  WriteAt(1, 1, "Gras gewachsen...", 7, 2);
  WriteAt(60, 20, "0123456789", 12, 4);
  Frame();
  renderer.Invalidate();
  TerminalModel fresh;
  fresh.Apply("garbage that the terminal showed meanwhile");
  std::string out;
  renderer.RenderText(screen, out);
  fresh.Apply(out);
  ExpectTerminalShowsScreen(fresh);
}

TEST_F(RendererTest, RandomEditsKeepTheTerminalInStepWithTheScreen) {
  std::mt19937 random(12345);
  for (int frame = 0; frame < 200; ++frame) {
    const int edits = static_cast<int>(random() % 40);
    for (int e = 0; e < edits; ++e) {
      switch (random() % 8) {
        case 0:
          screen.Window(1, 1, 80, 25);
          break;
        case 1: {
          const int x = static_cast<int>(random() % 70) + 1;
          const int y = static_cast<int>(random() % 20) + 1;
          screen.Window(x, y, x + static_cast<int>(random() % 10),
                        y + static_cast<int>(random() % 5));
          break;
        }
        case 2:
          screen.ClrScr();
          break;
        case 3:
          screen.SetCursor(random() % 2 ? CursorShape::kNormal : CursorShape::kHidden);
          break;
        default:
          screen.SetAttribute(static_cast<std::uint8_t>(random()));
          screen.GotoXY(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1);
          screen.WriteChar(static_cast<std::uint8_t>(random()));
          break;
      }
    }
    Frame();
    ExpectTerminalShowsScreen();
    if (HasFatalFailure()) return;
  }
}

TEST(RendererSize, NothingIsDrawnOutsideASmallerTerminalAndALargerOneKeepsTheScreenAtTopLeft) {
  struct Size {
    int columns, rows;
  };
  for (const Size size : {Size{60, 20}, Size{80, 24}, Size{79, 25}, Size{100, 40}}) {
    Screen screen;
    screen.TextBackground(1);
    screen.ClrScr();
    screen.GotoXY(80, 25);
    Renderer renderer;
    renderer.SetTerminalSize(size.columns, size.rows);
    TerminalModel terminal(size.columns, size.rows);
    std::string out;
    renderer.RenderText(screen, out);
    terminal.Apply(out);
    EXPECT_TRUE(terminal.Errors().empty())
        << size.columns << "x" << size.rows << ::testing::PrintToString(terminal.Errors());
    const int shownColumns = std::min(80, size.columns);
    const int shownRows = std::min(25, size.rows);
    EXPECT_EQ(terminal.At(shownColumns, shownRows).background, 4);
    if (size.columns > 80) {
      EXPECT_EQ(terminal.At(81, 1).background, 0);
    }
  }
}

TEST(RendererGraphics, GlyphScreenIsDiffedInItsColoursOnBlack) {
  GlyphScreen cells{};
  cells[0] = {U'⣿', 10};
  cells[1] = {U'\x1b', 15};    // a control code point is shown as its glyph, never sent
  cells[2] = {U'\u009b', 15};  // a C1 control is never sent either
  cells[80 * 24 + 79] = {U'⠁', 4};
  Renderer renderer;
  TerminalModel terminal;
  std::string out;
  renderer.RenderGraphics(cells, out);
  terminal.Apply(out);
  EXPECT_TRUE(terminal.Errors().empty()) << ::testing::PrintToString(terminal.Errors());
  EXPECT_EQ(terminal.At(1, 1), (ModelCell{U'⣿', 10, 0, false}));  // light green: ANSI 2 + 8
  EXPECT_EQ(terminal.At(2, 1).glyph, U'←');
  EXPECT_EQ(terminal.At(3, 1).glyph, U'?');
  EXPECT_EQ(terminal.At(80, 25), (ModelCell{U'⠁', 1, 0, false}));  // red: ANSI 1
  EXPECT_FALSE(terminal.CursorVisible());

  out.clear();
  renderer.RenderGraphics(cells, out);
  EXPECT_EQ(out, "");
  cells[5] = {U'⡀', 14};
  out.clear();
  renderer.RenderGraphics(cells, out);
  EXPECT_LE(out.size(), 24u);
  terminal.Apply(out);
  EXPECT_EQ(terminal.At(6, 1), (ModelCell{U'⡀', 11, 0, false}));  // yellow: ANSI 3 + 8
}

// The sixel image in a frame, decoded; the frame must hold exactly one.
testing::DecodedSixel ImageIn(const std::string& frame) {
  const std::size_t start = frame.find("\x1bP");
  const std::size_t end = frame.find("\x1b\\", start);
  if (start == std::string::npos || end == std::string::npos) {
    throw std::runtime_error("no image in the frame");
  }
  if (frame.find("\x1bP", end) != std::string::npos) {
    throw std::runtime_error("more than one image in the frame");
  }
  return testing::DecodeSixel(frame.substr(start, end + 2 - start));
}

// The frame without its image, for the terminal model.
std::string WithoutImage(const std::string& frame) {
  const std::size_t start = frame.find("\x1bP");
  if (start == std::string::npos) return frame;
  return frame.substr(0, start) + frame.substr(frame.find("\x1b\\", start) + 2);
}

TEST(RendererImage, AnImageReplacesTheScreenInOneSynchronizedUpdate) {
  std::vector<std::uint8_t> pixels(48 * 12, 0);
  pixels[5] = 2;
  pixels[11 * 48 + 47] = 4;
  const PaletteImage image{pixels, 48, 12};
  Screen screen;
  screen.WriteText("Wiese");  // cursor visible after the text
  Renderer renderer;
  TerminalModel terminal;
  std::string out;
  renderer.RenderText(screen, out);
  terminal.Apply(out);
  ASSERT_TRUE(terminal.CursorVisible());

  out.clear();
  renderer.RenderImage(image, 1, out);
  ASSERT_TRUE(out.starts_with("\x1b[?2026h")) << ::testing::PrintToString(out.substr(0, 40));
  ASSERT_TRUE(out.ends_with("\x1b[?2026l"));
  terminal.Apply(WithoutImage(out.substr(8, out.size() - 16)));
  EXPECT_TRUE(terminal.Errors().empty()) << ::testing::PrintToString(terminal.Errors());
  EXPECT_EQ(terminal.Clears(), 2) << "the text is cleared away first";
  EXPECT_EQ(terminal.RowText(1, 1, 5), "     ");
  EXPECT_EQ(terminal.At(1, 1).background, 0);
  EXPECT_FALSE(terminal.CursorVisible());
  EXPECT_EQ(terminal.CursorColumn(), 1) << "the image starts at the top-left corner";
  EXPECT_EQ(terminal.CursorRow(), 1);
  const testing::DecodedSixel decoded = ImageIn(out);
  ASSERT_EQ(decoded.width, 48);
  ASSERT_EQ(decoded.height, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 48; ++x) {
      ASSERT_EQ(decoded.RegisterAt(x, y), pixels[static_cast<std::size_t>(y) * 48 + x]);
    }
  }

  // The same image again: nothing. The next one: drawn over the last, no clearing.
  out.clear();
  renderer.RenderImage(image, 1, out);
  EXPECT_EQ(out, "");
  pixels[6] = 1;
  renderer.RenderImage(image, 2, out);
  EXPECT_EQ(CountSequences(out, "J"), 0) << ::testing::PrintToString(out.substr(0, 60));
  EXPECT_EQ(ImageIn(out).RegisterAt(6, 0), 1);
  // After the terminal was lost (a resize, a resume), the image is sent whole again.
  renderer.Invalidate();
  out.clear();
  renderer.RenderImage(image, 2, out);
  EXPECT_EQ(CountSequences(out, "J"), 1);
  EXPECT_EQ(ImageIn(out).RegisterAt(6, 0), 1);

  // Back to text: repainted whole over the image.
  out.clear();
  renderer.RenderText(screen, out);
  TerminalModel fresh;
  fresh.Apply(out);
  EXPECT_EQ(fresh.Clears(), 1);
  EXPECT_EQ(fresh.RowText(1, 1, 5), "Wiese");
  EXPECT_TRUE(fresh.CursorVisible());
}

TEST(RendererNotice, NoticeFitsAnyTerminalAndTheScreenComesBackWhole) {
  const std::string text = SmallTerminalNotice(80, 24);
  // As it reads on the terminal: the no-break spaces that hold the sizes together as blanks.
  const std::string shown =
      "Grumbolt braucht ein Terminal von mindestens 80 × 25 Zeichen; dieses hat 80 × 24. "
      "Bitte vergrößern – Strg+C beendet.";
  struct Size {
    int columns, rows;
    bool wholeTextFits;
  };
  for (const Size size : {Size{80, 24, true}, Size{40, 10, true}, Size{12, 12, false},
                          Size{10, 2, false}, Size{1, 1, false}}) {
    Screen screen;
    screen.WriteText("Wiese");
    Renderer renderer;
    renderer.SetTerminalSize(size.columns, size.rows);
    TerminalModel terminal(size.columns, size.rows);
    std::string out;
    renderer.RenderNotice(text, out);
    terminal.Apply(out);
    const std::string where = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    EXPECT_TRUE(terminal.Errors().empty()) << where << ::testing::PrintToString(terminal.Errors());
    EXPECT_FALSE(terminal.CursorVisible()) << where;
    if (size.wholeTextFits) {
      std::string joined;
      for (int row = 1; row <= size.rows; ++row) {
        std::string line = terminal.RowText(row);
        line.erase(0, line.find_first_not_of(' '));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        EXPECT_FALSE(line.starts_with("×") || line.ends_with("×"))
            << where << ": a size torn apart: " << line;
        if (!joined.empty()) joined += ' ';
        joined += line;
      }
      EXPECT_EQ(joined, shown) << where;
    }
    out.clear();
    renderer.RenderNotice(text, out);
    EXPECT_EQ(out, "") << where << ": the same notice is not sent again";

    // Large enough again: the screen is repainted whole.
    renderer.SetTerminalSize(80, 25);
    TerminalModel large;
    large.Apply("stale");
    out.clear();
    renderer.RenderText(screen, out);
    large.Apply(out);
    EXPECT_EQ(large.RowText(1, 1, 6), "Wiese ") << where;
  }
}

}  // namespace
}  // namespace grumbolt
