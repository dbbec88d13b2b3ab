// SPDX-License-Identifier: MIT
// The emulated screen's rules: window, cursor, attribute, output bytes, wrap and
// scroll, clearing and numbers.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::RowText;

// Drives a Screen through its public calls and compares the cells, cursor, attribute and counters
// afterwards with expected values. Many tests first fill the screen with row letters, so that a
// cell that moved or was overwritten shows up by its letter, and then narrow the window. Positions
// passed to the screen are relative to the window, while the helpers that read cells back take
// screen columns and rows counted from 1. The parameterised suites hold one rule each in a table
// of named cases. The later tests run the same work through two screens, or through a bulk write
// and single draws, and demand equal results.
struct Rect {
  int x1, y1, x2, y2;
};
constexpr Rect kFull{1, 1, 80, 25};
// A small window, 5 columns by 3 rows, at screen columns 10-14 and rows 5-7.
constexpr Rect kSmall{10, 5, 14, 7};

// Row r holds the letter 'a' + r - 1 in every column, so that a scroll, or a cell
// changed where none should be, shows. The bottom-right cell stays blank, since
// writing it would scroll the screen.
void FillWithRowLetters(Screen& s) {
  for (int row = 1; row <= kScreenRows; ++row) {
    // GotoXY counts from the window's corner, so the fill has to run while the window is still the
    // whole screen; callers set a smaller window afterwards. Moving at each row also makes the
    // fill independent of where the previous row's wrap left the cursor.
    s.GotoXY(1, row);
    const int columns = row == kScreenRows ? kScreenColumns - 1 : kScreenColumns;
    for (int column = 1; column <= columns; ++column) {
      // The letter is written in the attribute current at the time, which on a new screen is 0x07.
      // Tests that look for 0x07 on untouched cells depend on filling before they change a colour.
      // Row 1 gives 'a' and row 25 gives 'y'.
      s.WriteChar(static_cast<std::uint8_t>('a' + row - 1));
    }
  }
}

// What a filled row reads as, for example Letters(8, 20) is twenty times 'h'. For row 25 it holds
// up to 79 characters, because the fill leaves column 80 of that row blank.
std::string Letters(int row, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>('a' + row - 1));
}

// The row and both columns are screen positions, whatever window the case sets, and last is
// included. Columns 9 to 15 around the small window therefore read seven characters, the outer two
// being neighbours that must keep their letters.
struct RowCheck {
  int row, first, last;
  std::string text;  // UTF-8, as RowText gives it
};

// One run of output bytes and what it must leave behind. A case that leaves bells out still checks
// something: its bytes must not ring the bell at all.
struct OutputCase {
  const char* name;
  Rect window;
  int x, y;  // window-relative start
  std::string bytes;
  int wantX, wantY;  // window-relative cursor afterwards
  std::vector<RowCheck> rows;
  int bells = 0;
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name in its
// messages. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputRules : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputRules, WriteBytes) {
  const OutputCase& c = GetParam();
  Screen s;
  // The fill comes before Window, as it needs the whole screen, and GotoXY comes after it, as
  // Window moves the cursor to its own top-left corner.
  FillWithRowLetters(s);
  s.Window(c.window.x1, c.window.y1, c.window.x2, c.window.y2);
  s.GotoXY(c.x, c.y);
  s.WriteText(c.bytes);
  EXPECT_EQ(s.WhereX(), c.wantX);
  EXPECT_EQ(s.WhereY(), c.wantY);
  for (const RowCheck& r : c.rows) {
    // The text is compared as UTF-8 although the screen holds one byte per cell, so a control byte
    // drawn as a glyph can be checked by its visible sign.
    EXPECT_EQ(RowText(s, r.row, r.first, r.last), r.text)
        << "row " << r.row << ", columns " << r.first << "-" << r.last;
  }
  EXPECT_EQ(s.BellCount(), static_cast<std::uint64_t>(c.bells));
}

