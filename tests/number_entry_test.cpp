// SPDX-License-Identifier: MIT
// Number entry: the key rules, the echo and the result.
#include "control/number_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "control/tips_switches.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::RowText;
using testing::TestProgram;
using testing::TrimmedRow;

constexpr char kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kF1 = 59;

// One entry behind the prompt "Zahl: " (columns 1 to 6 of row 20), as the dialog
// writes its prompts.
struct Entry {
  TestProgram t;
  PromptState state{3, 999};
  void Prompt(int column = 1, int row = 20, const char* text = "Zahl: ") {
    t.console.GotoXY(column, row);
    t.console.WriteText(text);
  }
  void Run(std::uint16_t minimum, std::uint16_t maximum, std::uint16_t defaultValue) {
    ReadNumber(t.program, t.program, state, minimum, maximum, defaultValue);
  }
};

struct ResultCase {
  const char* name;
  std::string keys;
  std::uint16_t minimum, maximum, defaultValue;
  std::uint16_t value;
  const char* row;  // row 20 afterwards, trailing blanks dropped
};

void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

const ResultCase kResultCases[] = {
    {"EnterAloneEchoesBlankAndDefault", "\r", 1, 80, 60, 60, "Zahl:  60"},
    {"InRange", "42\r", 1, 80, 60, 42, "Zahl: 42"},
    {"LeadingZeros", "0042\r", 0, 3000, 0, 42, "Zahl: 0042"},
    {"ManyLeadingZeros", "0000000000000042\r", 0, 100, 7, 42, "Zahl: 0000000000000042"},
    {"BelowMinimumKeepsTheDigitsShown", "0\r", 1, 80, 60, 60, "Zahl: 0"},
    {"AboveMaximumKeepsTheDigitsShown", "99\r", 1, 80, 60, 60, "Zahl: 99"},
    {"AtTheLimits", "80\r", 1, 80, 60, 80, "Zahl: 80"},
    {"MinimumEqualsMaximum", "3\r", 3, 3, 9, 3, "Zahl: 3"},
    // 65578 would be 42 if it were cut to 16 bits.
    {"AboveSixteenBitsIsAboveEveryMaximum", "65578\r", 0, 65535, 5, 5, "Zahl: 65578"},
    {"SixteenBitMaximumItself", "65535\r", 0, 65535, 5, 65535, "Zahl: 65535"},
    {"TwentyDigits", "99999999999999999999\r", 0, 65535, 5, 5, "Zahl: 99999999999999999999"},
    // A default outside the limits is taken as it is.
    {"DefaultOutsideTheLimits", "\r", 0, 0, 1, 1, "Zahl:  1"},
    {"AboveAZeroMaximumGivesTheDefault", "1\r", 0, 0, 1, 1, "Zahl: 1"},
    {"ZeroWithinAZeroMaximum", "0\r", 0, 0, 1, 0, "Zahl: 0"},
    {"BackspaceDropsTheLastDigit", "123\b\r", 0, 999, 0, 12, "Zahl: 12"},
    {"DigitAfterBackspaceTakesItsPlace", "123\b4\r", 0, 999, 0, 124, "Zahl: 124"},
    {"BackspaceToEmptyGivesTheDefault", "12\b\b\r", 0, 999, 7, 7, "Zahl:  7"},
    // On an empty entry each Backspace blanks one more character of the prompt.
    {"BackspaceOnEmptyEntryEatsThePrompt", "\b\b\b5\r", 0, 9, 0, 5, "Zah5"},
    {"BackspaceOnEmptyThenEnter", "\b\b\r", 0, 9, 4, 4, "Zahl 4"},
    // A typed capital P, H, K or M is taken for a cursor key's second code: the key
    // after it is read in its place.
    {"CapitalPThenFive", "P5\r", 0, 9, 0, 5, "Zahl: 5"},
    {"CapitalHThenEnter", "12H\r", 0, 99, 0, 12, "Zahl: 12"},
    {"CapitalKSwallowsNothingButItself", "1K23M4\r", 0, 9999, 0, 1234, "Zahl: 1234"},
    // Tips and switch messages put the cursor back: the digits stay together.
    {"TipsAndSwitchesDoNotDisturbTheEntry", "1x2a3 4s5\r", 0, 65535, 0, 12345, "Zahl: 12345"},
};

class EntryResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(EntryResult, ValueEchoAndCursor) {
  const ResultCase& k = GetParam();
  Entry e;
  e.Prompt();
  e.t.port.AddKeys(k.keys);
  e.Run(k.minimum, k.maximum, k.defaultValue);
  EXPECT_EQ(e.state.value, k.value);
  EXPECT_EQ(TrimmedRow(e.t.screen(), 20), k.row);
  EXPECT_EQ(e.t.console.WhereX(), 1);
  EXPECT_EQ(e.t.console.WhereY(), 21);
  EXPECT_TRUE(e.t.port.ScriptDone());
  EXPECT_FALSE(e.t.program.flags.quitRequested);
  EXPECT_FALSE(e.t.program.flags.resetRequested);
}

INSTANTIATE_TEST_SUITE_P(NumberEntry, EntryResult, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberEntry, BackspaceInColumnOneAfterTheEchoWrapped) {
  Entry e;
  e.Prompt(75, 20, "Nr: ");  // the entry begins in column 79
  e.t.port.AddKeys("123");
  e.t.port.AddKeys("\b");  // drops 3, blanks column 1, stays there
  e.t.port.AddKeys("\b");  // drops 2, which stays visible on the row above
  e.t.port.AddKeys("9\r");
  e.Run(0, 999, 0);
  EXPECT_EQ(e.state.value, 19);
  EXPECT_EQ(RowText(e.t.screen(), 20, 75, 80), "Nr: 12");
  EXPECT_EQ(TrimmedRow(e.t.screen(), 21), "9");
  EXPECT_EQ(e.t.console.WhereY(), 22);
}

TEST(NumberEntry, BackspaceKeepsTheCursorOnTheBlankItWrote) {
  Entry e;
  e.Prompt();
  e.t.port.AddKeys("123\b");
  EXPECT_THROW(e.Run(0, 999, 0), ScriptExhausted);  // stopped while waiting
  EXPECT_EQ(TrimmedRow(e.t.screen(), 20), "Zahl: 12");
  EXPECT_EQ(e.t.console.WhereX(), 9);
  EXPECT_EQ(e.t.console.WhereY(), 20);
}

TEST(NumberEntry, AllDigitsEchoedButOnly255Kept) {
  // 254 zeros and a 7 are kept; the further digits are only shown.
  const std::string kept = std::string(254, '0') + "7";
  const std::string extra(45, '9');
  {
    Entry e;
    e.Prompt(1, 1);
    e.t.port.AddKeys(kept + extra + "\r");
    e.Run(0, 100, 50);
    EXPECT_EQ(e.state.value, 7);
    int digits = 0;
    for (int row = 1; row <= 5; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::uint8_t ch = testing::CharAt(e.t.screen(), column, row);
        digits += ch >= '0' && ch <= '9';
      }
    }
    EXPECT_EQ(digits, 300);
  }
  {
    // Backspace after a digit that was not kept drops the last kept one.
    Entry e;
    e.Prompt(1, 1);
    e.t.port.AddKeys(kept + "8\b\r");
    e.Run(0, 100, 50);
    EXPECT_EQ(e.state.value, 0);
  }
}

