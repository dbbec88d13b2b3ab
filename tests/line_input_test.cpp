// SPDX-License-Identifier: MIT
// The console's keyboard: line input shared by ReadInteger and ReadLine, with
// echo, Backspace and Esc; and ReadKey and KeyPressed with extended keys.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screen/text_console.h"
#include "testing/headless_port.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::RowText;
using testing::TrimmedRow;

// The expected result wherever a word is no number or lies outside the 32-bit range. It is taken
// from the class, so the cases follow if its value changes.
constexpr std::int32_t kNaN = TextConsole::kNotANumber;

// Bytes as typed; "\0K" inside is an extended key (0, then scan code 75).
template <std::size_t N>
std::string Typed(const char (&bytes)[N]) {
  // N counts the literal's closing zero byte, hence N - 1. The length has to be passed along,
  // because a string built from the pointer alone would stop at the first extended key:
  // "1\0K2\0H\r" gives 7 characters this way and only "1" the other way.
  return std::string(bytes, N - 1);
}

struct LineCase {
  const char* name;
  // A plain literal is enough here unless the keys hold a zero byte; those cases go through Typed.
  std::string keys;
  // The calls in order: 'I' ReadInteger, 'L' ReadLine.
  std::string calls;
  std::vector<std::int32_t> integers;  // what the ReadInteger calls return
  // Shows how far the calls read ahead: with "50 60\r7\r" and two ReadIntegers, the "7" and its
  // Enter are still unread, so 2.
  std::size_t keysLeft;                // keys the calls did not read
  // Rows beyond the list are not compared, so an empty string at the end is a check of its own:
  // that row must be blank.
  std::vector<std::string> rows;       // screen rows 3, 4, ... trimmed
  int wantX, wantY;                    // the cursor afterwards
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineInput : public ::testing::TestWithParam<LineCase> {};

// Each case types after the prompt "Wert: " on row 3, so the echo starts in column 7.
TEST_P(LineInput, ReadsEchoesAndSharesTheBuffer) {
  const LineCase& c = GetParam();
  HeadlessPort port;
  TextConsole console{port};
  // All keys are queued before the first call. A call that reads past its own line therefore shows
  // up as a wrong KeysLeft, not as a wait for input.
  port.AddKeys(c.keys);
  console.GotoXY(1, 3);
  console.WriteText("Wert: ");
  std::vector<std::int32_t> integers;
  for (const char call : c.calls) {
    // Letters other than 'I' fall through to ReadLine, whose text is not looked at; its effect
    // shows in the later integers, the rows and the cursor.
    if (call == 'I') {
      integers.push_back(console.ReadInteger());
    } else {
      console.ReadLine();
    }
  }
  EXPECT_EQ(integers, c.integers);
  EXPECT_EQ(port.KeysLeft(), c.keysLeft);
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const int row = 3 + static_cast<int>(i);
    EXPECT_EQ(TrimmedRow(console.GetScreen(), row), c.rows[i]) << "row " << row;
  }
  EXPECT_EQ(console.WhereX(), c.wantX);
  EXPECT_EQ(console.WhereY(), c.wantY);
}