// The wrap happens right after the last column is written, not before the next byte. "Z" at (80,
// 25) thus scrolls at once: the old row 25 with its Z becomes row 24, and row 25 is blank. In the
// small window the same byte turns screen row 7 from "gggg" plus Z into row 6, between its two
// untouched 'f' neighbours. A line feed keeps the column, so a new line takes both "\r" and "\n".
// The names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Screen, OutputRules,
    ::testing::Values(
        OutputCase{"WrapFromTheScreensLastColumn",
                   kFull,
                   79,
                   1,
                   "123",
                   2,
                   2,
                   {{1, 78, 80, "a12"}, {2, 1, 2, "3b"}}},
        OutputCase{"BottomRightCellScrollsTheScreen",
                   kFull,
                   80,
                   25,
                   "Z",
                   1,
                   25,
                   {{1, 1, 80, Letters(2, 80)},
                    {23, 1, 3, "xxx"},
                    {24, 78, 80, "yyZ"},
                    {25, 1, 80, std::string(80, ' ')}}},
        OutputCase{"CellBeforeBottomRightDoesNotScroll",
                   kFull,
                   79,
                   25,
                   "Y",
                   80,
                   25,
                   {{1, 1, 3, "aaa"}, {25, 78, 80, "yY "}}},
        OutputCase{"WrapFromAWindowsLastColumn",
                   kSmall,
                   4,
                   1,
                   "123",
                   2,
                   2,
                   {{5, 12, 15, "e12e"}, {6, 9, 11, "f3f"}}},
        OutputCase{"WindowsBottomRightCellScrollsOnlyTheWindow",
                   kSmall,
                   5,
                   3,
                   "Z",
                   1,
                   3,
                   {{4, 9, 15, "ddddddd"},
                    {5, 9, 15, "efffffe"},
                    {6, 9, 15, "fggggZf"},
                    {7, 9, 15, "g     g"},
                    {8, 9, 15, "hhhhhhh"}}},
        OutputCase{"LineFeedMovesDownInItsColumn",
                   kFull,
                   5,
                   3,
                   "\n",
                   5,
                   4,
                   {{3, 1, 6, "cccccc"}, {4, 1, 6, "dddddd"}}},
        OutputCase{"LineFeedOnTheLastRowScrollsTheWindow",
                   kSmall,
                   3,
                   3,
                   "\n",
                   3,
                   3,
                   {{5, 9, 15, "efffffe"}, {7, 9, 15, "g     g"}}},
        OutputCase{"LineFeedOnTheScreensLastRowScrolls",
                   kFull,
                   10,
                   25,
                   "\n",
                   10,
                   25,
                   {{1, 1, 2, "bb"}, {24, 1, 2, "yy"}, {25, 1, 80, std::string(80, ' ')}}},
        OutputCase{"CarriageReturnGoesToTheWindowsFirstColumn",
                   kSmall,
                   4,
                   2,
                   "\r",
                   1,
                   2,
                   {{6, 9, 15, "fffffff"}}},
        OutputCase{"NewLineAtTheBottomScrolls",
                   kFull,
                   10,
                   25,
                   "\r\n",
                   1,
                   25,
                   {{24, 1, 2, "yy"}, {25, 1, 2, "  "}}},
        OutputCase{
            "BackspaceMovesLeftErasingNothing", kFull, 5, 1, "\b", 4, 1, {{1, 1, 6, "aaaaaa"}}},
        OutputCase{"BackspaceThenAByteOverwrites", kFull, 1, 2, "ab\bc", 3, 2, {{2, 1, 3, "acb"}}},
        OutputCase{
            "BackspaceStopsAtTheWindowsLeftEdge", kSmall, 1, 2, "\b\b", 1, 2, {{6, 9, 10, "ff"}}},
        OutputCase{"BackspaceStopsAtScreenColumnOne", kFull, 1, 3, "\b", 1, 3, {{3, 1, 2, "cc"}}},
        OutputCase{"BackspaceDoesNotGoBackOverAWrap", kSmall, 1, 2, "\b", 1, 2, {{5, 14, 14, "e"}}},
        OutputCase{
            "BellRingsAndMovesNothing", kFull, 5, 5, "\a\a", 5, 5, {{5, 1, 80, Letters(5, 80)}}, 2},
        OutputCase{"OtherControlBytesShowTheirGlyphs",
                   kFull,
                   1,
                   1,
                   "\t\x1b\x01\x7f",
                   5,
                   1,
                   {{1, 1, 5, "○←☺⌂a"}}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST(Screen, StartsAsABlankScreenInLightGreyWithTheWholeScreenAsWindow) {
  Screen s;
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
  EXPECT_EQ(s.Attribute(), 0x07);
  EXPECT_EQ(s.Cursor(), CursorShape::kNormal);
  EXPECT_EQ(s.WindowLeft(), 1);
  EXPECT_EQ(s.WindowTop(), 1);
  EXPECT_EQ(s.WindowRight(), 80);
  EXPECT_EQ(s.WindowBottom(), 25);
  // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them. The parentheses
  // around the Cell are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  for (const Cell& cell : s.Cells()) ASSERT_EQ(cell, (Cell{' ', 0x07}));
}

TEST(Screen, ScrollBringsInABlankRowInTheCurrentAttribute) {
  Screen s;
  FillWithRowLetters(s);
  s.Window(kSmall.x1, kSmall.y1, kSmall.x2, kSmall.y2);
  // Background 4 goes into the bits above the foreground and colour 14 into the low four, giving
  // 0x4E. They are set after the fill, so the old cells stay 0x07 and the new row can be told
  // apart from them.
  s.TextBackground(4);
  s.TextColor(14);
  s.GotoXY(1, 3);
  // Byte 10 is a line feed. The cursor is on the window's third and last row, screen row 7, so the
  // window scrolls instead of the cursor moving down.
  s.WriteChar(10);
  for (int column = 10; column <= 14; ++column) {
    EXPECT_EQ(CharAt(s, column, 7), ' ');
    EXPECT_EQ(AttrAt(s, column, 7), 0x4E) << column;
  }
  // Columns 9 and 15 lie just outside the window; a scroll that blanked the full screen row would
  // change them to 0x4E.
  EXPECT_EQ(AttrAt(s, 9, 7), 0x07);
  EXPECT_EQ(AttrAt(s, 15, 7), 0x07);
  // The rows that moved up keep their own attribute.
  EXPECT_EQ(AttrAt(s, 10, 6), 0x07);
}

// --- GotoXY and Window -------------------------------------------------------

struct GotoCase {
  // A move that is either carried out or refused as a whole. The start is (3, 2), so the window of
  // each case must contain that place, and a refused target must differ from it or the case would
  // prove nothing.
  const char* name;
  Rect window;
  int x, y;
  bool moves;
};
void PrintTo(const GotoCase& c, std::ostream* os) {
  *os << c.name;
}

class GotoXYRule : public ::testing::TestWithParam<GotoCase> {};

TEST_P(GotoXYRule, MovesInsideTheWindowAndIgnoresEverythingElse) {
  const GotoCase& c = GetParam();
  Screen s;
  s.Window(c.window.x1, c.window.y1, c.window.x2, c.window.y2);
  // A known place away from the corner, so that a refused move can be told from one that was
  // clamped to an edge or sent to (1, 1).
  s.GotoXY(3, 2);
  s.GotoXY(c.x, c.y);
  if (c.moves) {
    EXPECT_EQ(s.WhereX(), c.x);
    EXPECT_EQ(s.WhereY(), c.y);
    // The window's corner is its own position 1, hence the minus 1. Position (20, 10) in the
    // medium window is screen column 10 + 20 - 1 = 29 and row 5 + 10 - 1 = 14.
    EXPECT_EQ(s.CursorColumn(), c.window.x1 + c.x - 1);
    EXPECT_EQ(s.CursorRow(), c.window.y1 + c.y - 1);
  } else {
    EXPECT_EQ(s.WhereX(), 3);
    EXPECT_EQ(s.WhereY(), 2);
  }
}

// A window of 20 columns by 10 rows at screen columns 10-29 and rows 5-14.
constexpr Rect kMedium{10, 5, 29, 14};

// Cases with one bad coordinate check that the good one is not applied by itself: (0, 4) must
// leave the row at 2, not 4. The INT_MAX and INT_MIN cases guard the range check itself, since
// adding a window's left edge of 10 to INT_MAX would overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Screen, GotoXYRule,
    ::testing::Values(GotoCase{"WindowTopLeft", kMedium, 1, 1, true},
                      GotoCase{"WindowBottomRight", kMedium, 20, 10, true},
                      GotoCase{"ColumnZero", kMedium, 0, 4, false},
                      GotoCase{"RowZero", kMedium, 4, 0, false},
                      GotoCase{"PastTheLastColumn", kMedium, 21, 4, false},
                      GotoCase{"BelowTheLastRow", kMedium, 4, 11, false},
                      GotoCase{"Negative", kMedium, -5, -1, false},
                      GotoCase{"HugeColumn", kMedium, INT_MAX, 1, false},
                      GotoCase{"HugeRow", kMedium, 1, INT_MAX, false},
                      GotoCase{"MostNegative", kMedium, INT_MIN, INT_MIN, false},
                      GotoCase{"ScreenColumnZero", kFull, 0, 5, false},
                      GotoCase{"ScreenBottomRight", kFull, 80, 25, true},
                      GotoCase{"ScreenColumn81", kFull, 81, 1, false},
                      GotoCase{"ScreenRow26", kFull, 1, 26, false}),
    [](const ::testing::TestParamInfo<GotoCase>& info) { return info.param.name; });

TEST(Screen, WindowPutsTheCursorAtItsTopLeftAndPositionsAreRelative) {
  Screen s;
  // The cursor starts outside the window to come, so its arrival at (1, 1) is the work of Window.
  s.GotoXY(40, 20);
  s.Window(10, 5, 29, 14);
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
  EXPECT_EQ(s.CursorColumn(), 10);
  EXPECT_EQ(s.CursorRow(), 5);
  // Window position (2, 3) is screen column 10 + 2 - 1 = 11 and row 5 + 3 - 1 = 7, where the Q is
  // looked for.
  s.GotoXY(2, 3);
  s.WriteChar('Q');
  EXPECT_EQ(CharAt(s, 11, 7), 'Q');
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 3);
  // Back to the whole screen: the cursor to (1, 1) again.
  s.Window(1, 1, 80, 25);
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(Screen, InvalidWindowCornersChangeNothing) {
  // Each set of corners breaks one rule: right before left, bottom above top, column 0, row 0,
  // column 81, row 26.
  const Rect invalid[] = {{5, 5, 4, 10},  {5, 5, 10, 4},  {0, 1, 10, 10},
                          {1, 0, 10, 10}, {1, 1, 81, 25}, {1, 1, 80, 26}};
  for (const Rect& r : invalid) {
    Screen s;
    // Neither the window nor the cursor has its starting value here. A rejected call that fell
    // back to the whole screen, or that still moved the cursor to the corner as a valid one does,
    // would therefore show.
    s.Window(10, 5, 29, 14);
    s.GotoXY(4, 3);
    s.Window(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(s.WindowLeft(), 10) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
    EXPECT_EQ(s.WindowBottom(), 14);
    EXPECT_EQ(s.WhereX(), 4);
    EXPECT_EQ(s.WhereY(), 3);
  }
}

// --- Attribute ---------------------------------------------------------------

struct AttrCase {
  const char* name;
  std::uint8_t before;
  // The operation runs on a screen whose attribute is already set to before, and may change
  // nothing but the attribute: the check that follows expects the cursor still at (1, 1).
  std::function<void(Screen&)> op;
  std::uint8_t after;
};
void PrintTo(const AttrCase& c, std::ostream* os) {
  *os << c.name;
}

class AttributeRule : public ::testing::TestWithParam<AttrCase> {};

TEST_P(AttributeRule, ChangesTheAttributeAndTheCellsWrittenWithIt) {
  const AttrCase& c = GetParam();
  Screen s;
  s.SetAttribute(c.before);
  c.op(s);
  EXPECT_EQ(s.Attribute(), c.after);
  s.WriteChar('x');
  EXPECT_EQ(AttrAt(s, 1, 1), c.after);
}

// The number is captured by value, because the returned lambda is stored in the case table and
// runs long after this call has ended.
auto Color(int c) {
  return [c](Screen& s) { s.TextColor(c); };
}
auto Background(int c) {
  return [c](Screen& s) { s.TextBackground(c); };
}
void High(Screen& s) {
  s.HighVideo();
}

// The low four bits are the foreground, the next three the background and the top bit the blink.
// TextColor keeps the background and sets the blink for a colour above 15: 143 is 0x8F, so 0x57
// becomes 0x50 | 0x8F = 0xDF, while 16 gives colour 0 with blink, 0x80. TextBackground uses three
// bits, so 9 counts as 1 and turns 0x07 into 0x17. HighVideo sets bit 3, which makes 0x47 into
// 0x4F and leaves 0x8F as it is.
INSTANTIATE_TEST_SUITE_P(
    Screen, AttributeRule,
    ::testing::Values(AttrCase{"Color143IsBlinkingWhiteOnTheSameBackground", 0x57, Color(143),
                               0xDF},
                      AttrCase{"Color7EndsTheBlink", 0xDF, Color(7), 0x57},
                      AttrCase{"Color15IsBrightWithoutBlink", 0x80, Color(15), 0x0F},
                      AttrCase{"Color16IsBlackBlinking", 0x07, Color(16), 0x80},
                      AttrCase{"Color31IsWhiteBlinking", 0x17, Color(31), 0x9F},
                      AttrCase{"Color138IsLightGreenBlinking", 0x20, Color(138), 0xAA},
                      AttrCase{"Color0KeepsTheBackground", 0x47, Color(0), 0x40},
                      AttrCase{"Background4KeepsForegroundAndBlink", 0x8F, Background(4), 0xCF},
                      AttrCase{"Background9IsBlue", 0x07, Background(9), 0x17},
                      AttrCase{"Background15IsLightGrey", 0x0E, Background(15), 0x7E},
                      AttrCase{"Background0", 0xDF, Background(0), 0x8F},
                      AttrCase{"HighVideoMakesLightGreyWhite", 0x07, High, 0x0F},
                      AttrCase{"HighVideoKeepsTheBackground", 0x47, High, 0x4F},
                      AttrCase{"HighVideoOnBlueGivesLightBlue", 0x01, High, 0x09},
                      AttrCase{"HighVideoOnBlinkingWhiteChangesNothing", 0x8F, High, 0x8F}),
    [](const ::testing::TestParamInfo<AttrCase>& info) { return info.param.name; });

// --- Clearing ----------------------------------------------------------------

TEST(Screen, ClrScrBlanksOnlyTheWindowInTheCurrentAttribute) {
  Screen s;
  FillWithRowLetters(s);
  s.Window(kSmall.x1, kSmall.y1, kSmall.x2, kSmall.y2);
  // Puts the cursor away from the corner, so that the two checks after ClrScr show it was moved
  // back there.
  s.GotoXY(3, 2);
  s.TextBackground(4);
  s.ClrScr();
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
  // The loops take in the window and a border of one cell around it, so a clear that is one row or
  // column too wide is caught. Inside, 0x47 is the new background 4 with the untouched foreground
  // 7.
  for (int row = 4; row <= 8; ++row) {
    for (int column = 9; column <= 15; ++column) {
      const bool inside = row >= 5 && row <= 7 && column >= 10 && column <= 14;
      EXPECT_EQ(CharAt(s, column, row), inside ? ' ' : 'a' + row - 1) << column << "," << row;
      EXPECT_EQ(AttrAt(s, column, row), inside ? 0x47 : 0x07) << column << "," << row;
    }
  }
}

TEST(Screen, ClrEolBlanksToTheWindowsRightEdgeAndLeavesTheCursor) {
  Screen s;
  FillWithRowLetters(s);
  s.Window(kSmall.x1, kSmall.y1, kSmall.x2, kSmall.y2);
  // Window position (3, 2) is screen column 12, row 6. The blanks therefore run from column 12 to
  // 14, the cursor's own cell included, and columns 11 and 15 keep both letter and attribute.
  s.GotoXY(3, 2);
  s.TextBackground(2);
  s.ClrEol();
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
  EXPECT_EQ(RowText(s, 6, 9, 15), "fff   f");
  EXPECT_EQ(AttrAt(s, 11, 6), 0x07);
  for (int column = 12; column <= 14; ++column) EXPECT_EQ(AttrAt(s, column, 6), 0x27);
  EXPECT_EQ(AttrAt(s, 15, 6), 0x07);
  EXPECT_EQ(RowText(s, 5, 9, 15), "eeeeeee");
  EXPECT_EQ(RowText(s, 7, 9, 15), "ggggggg");
}

TEST(Screen, ClrEolOnTheBottomRowDoesNotScroll) {
  Screen s;
  FillWithRowLetters(s);
  s.GotoXY(78, 25);
  // Clearing columns 78 to 80 with ordinary writes would fill the bottom-right cell and scroll the
  // screen. Row 1 would then read "bb", which is why it is checked along with the cursor.
  s.ClrEol();
  EXPECT_EQ(RowText(s, 25, 76, 80), "yy   ");
  EXPECT_EQ(RowText(s, 1, 1, 2), "aa");
  EXPECT_EQ(s.WhereX(), 78);
  EXPECT_EQ(s.WhereY(), 25);
}

// --- Numbers -----------------------------------------------------------------

struct NumberCase {
  std::int64_t n;
  // The least number of columns to fill, with the sign counted in. Zero or a negative width adds
  // no blanks.
  int width;
  const char* text;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "WriteNumber(" << c.n << ", " << c.width << ")";
}

class WriteNumberRule : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WriteNumberRule, RightAlignedInTheWidthAndWholeWhenLonger) {
  const NumberCase& c = GetParam();
  Screen s;
  FillWithRowLetters(s);
  s.GotoXY(1, 3);
  s.WriteNumber(c.n, c.width);
  const std::string text = c.text;
  const int length = static_cast<int>(text.size());
  // One column more than the number is read. The 'c' of row 3 must still stand there, which shows
  // that no trailing blank or extra digit was written.
  EXPECT_EQ(RowText(s, 3, 1, length + 1), text + "c");
  EXPECT_EQ(s.WhereX(), length + 1);
}

// Padding goes on the left, so 5 in width 3 is two blanks and the digit, and -5 in width 4 is two
// blanks and "-5". A number longer than its field is neither cut nor marked: 12345 in width 3
// keeps all five digits. 4294967296 needs more than 32 bits, and INT64_MIN is the value whose
// positive counterpart does not fit in the type.
INSTANTIATE_TEST_SUITE_P(Screen, WriteNumberRule,
                         ::testing::Values(NumberCase{0, 0, "0"}, NumberCase{7, 1, "7"},
                                           NumberCase{5, 3, "  5"}, NumberCase{0, 4, "   0"},
                                           NumberCase{12345, 3, "12345"}, NumberCase{-5, 4, "  -5"},
                                           NumberCase{-123, 2, "-123"}, NumberCase{42, -3, "42"},
                                           NumberCase{99999999, 8, "99999999"},
                                           NumberCase{100000000, 8, "100000000"},
                                           NumberCase{4294967296, 8, "4294967296"},
                                           NumberCase{INT64_MAX, 8, "9223372036854775807"},
                                           NumberCase{INT64_MIN, 0, "-9223372036854775808"}));

TEST(Screen, NumberWrapsAtTheWindowsEdgeLikeText) {
  Screen s;
  s.Window(10, 5, 14, 7);
  s.GotoXY(3, 1);
  s.WriteNumber(123456, 8);
  // Two blanks, then the digits: three fill row 1 from column 3, five go on row 2.
  EXPECT_EQ(RowText(s, 5, 10, 14), "    1");
  EXPECT_EQ(RowText(s, 6, 10, 14), "23456");
  // The last digit lands in the window's fifth and last column of row 2, so the wrap has already
  // taken the cursor to the start of row 3.
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 3);
}