// Each press of a cursor key shows exactly one tip and appends nothing; another
// extended key shows a tip for its 0 and one for its second code.
TEST(NumberEntry, ExtendedKeysShowTips) {
  struct Case {
    const char* name;
    std::vector<char> scanCodes;
    int tips;
  };
  const Case cases[] = {
      {"Up", {kUp}, 1},
      {"AllFourCursorKeys", {kUp, kDown, kLeft, kRight}, 4},
      {"F1", {kF1}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Entry e;
    e.Prompt();
    e.t.port.AddKeys("1");
    for (char scan : k.scanCodes) {
      e.t.port.AddExtendedKey(static_cast<std::uint8_t>(scan));
      e.t.port.AddKeys("2");
    }
    e.t.port.AddKeys("\r");
    e.Run(0, 65535, 0);
    EXPECT_EQ(e.state.value, std::stoi("1" + std::string(k.scanCodes.size(), '2')));
    EXPECT_EQ(e.state.tipIndex, (3 + k.tips) % 8);
    EXPECT_EQ(TrimmedRow(e.t.screen(), 20), "Zahl: 1" + std::string(k.scanCodes.size(), '2'));
  }
}

TEST(NumberEntry, OtherKeysStepTheTips) {
  Entry e;
  e.Prompt();
  // A blank, capitals other than P, H, K and M, lower case other than r, a, p and s,
  // a capital P taken as a cursor code whose replacement is itself a P.
  e.t.port.AddKeys(" XqzPP\r");
  e.Run(0, 9, 0);
  EXPECT_EQ(e.state.tipIndex, (3 + 5) % 8);
  // The fifth tip from index 3 is the one of index 7.
  EXPECT_EQ(TrimmedRow(e.t.screen(), 14), Cp437ToUtf8(TipHeadings[7]) + Cp437ToUtf8(TipTexts[7]));
  EXPECT_EQ(TrimmedRow(e.t.screen(), 20), "Zahl:  0");
}

struct EndCase {
  const char* name;
  std::string keys;
  std::uint16_t maximum;
  std::uint16_t value;
  const char* row;
  bool quit, reset;
};

// Esc and "r" end the entry at once; the result is formed all the same.
TEST(NumberEntry, EscAndResetEndTheEntryWithItsResult) {
  const EndCase cases[] = {
      {"EscAfter12",
       "12\x1b"
       "9\r",
       80, 12, "Zahl: 12", true, false},
      {"ResetAfter12", "12r9\r", 80, 12, "Zahl: 12", false, true},
      {"EscAfter12AboveTheMaximum", "12\x1b", 10, 5, "Zahl: 12", true, false},
      {"EscOnAnEmptyEntry", "\x1b", 80, 5, "Zahl:  5", true, false},
      {"ResetOnAnEmptyEntry", "r", 80, 5, "Zahl:  5", false, true},
  };
  for (const EndCase& k : cases) {
    SCOPED_TRACE(k.name);
    Entry e;
    e.Prompt();
    e.t.port.AddKeys(k.keys);
    e.Run(1, k.maximum, 5);
    EXPECT_EQ(e.state.value, k.value);
    EXPECT_EQ(TrimmedRow(e.t.screen(), 20), k.row);
    EXPECT_EQ(e.t.program.flags.quitRequested, k.quit);
    EXPECT_EQ(e.t.program.flags.resetRequested, k.reset);
    EXPECT_EQ(e.t.console.WhereX(), 1);
    EXPECT_EQ(e.t.console.WhereY(), 21);
    // Nothing after the ending key is read.
    EXPECT_EQ(e.t.port.KeysLeft(), k.keys.size() - k.keys.find_first_of("\x1br") - 1);
  }
}

TEST(NumberEntry, SwitchKeysToggleWithoutEndingTheEntry) {
  Entry e;
  e.Prompt();
  e.t.port.AddKeys("4ap2\r");
  e.Run(0, 99, 0);
  EXPECT_EQ(e.state.value, 42);
  EXPECT_FALSE(e.t.program.flags.recordingOn);
  EXPECT_TRUE(e.t.program.flags.pauseBeforeCompress);
  EXPECT_EQ(TrimmedRow(e.t.screen(), 10),
            std::string(14, ' ') + "Pause vor Komprimieren(=Datenverlust) an");
  EXPECT_EQ(e.state.tipIndex, 3);
}

// Every call forms its own result, whatever value held before.
TEST(NumberEntry, EachCallStartsWithAnEmptyEntry) {
  Entry e;
  e.Prompt();
  e.t.port.AddKeys("7\r\r");
  e.Run(0, 9, 1);
  EXPECT_EQ(e.state.value, 7);
  e.Run(0, 9, 1);
  EXPECT_EQ(e.state.value, 1);
  EXPECT_EQ(TrimmedRow(e.t.screen(), 21), " 1");
}

TEST(NumberEntry, DropLastChar) {
  EXPECT_EQ(DropLastChar("123"), "12");
  EXPECT_EQ(DropLastChar("1"), "");
  EXPECT_EQ(DropLastChar(""), "");
}

}  // namespace
}  // namespace grumbolt