// Each Enter moves the cursor to column 1 of the next row, which gives wantY: in "\r\r\r7\r" three
// Enters lead from row 3 to row 6, the 7 is echoed there, and the last Enter ends on row 7. A
// second ReadInteger on "50 60\r" takes the 60 from the buffer and adds no row. The names become
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Console, LineInput,
    ::testing::Values(
        LineCase{"SecondNumberOfALineGoesToTheNextReadInteger",
                 "50 60\r7\r",
                 "II",
                 {50, 60},
                 2,
                 {"Wert: 50 60", ""},
                 1,
                 4},
        LineCase{"ThirdReadIntegerTypesANewLine",
                 "50 60\r7\r",
                 "III",
                 {50, 60, 7},
                 0,
                 {"Wert: 50 60", "7", ""},
                 1,
                 5},
        LineCase{
            "ReadLineAfterReadIntegerReturnsAtOnce", "5\r9\r", "IL", {5}, 2, {"Wert: 5"}, 1, 4},
        LineCase{"ReadLineDropsTheRestOfTheLine",
                 "50 60\r7\r",
                 "ILI",
                 {50, 7},
                 0,
                 {"Wert: 50 60", "7"},
                 1,
                 5},
        LineCase{"ReadLineWithNothingBufferedReadsALine",
                 "abc\r42\r",
                 "LI",
                 {42},
                 0,
                 {"Wert: abc", "42"},
                 1,
                 5},
        LineCase{
            "EmptyLinesArePassedOver", "\r\r\r7\r", "I", {7}, 0, {"Wert:", "", "", "7", ""}, 1, 7},
        LineCase{"EachReadLineDropsAWholeLineItsEndIncluded",
                 "abc\rdef\r9\r",
                 "LLI",
                 {9},
                 0,
                 {"Wert: abc", "def", "9"},
                 1,
                 6},
        LineCase{"BlanksAroundTheNumber", "   -12   \r", "I", {-12}, 0, {"Wert:    -12"}, 1, 4},
        LineCase{"BackspaceDropsAndBlanksTheLast", "123\b\r", "I", {12}, 0, {"Wert: 12"}, 1, 4},
        LineCase{"BackspaceThenRetype", "123\b4\r", "I", {124}, 0, {"Wert: 124"}, 1, 4},
        LineCase{"BackspaceOnAnEmptyLineKeepsThePrompt", "\b\b5\r", "I", {5}, 0, {"Wert: 5"}, 1, 4},
        LineCase{"EscClearsTheLine",
                 "12\x1b"
                 "7\r",
                 "I",
                 {7},
                 0,
                 {"Wert: 7"},
                 1,
                 4},
        LineCase{"EscThenBackspaceOnNothingThenEnterIsAnEmptyLine",
                 "9\x1b\b\r3\r",
                 "I",
                 {3},
                 0,
                 {"Wert:", "3"},
                 1,
                 5},
        LineCase{
            "ControlKeysAreNeitherEchoedNorKept", "1\t2\x01\r", "I", {12}, 0, {"Wert: 12"}, 1, 4},
        LineCase{"ExtendedKeysAreIgnored", Typed("1\0K2\0H\r"), "I", {12}, 0, {"Wert: 12"}, 1, 4},
        LineCase{"KeysFrom128UpAreEchoedAndKept", "\x84\xe1\r", "I", {kNaN}, 0, {"Wert: äß"}, 1, 4},
        LineCase{"Negative", "-42\r", "I", {-42}, 0, {"Wert: -42"}, 1, 4},
        LineCase{"PlusSign", "+5\r", "I", {5}, 0, {"Wert: +5"}, 1, 4},
        LineCase{"PlusThenMinusIsNoNumber", "+-5\r", "I", {kNaN}, 0, {"Wert: +-5"}, 1, 4},
        LineCase{"LoneSignsAreNoNumbers", "- +\r", "II", {kNaN, kNaN}, 0, {"Wert: - +"}, 1, 4},
        LineCase{"AWordThenANumber", "abc 5\r", "II", {kNaN, 5}, 0, {"Wert: abc 5"}, 1, 4},
        LineCase{"TrailingLetters", "12a\r", "I", {kNaN}, 0, {"Wert: 12a"}, 1, 4},
        LineCase{"Hexadecimal", "0x10\r", "I", {kNaN}, 0, {"Wert: 0x10"}, 1, 4},
        LineCase{"LeadingZeros", "007\r", "I", {7}, 0, {"Wert: 007"}, 1, 4},
        LineCase{"Largest", "2147483647\r", "I", {INT32_MAX}, 0, {"Wert: 2147483647"}, 1, 4},
        LineCase{"AboveTheLargest", "2147483648\r", "I", {kNaN}, 0, {"Wert: 2147483648"}, 1, 4},
        LineCase{"BelowTheSmallest", "-2147483649\r", "I", {kNaN}, 0, {"Wert: -2147483649"}, 1, 4},
        LineCase{"TwentyDigits",
                 "99999999999999999999\r",
                 "I",
                 {kNaN},
                 0,
                 {"Wert: 99999999999999999999"},
                 1,
                 4}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// A small window, 5 columns by 4 rows at screen columns 10-14 and rows 5-8, with
// markers beside it that must stay.
struct SmallWindow {
  // The port has to stay declared before the console: members are initialised in this order, and
  // the console is built on the port.
  HeadlessPort port;
  TextConsole console{port};
  // The last row sets the height: 7 gives a window of three rows, 8 one of four.
  SmallWindow(int bottom) {
    for (int row = 5; row <= bottom; ++row) {
      // The markers are written before Window is called, while positions still count from the
      // corner of the whole screen. They land in columns 9 and 15, just outside the window's
      // columns 10 to 14.
      console.GotoXY(9, row);
      console.WriteText("|     |");
    }
    console.Window(10, 5, 14, bottom);
  }
  // Reads whole-screen columns 9 to 15, so one string shows the five window cells together with
  // both markers, and a write or scroll beyond the window's sides would show.
  std::string Row(int row) { return RowText(console.GetScreen(), row, 9, 15); }
};

TEST(Console, EmptyLinesScrollASmallWindow) {
  SmallWindow w{7};
  w.console.WriteText("Wert");
  w.port.AddKeys("\r\r\r\r5\r");
  EXPECT_EQ(w.console.ReadInteger(), 5);
  // Four Enters and the one after the 5 took the cursor down five rows in a window
  // of three: the window scrolled three times, taking the prompt away.
  EXPECT_EQ(w.Row(5), "|     |");
  // The 5 was echoed on the window's last row, and its own Enter then scrolled it up by one, to
  // screen row 6.
  EXPECT_EQ(w.Row(6), "|5    |");
  EXPECT_EQ(w.Row(7), "|     |");
  EXPECT_EQ(w.console.WhereX(), 1);
  EXPECT_EQ(w.console.WhereY(), 3);
}

TEST(Console, BackspaceBlanksTheLastCharacterAcrossAWrap) {
  SmallWindow w{8};
  // The 6 wraps onto the second row. The first Backspace removes it there; the second has to step
  // back over the wrap to blank the 5, and the 9 takes its place in column 5.
  w.port.AddKeys("123456\b\b9\r");
  EXPECT_EQ(w.console.ReadInteger(), 12349);
  EXPECT_EQ(w.Row(5), "|12349|");
  EXPECT_EQ(w.Row(6), "|     |");
  EXPECT_EQ(w.console.WhereX(), 1);
  // The 9 in the last column wraps the cursor to row 2 before Enter moves it on to row 3.
  EXPECT_EQ(w.console.WhereY(), 3);
}

TEST(Console, EscBlanksAWrappedLine) {
  SmallWindow w{8};
  // The literal is split after the Esc because a hex escape takes in all hex digits that follow,
  // so an 8 directly behind it would become part of the escape. The seven digits cover row 5 and
  // two cells of row 6, and Esc has to blank both rows.
  w.port.AddKeys(
      "1234567\x1b"
      "8\r");
  EXPECT_EQ(w.console.ReadInteger(), 8);
  EXPECT_EQ(w.Row(5), "|8    |");
  EXPECT_EQ(w.Row(6), "|     |");
  EXPECT_EQ(w.console.WhereY(), 2);
}

TEST(Console, ANumberLeftInTheBufferIsReadInALaterWindow) {
  HeadlessPort port;
  TextConsole console{port};
  port.AddKeys("50 60\r");
  EXPECT_EQ(console.ReadInteger(), 50);
  console.Window(20, 10, 40, 12);
  // Taken after the first read's echo and the Window call, so that a difference later can come
  // only from the second read.
  const std::uint64_t version = console.GetScreen().Version();
  // Nothing is typed and nothing echoed: the 60 was waiting in the buffer.
  EXPECT_EQ(console.ReadInteger(), 60);
  EXPECT_EQ(console.GetScreen().Version(), version);
  EXPECT_TRUE(port.ScriptDone());
}

// --- ReadKey and KeyPressed --------------------------------------------------

class ExtendedKey : public ::testing::TestWithParam<std::uint8_t> {};

// The 0 in front is what tells a scan code from a character: 72 on its own would read as 'H'. The
// two halves come from two ReadKey calls, and KeyPressed has to report the second half as a key of
// its own.
TEST_P(ExtendedKey, ComesAsZeroThenItsScanCodeWhichKeyPressedSees) {
  const std::uint8_t scanCode = GetParam();
  HeadlessPort port;
  TextConsole console{port};
  port.AddKeys("a");
  port.AddExtendedKey(scanCode);
  const std::uint64_t version = console.GetScreen().Version();
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed()) << "the scan code waits";
  EXPECT_EQ(console.ReadKey(), scanCode);
  EXPECT_FALSE(console.KeyPressed());
  // ReadKey does not echo.
  EXPECT_EQ(console.GetScreen().Version(), version);
}

// Up, left, right, down, Home, End, PgUp, PgDn, Ins, Del, F1, F10.
INSTANTIATE_TEST_SUITE_P(Console, ExtendedKey,
                         ::testing::Values(72, 75, 77, 80, 71, 79, 73, 81, 82, 83, 59, 68));

TEST(Console, KeyPressedNeverWaitsForAKeyNotYetDue) {
  HeadlessPort port;
  TextConsole console{port};
  EXPECT_FALSE(console.KeyPressed());
  // The second argument delays the key by 500 of the units Delay counts in: after 499 it is not
  // there yet, after one more it is.
  port.AddKeys("x", 500);
  EXPECT_FALSE(console.KeyPressed());
  // The clock still stands at 0, so KeyPressed did not get its answer by letting time pass.
  EXPECT_EQ(port.NowMicros(), 0u);
  console.Delay(499);
  EXPECT_FALSE(console.KeyPressed());
  console.Delay(1);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'x');
}

}  // namespace
}  // namespace grumbolt