// --- Boxes relying on the wrap -----------------------------------------------

// Seven lines of an 18-column box, each exactly as wide as the window and written
// without line ends.
std::vector<std::string> BoxLines() {
  // The literals are objects: a view bound directly to a temporary one would dangle.
  static constexpr auto kHorizontal = "═"_cp, kVertical = "║"_cp;
  static constexpr auto kTopLeft = "╔"_cp, kTopRight = "╗"_cp;
  static constexpr auto kBottomLeft = "╚"_cp, kBottomRight = "╝"_cp;
  std::string top(kTopLeft.view()), middle(kVertical.view()), bottom(kBottomLeft.view());
  // One corner, sixteen inner cells and the other corner make 18 bytes, as each glyph is a single
  // byte here. The width must match the window in the box tests exactly, since the wrap is what
  // ends each line.
  for (int i = 0; i < 16; ++i) {
    top += kHorizontal.view();
    middle += ' ';
    bottom += kHorizontal.view();
  }
  top += kTopRight.view();
  middle += kVertical.view();
  bottom += kBottomRight.view();
  std::vector<std::string> lines{top};
  for (int i = 0; i < 5; ++i) lines.push_back(middle);
  lines.push_back(bottom);
  return lines;
}

TEST(Screen, BoxInAWindowOneRowTallerStaysWholeAndEndsOnTheSpareRow) {
  Screen s;
  FillWithRowLetters(s);
  // Columns 19 to 36 are 18 wide and rows 9 to 16 are eight high, one more than the box has lines.
  // The seventh line's last byte wraps the cursor to row 8 of the window without a scroll, and
  // that row keeps its old letters.
  s.Window(19, 9, 36, 16);
  for (const std::string& line : BoxLines()) s.WriteText(line);
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 8);
  EXPECT_EQ(RowText(s, 8, 18, 37), Letters(8, 20));
  EXPECT_EQ(RowText(s, 9, 18, 37), "i╔════════════════╗i");
  for (int row = 10; row <= 14; ++row) {
    EXPECT_EQ(RowText(s, row, 19, 36), "║                ║") << row;
  }
  EXPECT_EQ(RowText(s, 15, 18, 37), "o╚════════════════╝o");
  EXPECT_EQ(RowText(s, 16, 18, 37), Letters(16, 20));
  EXPECT_EQ(RowText(s, 17, 18, 37), Letters(17, 20));
}

TEST(Screen, BoxInAWindowOfItsOwnHeightScrollsItsTopLineAway) {
  Screen s;
  FillWithRowLetters(s);
  // Now the window has seven rows, as many as the box has lines. The last corner fills the
  // bottom-right cell and scrolls the window by one: the top line is lost, the bottom line moves
  // from screen row 15 to 14, and row 15 is blank.
  s.Window(19, 9, 36, 15);
  for (const std::string& line : BoxLines()) s.WriteText(line);
  EXPECT_EQ(RowText(s, 9, 19, 36), "║                ║");
  EXPECT_EQ(RowText(s, 14, 19, 36), "╚════════════════╝");
  EXPECT_EQ(RowText(s, 15, 19, 36), std::string(18, ' '));
  EXPECT_EQ(RowText(s, 16, 18, 37), Letters(16, 20));
}

// --- Texts and numbers as runs of single bytes ----------------------------------

// Everything a screen shows or holds: the cells, the cursor, the attribute, the bells.
void ExpectSameScreen(const Screen& a, const Screen& b, const std::string& what) {
  // A failed ASSERT returns from this helper alone, not from the test, so a caller that loops has
  // to ask HasFatalFailure. Version and AreaWrites are left out of the comparison; a text may
  // count its writes differently from its single bytes.
  ASSERT_EQ(a.Cells(), b.Cells()) << what;
  EXPECT_EQ(a.CursorColumn(), b.CursorColumn()) << what;
  EXPECT_EQ(a.CursorRow(), b.CursorRow()) << what;
  EXPECT_EQ(a.Attribute(), b.Attribute()) << what;
  EXPECT_EQ(a.BellCount(), b.BellCount()) << what;
}

// A text, and a number in a field, do exactly what their bytes do one by one:
// across windows, from any cursor place, with control bytes among the glyphs, past
// the window's last column and its last row.
TEST(Screen, TextsAndNumbersActAsTheirBytesOneByOne) {
  // The seed is fixed and the standard defines what mt19937 yields, so a failing trial comes back
  // on the next run.
  std::mt19937 random(2024);
  // Bell, backspace, line feed and carriage return act on the screen, and the other bytes show as
  // glyphs. The last two of the first ten are above 127, which reaches the signed char range on
  // many platforms.
  const std::string alphabet = std::string("ab \x07\x08\n\r\x1b\xdb\xff", 10) + "0123456789";
  for (int trial = 0; trial < 2000; ++trial) {
    Screen byText;
    FillWithRowLetters(byText);
    const int x1 = static_cast<int>(random() % 80) + 1;
    const int y1 = static_cast<int>(random() % 25) + 1;
    // The modulus is the number of columns from x1 to the right edge, so x2 lies between x1 and
    // 80. With x1 = 80 it is 1 and the window is one column wide. The rows work the same way up to
    // 25.
    const int x2 = x1 + static_cast<int>(random() % (81 - x1));
    const int y2 = y1 + static_cast<int>(random() % (26 - y1));
    byText.Window(x1, y1, x2, y2);
    byText.GotoXY(static_cast<int>(random() % (x2 - x1 + 1)) + 1,
                  static_cast<int>(random() % (y2 - y1 + 1)) + 1);
    byText.SetAttribute(static_cast<std::uint8_t>(random()));
    // Copied once the window, cursor and attribute are set, so both screens start alike and a
    // later difference can come from the writing alone.
    Screen byBytes = byText;

    std::string text;
    const bool number = trial % 3 == 0;
    // Shifts the generator's 32-bit range to -2^31 up to 2^31 - 1, so about half the numbers carry
    // a minus sign. The width below runs from -5 to 64, wide enough for the padding to wrap in
    // narrow windows.
    const std::int64_t n = static_cast<std::int64_t>(random()) - (1LL << 31);
    const int width = static_cast<int>(random() % 70) - 5;
    if (number) {
      byText.WriteNumber(n, width);
      text = std::to_string(n);
      // Builds the expected padding by hand: -12 in width 6 gets three blanks. The size is cast to
      // int for the comparison, as a negative width compared with an unsigned size would count as
      // huge; past the check the difference is positive.
      if (width > static_cast<int>(text.size())) text.insert(0, width - text.size(), ' ');
    } else {
      // From an empty text to 199 bytes, which is enough to pass the last row of a small window
      // several times. Half of these texts hold capital letters alone, giving long runs with no
      // control byte to break them.
      const int length = static_cast<int>(random() % 200);
      const bool glyphsOnly = trial % 2 == 0;
      for (int i = 0; i < length; ++i) {
        text += glyphsOnly ? static_cast<char>('A' + random() % 26)
                           : alphabet[random() % alphabet.size()];
      }
      byText.WriteText(text);
    }
    // The cast turns a negative char back into its byte value from 128 to 255.
    for (const char c : text) byBytes.WriteChar(static_cast<std::uint8_t>(c));
    ExpectSameScreen(
        byText, byBytes,
        (number ? "WriteNumber(" + std::to_string(n) + ", " + std::to_string(width) + ")"
                : "WriteText of " + std::to_string(text.size()) + " bytes") +
            " in window " + std::to_string(x1) + "," + std::to_string(y1) + "-" +
            std::to_string(x2) + "," + std::to_string(y2));
    if (HasFatalFailure()) return;
  }
}

// --- Change tracking for the port --------------------------------------------

TEST(Screen, VersionGrowsOnCellChangesOnly) {
  struct VersionCase {
    const char* name;
    bool changesCells;
    std::function<void(Screen&)> op;
  };
  // The screen is new, so ClrEol, ClrScr and the scroll replace blanks with equal blanks and still
  // have to move the version. It counts writes to cells here, not visible differences. A line feed
  // counts when it scrolls, and not when it just moves the cursor down from row 3.
  const VersionCase cases[] = {
      // clang-format off
      {"GotoXY",                  false, [](Screen& s) { s.GotoXY(5, 5); }},
      {"Window",                  false, [](Screen& s) { s.Window(2, 2, 10, 10); }},
      {"Colours",                 false, [](Screen& s) { s.TextColor(143); s.TextBackground(3); s.HighVideo(); }},
      {"Bell",                    false, [](Screen& s) { s.WriteChar(7); }},
      {"Backspace",               false, [](Screen& s) { s.WriteChar(8); }},
      {"CarriageReturn",          false, [](Screen& s) { s.WriteChar(13); }},
      {"LineFeedInsideTheWindow", false, [](Screen& s) { s.WriteChar(10); }},
      {"Glyph",                   true,  [](Screen& s) { s.WriteChar('x'); }},
      {"ClrEol",                  true,  [](Screen& s) { s.ClrEol(); }},
      {"ClrScr",                  true,  [](Screen& s) { s.ClrScr(); }},
      {"ScrollByLineFeed",        true,  [](Screen& s) { s.GotoXY(1, 25); s.WriteChar(10); }},
      // clang-format on
  };
  for (const VersionCase& c : cases) {
    Screen s;
    s.GotoXY(3, 3);
    const std::uint64_t before = s.Version();
    c.op(s);
    EXPECT_EQ(s.Version() != before, c.changesCells) << c.name;
  }
}

// The watched area: every operation that may change one of its cells counts, and
// none that cannot. The area is columns 62-80 of rows 3-24.
TEST(Screen, WritesIntoTheWatchedAreaCountAndOthersDoNot) {
  struct AreaCase {
    const char* name;
    bool counts;
    std::function<void(Screen&)> op;
  };
  // The cases sit close to the area's edges. Eight letters from column 55 end at 62, the area's
  // first column, while from 50 they end at 57. The wrapping text fills columns 79 and 80 of row
  // 2, above the area, and goes on in column 1 of row 3, left of it. Clearing and scrolling count
  // by the window they work on: one reaching (62, 3) is enough. Setting a different area counts as
  // a write too, and setting the same one again does not.
  const AreaCase cases[] = {
      // clang-format off
      {"GlyphInside",                  true,  [](Screen& s) { s.GotoXY(70, 10); s.WriteChar('x'); }},
      {"GlyphLeftOfIt",                false, [](Screen& s) { s.GotoXY(61, 10); s.WriteChar('x'); }},
      {"GlyphAboveIt",                 false, [](Screen& s) { s.GotoXY(70, 2); s.WriteChar('x'); }},
      {"GlyphInTheWindowsLastColumn",  true,  [](Screen& s) { s.Window(60, 5, 70, 8); s.GotoXY(11, 1); s.WriteChar('x'); }},
      {"GlyphInAOneColumnWindow",      true,  [](Screen& s) { s.Window(65, 5, 65, 8); s.WriteChar('x'); }},
      {"TextRunningIntoIt",            true,  [](Screen& s) { s.GotoXY(55, 10); s.WriteText("abcdefgh"); }},
      {"TextEndingBeforeIt",           false, [](Screen& s) { s.GotoXY(50, 10); s.WriteText("abcdefgh"); }},
      {"TextWrappingPastIt",           false, [](Screen& s) { s.Window(1, 2, 80, 25); s.GotoXY(79, 1); s.WriteText("abc"); }},
      {"NumberInside",                 true,  [](Screen& s) { s.GotoXY(62, 24); s.WriteNumber(5, 3); }},
      {"ClrEolReachingIt",             true,  [](Screen& s) { s.GotoXY(1, 24); s.ClrEol(); }},
      {"ClrEolOnARowBelowIt",          false, [](Screen& s) { s.GotoXY(1, 25); s.ClrEol(); }},
      {"ClrEolInAWindowLeftOfIt",      false, [](Screen& s) { s.Window(1, 1, 61, 25); s.GotoXY(1, 10); s.ClrEol(); }},
      {"ClrScrOfTheScreen",            true,  [](Screen& s) { s.ClrScr(); }},
      {"ClrScrOfAWindowBesideIt",      false, [](Screen& s) { s.Window(1, 1, 61, 25); s.ClrScr(); }},
      {"ClrScrOfAWindowOverItsCorner", true,  [](Screen& s) { s.Window(75, 20, 80, 25); s.ClrScr(); }},
      {"ScrollOfAWindowReachingIt",    true,  [](Screen& s) { s.Window(40, 1, 62, 3); s.GotoXY(1, 3); s.WriteChar(10); }},
      {"ScrollOfAWindowAboveIt",       false, [](Screen& s) { s.Window(40, 1, 80, 2); s.GotoXY(1, 2); s.WriteChar(10); }},
      {"GlyphsPutInside",              true,  [](Screen& s) { s.PutGlyphs(62, 3, "ab"); }},
      {"GlyphsPutBesideIt",            false, [](Screen& s) { s.PutGlyphs(59, 3, "abc"); }},
      {"AnotherArea",                  true,  [](Screen& s) { s.WatchArea(1, 1, 5, 5); }},
      {"TheSameArea",                  false, [](Screen& s) { s.WatchArea(62, 3, 80, 24); }},
      {"CursorAndColours",             false, [](Screen& s) { s.GotoXY(70, 10); s.TextColor(143); s.TextBackground(4); s.WriteChar(13); s.WriteChar(8); s.WriteChar(7); }},
      // clang-format on
  };
  for (const AreaCase& c : cases) {
    Screen s;
    s.WatchArea(62, 3, 80, 24);
    // Read after WatchArea, because changing the area moves this counter by itself.
    const std::uint64_t before = s.AreaWrites();
    c.op(s);
    EXPECT_EQ(s.AreaWrites() != before, c.counts) << c.name;
  }
}

// DrawGlyph is the three calls it stands for, in any window, at any position and
// with any glyph: the same cells, cursor, attribute, version and writes into the
// watched area.
TEST(Screen, DrawGlyphIsGotoXYTextBackgroundAndWriteChar) {
  std::mt19937 random(12);
  // Gives 0 to n - 1, so n must be at least 1. The generator is captured by reference; a copy
  // would yield the same number at each call.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Screen drawn;
  Screen written;
  // The two screens live through all the rounds, so cells, counters and attribute build up, and
  // each round starts from what the earlier ones left.
  for (Screen* s : {&drawn, &written}) s->WatchArea(62, 3, 80, 24);
  for (int i = 0; i < 20000; ++i) {
    const bool full = pick(3) != 0;
    const int x1 = full ? 1 : pick(40) + 1, y1 = full ? 1 : pick(12) + 1;
    const int x2 = full ? 80 : x1 + pick(81 - x1), y2 = full ? 25 : y1 + pick(26 - y1);
    // Mostly within the window, now and then its last column or beyond its edges.
    const int column = pick(8) == 0 ? pick(83) - 1 : pick(x2 - x1 + 1) + 1;
    // One time in eight the row is drawn from -1 to 26 without regard to the window, and the
    // column likewise from -1 to 81, which includes places GotoXY refuses. Otherwise both lie
    // within the window.
    const int row = pick(8) == 0 ? pick(28) - 1 : pick(y2 - y1 + 1) + 1;
    const std::uint8_t glyphs[] = {'G', 'K', 'F', 'k', 'f', ' ', 7, 8, 10, 13, 0, 255};
    const std::uint8_t glyph = glyphs[pick(12)];
    const int background = pick(16);
    const auto attr = static_cast<std::uint8_t>(pick(256));
    // The attribute changes in about one round of fifty. In between it is what the last draw left,
    // so a DrawGlyph that failed to store its background would carry the error on.
    const bool newAttr = pick(50) == 0 || i == 0;
    for (Screen* s : {&drawn, &written}) {
      if (newAttr) s->SetAttribute(attr);
      // Window sends the cursor to its corner in each round. When GotoXY then refuses the
      // position, the glyph goes to that corner, and DrawGlyph must write there as well instead of
      // skipping it.
      s->Window(x1, y1, x2, y2);
    }
    drawn.DrawGlyph(column, row, glyph, static_cast<std::uint8_t>(background));
    written.GotoXY(column, row);
    written.TextBackground(background);
    written.WriteChar(glyph);
    // ASSERT ends the test at the first round that differs, since both screens carry on from their
    // state and later rounds would just repeat the mismatch.
    ASSERT_EQ(drawn.Cells(), written.Cells()) << i;
    ASSERT_EQ(drawn.CursorColumn(), written.CursorColumn()) << i;
    ASSERT_EQ(drawn.CursorRow(), written.CursorRow()) << i;
    ASSERT_EQ(drawn.Attribute(), written.Attribute()) << i;
    ASSERT_EQ(drawn.Version(), written.Version()) << i;
    ASSERT_EQ(drawn.AreaWrites(), written.AreaWrites()) << i;
    ASSERT_EQ(drawn.BellCount(), written.BellCount()) << i;
  }
}

// A bulk write of glyphs, each as DrawGlyph draws it in the full-screen window
// before the last column, some of them left out: when it ends, the same cells, cursor
// and attribute as the DrawGlyph calls of the cells written, the version grown when
// a cell was, and the watched area counted as written when the cells given at the
// start meet it and one was written.
TEST(Screen, ABulkWriteLeavesWhatItsCellsDrawnOneByOneLeave) {
  struct Case {
    const char* name;
    int right, bottom;  // the cells given: columns 1 to right, rows 1 to bottom
    int writes;         // at most this many, each at random and written or left out
  };
  // The right edge stays at 79 or less because a glyph in column 80 would wrap the cursor. Right
  // edges of 60 and 1 lie outside the watched area, which starts at column 62, and 79 reaches into
  // it.
  const Case cases[] = {
      {"NoneWritten", 60, 25, 0},
      {"OneCell", 1, 1, 1},
      {"BesideThePanel", 60, 25, 500},
      {"UnderThePanel", 79, 24, 500},
      {"TheWholeScreenButItsEdge", 79, 25, 3000},
  };
  std::mt19937 random(31);
  for (const Case& c : cases) {
    Screen bulk;
    Screen drawn;
    for (Screen* s : {&bulk, &drawn}) {
      s->WatchArea(62, 3, 80, 24);
      s->SetAttribute(0x4E);
    }
    // Both counters are read after WatchArea and SetAttribute, so they measure the bulk write and
    // nothing before it.
    const std::uint64_t versionBefore = bulk.Version();
    const std::uint64_t areaBefore = bulk.AreaWrites();
    bool anyWritten = false;
    {
      // The braces around this object matter: its destructor ends the bulk write, and the cursor,
      // attribute and counters are compared after that.
      Screen::BulkWrite write(bulk, 1, 1, c.right, c.bottom);
      for (int i = 0; i < c.writes; ++i) {
        const auto column = static_cast<std::uint32_t>(random() % c.right + 1);
        const auto row = static_cast<std::uint32_t>(random() % c.bottom + 1);
        const auto glyph = static_cast<std::uint8_t>("GKFkf "[random() % 6]);
        const auto background = static_cast<std::uint8_t>(random() % 8);
        const std::uint32_t written = random() % 2;
        // Builds the attribute DrawGlyph would arrive at: 0x4E & 0x8F keeps foreground and blink,
        // 0x0E, and background 3 adds 0x30 for 0x3E. A background of 0 to 7 stays clear of the
        // blink bit. Starting from 0x4E each time is right because drawing changes the background
        // bits alone.
        const Cell cell{glyph, static_cast<std::uint8_t>((0x4E & 0x8F) | background << 4)};
        write.PutIf(column, row, cell, written);
        if (written != 0) {
          // Drawn on the other screen just when PutIf was told to write. The final cursor and
          // attribute are therefore those of the last cell written, not of the last one offered.
          drawn.DrawGlyph(static_cast<int>(column), static_cast<int>(row), glyph, background);
          anyWritten = true;
        }
      }
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bulk.Cells(), drawn.Cells());
    EXPECT_EQ(bulk.CursorColumn(), drawn.CursorColumn());
    EXPECT_EQ(bulk.CursorRow(), drawn.CursorRow());
    EXPECT_EQ(bulk.Attribute(), drawn.Attribute());
    EXPECT_EQ(bulk.Version() > versionBefore, anyWritten);
    // The watched area counts by the rectangle given at the start, not by the cells hit. Testing
    // the right edge is enough, as the cases that reach column 62 also go down to row 24 or
    // further.
    EXPECT_EQ(bulk.AreaWrites() > areaBefore, anyWritten && c.right >= 62);
  }
}

// A bulk write of a row's cells, each given as the screen holds it: the row as they
// came back, the cursor and the attribute where they were, and the version grown
// only where one of them differs from what the screen held.
TEST(Screen, ABulkWrittenRowMovesTheVersionOnlyWhereACellDiffers) {
  struct Case {
    const char* name;
    std::uint32_t column, row, count;
    // Counted from 0 within the cells given, not as a screen column. Column 3 with index 57 is
    // screen column 60.
    int differs;  // the cell written otherwise than it was, or -1
  };
  const Case cases[] = {
      {"TheSameRow", 1, 5, 60, -1},
      {"ItsFirstCell", 1, 5, 60, 0},
      {"ItsLastCell", 3, 25, 58, 57},
      {"OneCellAlone", 79, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    // Draws a G in columns 1, 4, 7 and so on up to 79, so the row mixes two glyphs and two
    // attributes. Stopping before column 80 keeps row 25 from scrolling.
    for (int column = 1; column < kScreenColumns; column += 3) {
      screen.DrawGlyph(column, static_cast<int>(c.row), 'G', 2);
    }
    // Set after the drawing, which moves both the cursor and the attribute; the row write must
    // then leave these values alone.
    screen.GotoXY(7, 9);
    screen.SetAttribute(0x1E);
    std::array<Cell, kScreenColumns* kScreenRows> expected = screen.Cells();
    const std::uint64_t versionBefore = screen.Version();
    {
      Screen::BulkWrite write(screen, 1, 1, kScreenColumns - 1, kScreenRows);
      write.PutRow(c.column, c.row, c.count, [&](std::uint32_t i, std::uint16_t old) {
        // The cells lie row by row from index 0, while columns and rows count from 1. The last
        // cell of row 25's case is 24 * 80 + 2 + 57 = 1979.
        const std::size_t at = (c.row - 1) * kScreenColumns + (c.column - 1 + i);
        EXPECT_EQ(old, std::bit_cast<std::uint16_t>(expected[at])) << i;
        // An unchanged cell is handed back as it came. The callback's returns must agree in type,
        // and both are 16-bit values holding a whole Cell, glyph and attribute together.
        if (static_cast<int>(i) != c.differs) return old;
        // No K was drawn, so this cell is sure to differ from what the screen held. Changing the
        // expected copy first lets one value serve both as the cell returned and as the one
        // compared later.
        expected[at].ch = 'K';
        return std::bit_cast<std::uint16_t>(expected[at]);
      });
    }
    EXPECT_EQ(screen.Cells(), expected);
    EXPECT_EQ(screen.CursorColumn(), 7);
    EXPECT_EQ(screen.CursorRow(), 9);
    EXPECT_EQ(screen.Attribute(), 0x1E);
    // Unlike ClrScr or a single glyph, a row write that returns equal cells must leave the version
    // as it was.
    EXPECT_EQ(screen.Version() > versionBefore, c.differs >= 0);
  }
}

}  // namespace
}  // namespace grumbolt
