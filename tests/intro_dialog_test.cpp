// SPDX-License-Identifier: MIT
// The intro screen and the settings dialog, driven by scripted keys.
#include "control/intro_dialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "control/tips_switches.h"
#include "field/portrayal.h"
#include "meadow/meadow.h"
#include "support/dialog_script.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::RunDialog;
using testing::TestProgram;
using testing::TrimmedRow;

// Runs the intro and settings dialog on scripted keys and checks what it leaves on the screen and
// in the program. RunDialog yields true when the dialog ended and false when it was still waiting
// after the last key, so a script cut short freezes the screen at a chosen prompt. The tests cover
// the texts, the defaults and limits that follow from earlier answers, the start of the field,
// leaving early with Esc or "r", and the tips and switches other keys bring up. Each run uses a
// fresh TestProgram, so the state a test needs is set just before the dialog starts.
const char* const kIntroRows[13] = {
    "",
    " G R U M B O L T !",
    "",
    "GRUMBOLT ist kein Spiel- sondern der ultimative Wiesensimulator. Die Regeln:",
    "Jede Runde wird ein Feld \"gewürfelt\". Der Inhalt wird folgendermassen verändert:",
    " -Auf leeren Feldern (auch tote Tiere) wächst immer Gras",
    " -Gras wird von Kaninchen gefressen, wenn welche auf einem Nebenfeld sind",
    " -Kanichen werden von Füchsen gefressen und verhungern ohne Gras in der Nähe",
    " -Füchse verhungern, wenn es auf den Nachbarfeldern keine Kaninchen gibt",
    "",
    "Auf einem Feld, das allen Arten Lebensraum bietet, stellt sich ein natürliches",
    "Gleichgewicht ein, das nur durch den Menschen (Esc) gestört werden kann..",
    "",
};

// The index of the tip row 14 shows, or -1.
int ShownTip(const Screen& s) {
  // The whole trimmed row must equal heading plus text, so remains of a longer tip behind a
  // shorter one count as no tip. The tips are stored in code page 437 and are converted because
  // the row text is UTF-8.
  for (int i = 0; i < 8; ++i) {
    if (TrimmedRow(s, 14) == Cp437ToUtf8(TipHeadings[i]) + Cp437ToUtf8(TipTexts[i])) return i;
  }
  return -1;
}

// Counts over the whole grid, column 0 included, and not just the field in use. Columns run from 0
// to kGridColumns - 1, rows from 1 to kGridRows.
int CountInGrid(const Program& p, CellCode code) {
  int n = 0;
  for (int x = 0; x < kGridColumns; ++x) {
    for (int y = 1; y <= kGridRows; ++y) n += p.grid.At(x, y) == code;
  }
  return n;
}

// Every cell of the field is drawn as the grid holds it, and nothing of the field
// lies outside its columns and rows.
void ExpectFieldDrawn(const Program& p) {
  const Screen& s = p.console.GetScreen();
  for (int x = 1; x <= p.fieldWidth; ++x) {
    for (int y = 1; y <= p.fieldHeight; ++y) {
      const CellCode code = p.grid.At(x, y);
      // An empty cell appears as a blank; the other codes are themselves the character on the
      // screen.
      const std::uint8_t glyph = code == kEmpty ? ' ' : static_cast<std::uint8_t>(code);
      ASSERT_EQ(s.At(x, y).ch, glyph) << x << "," << y;
      // The background goes into the high four bits over foreground 7: background 4 gives 0x47.
      ASSERT_EQ(s.At(x, y).attr, CellBackground(code) << 4 | 7) << x << "," << y;
    }
  }
  // A piece placed on top of another would leave the grid's total below the counters. Only the sum
  // is compared, so callers that care about one species count it themselves.
  EXPECT_EQ(CountInGrid(p, kGrass) + CountInGrid(p, kRabbit) + CountInGrid(p, kFox),
            p.population.grassCount + p.population.rabbitCount + p.population.foxCount);
}

// The defaults follow from the field: 60 * 25 = 1500 cells give 1500 / 4 + 1 = 376 for grass; 1500
// - 376 = 1124 remain, a third is 374 for rabbits; 750 remain, a fifth is 150 for foxes. An answer
// by Enter alone is echoed with a blank of its own, hence two blanks before it.
TEST(IntroDialog, IntroAndFivePromptsAsWritten) {
  TestProgram t;
  ASSERT_FALSE(RunDialog(t, "\r\r\r\r\r"));  // stops waiting at the fox prompt
  const Screen& s = t.screen();
  for (int row = 1; row <= 13; ++row) {
    EXPECT_EQ(TrimmedRow(s, row), kIntroRows[row - 1]) << "row " << row;
  }
  EXPECT_NE(ShownTip(s), -1) << TrimmedRow(s, 14);
  const char* const promptRows[11] = {
      "",
      "Die Einstellungen:",
      "",
      "Verzögerung in Millisekunden (bis 3000):  0",
      "",
      "Wie breit soll das Feld sein(1-80, auto=60)?  60",
      "...und wie hoch(1-25, auto=25)?  25",
      "",
      "Graswuchs(0-1499, auto=376)?  376",
      "Wieviele Kaninchen(0-1124, auto=374)?  374",
      "Jetzt noch die Füchse(0-750, auto=150)...",
  };
  for (int row = 15; row <= 25; ++row) {
    EXPECT_EQ(TrimmedRow(s, row), promptRows[row - 15]) << "row " << row;
  }
  // The prompts keep their trailing blank: the entry begins behind it.
  EXPECT_EQ(t.console.WhereX(), 43);
  // Still the bottom row: the fox prompt's line has not been ended, so nothing has scrolled and
  // the row numbers above hold.
  EXPECT_EQ(t.console.WhereY(), 25);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Mask 0x70 picks the background bits alone, so the check demands black everywhere and
      // leaves the text colour open.
      ASSERT_EQ(AttrAt(s, column, row) & 0x70, 0) << column << "," << row;
    }
  }
}

// The last prompt's NewLine scrolls the whole screen up by one row.
TEST(IntroDialog, TheFoxPromptScrollsTheScreen) {
  TestProgram t;
  // Esc ends the dialog at the fox prompt but, like Enter, still takes and echoes the default of
  // 150. Without a "Go!" stage the scrolled prompts stay readable.
  ASSERT_TRUE(RunDialog(t, "\r\r\r\r\r\x1b"));
  const Screen& s = t.screen();
  EXPECT_EQ(TrimmedRow(s, 1), " G R U M B O L T !");
  EXPECT_EQ(TrimmedRow(s, 23), "Wieviele Kaninchen(0-1124, auto=374)?  374");
  EXPECT_EQ(TrimmedRow(s, 24), "Jetzt noch die Füchse(0-750, auto=150)...  150");
  EXPECT_EQ(TrimmedRow(s, 25), "");
  EXPECT_EQ(t.program.population.foxCount, 150);
}

// Six Enters take the settings and the seventh answers "Go!". The values set beforehand differ
// from the expected ones, so one that was not reset or replaced shows.
TEST(IntroDialog, EnterAtAllSevenPromptsStartsTheDefaultField) {
  TestProgram t;
  Program& p = t.program;
  // Left over from an earlier run: the dialog resets them.
  p.roundCount = 777;
  p.actionCount = 55;
  p.lastKey = 'g';
  p.delayMs = 500;
  p.fieldWidth = 3;
  p.fieldHeight = 3;
  ASSERT_TRUE(RunDialog(t, "\r\r\r\r\r\r\r"));
  EXPECT_EQ(p.delayMs, 0);
  EXPECT_EQ(p.fieldWidth, 60);
  EXPECT_EQ(p.fieldHeight, 25);
  EXPECT_EQ(p.population.grassCount, 376);
  EXPECT_EQ(p.population.rabbitCount, 374);
  EXPECT_EQ(p.population.foxCount, 150);
  EXPECT_EQ(CountInGrid(p, kGrass), 376);
  EXPECT_EQ(CountInGrid(p, kRabbit), 374);
  EXPECT_EQ(CountInGrid(p, kFox), 150);
  ExpectFieldDrawn(p);
  EXPECT_EQ(p.roundCount, 0);
  // The panel's first update displays action 1 and then counts on, so 2 is stored while row 3
  // shows 1.
  EXPECT_EQ(p.actionCount, 2);
  EXPECT_EQ(p.lastKey, 'x');

  const Screen& s = t.screen();
  // The intro is gone; the panel's first update stands beside the field.
  EXPECT_EQ(RowText(s, 3, 61, 80),
            "  "
            "    1. Aktion "
            "    ");
  // 1500 cells less 376, 374 and 150 leave 600 empty.
  EXPECT_EQ(RowText(s, 5, 61, 80), "  600 leere Felder  ");
  EXPECT_EQ(RowText(s, 7, 61, 80), "   376 Gräser       ");
  EXPECT_EQ(RowText(s, 9, 61, 80), "  374 Kaninchen     ");
  EXPECT_EQ(RowText(s, 11, 61, 80), "   150 Füchse       ");
  EXPECT_EQ(RowText(s, 13, 61, 80), "        0. Runde    ");
  EXPECT_EQ(RowText(s, 23, 61, 80), std::string(20, ' '));
  EXPECT_EQ(AttrAt(s, 63, 7), 0x27);
  EXPECT_EQ(AttrAt(s, 62, 9), 0x17);
  EXPECT_EQ(AttrAt(s, 63, 11), 0x47);
  // "Go!" blinking white on red, the rest of its row cleared over the panel's last
  // line, and Enter's echo of the default behind it.
  EXPECT_EQ(RowText(s, 24, 61, 80), " Go! 2" + std::string(14, ' '));
  for (int column = 62; column <= 64; ++column) EXPECT_EQ(AttrAt(s, column, 24), 0xCF);
  for (int column = 65; column <= 80; ++column) EXPECT_EQ(AttrAt(s, column, 24), 0x07);
  EXPECT_EQ(s.Attribute(), 0x07);
  EXPECT_EQ(t.console.WhereX(), 1);
  // Ending the line in row 24 moves to row 25 without scrolling, so the field and panel stay in
  // place.
  EXPECT_EQ(t.console.WhereY(), 25);
}

// One Enter fewer than a full start, so the dialog waits with the field drawn. "Go!" fills columns
// 62 to 64 and has no trailing blank, which puts the cursor at 65.
TEST(IntroDialog, WaitsAtGoWithThePanelWritten) {
  TestProgram t;
  ASSERT_FALSE(RunDialog(t, "\r\r\r\r\r\r"));
  const Screen& s = t.screen();
  EXPECT_EQ(RowText(s, 24, 62, 80), "Go!" + std::string(16, ' '));
  EXPECT_EQ(t.console.WhereX(), 65);
  EXPECT_EQ(t.console.WhereY(), 24);
}

// The dialog's first three settings as stored.
struct StoredSettings {
  std::uint16_t delayMs;
  std::uint8_t fieldWidth;
  std::uint8_t fieldHeight;
};

struct LimitCase {
  // Also becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* name;
  std::string keys;  // the dialog stops waiting after these
  StoredSettings settings;
  // Counts whose prompts the keys do not reach are expected to be zero, as the test sets them.
  Population population;
  std::vector<std::pair<int, std::string>> rows;  // row, its text without trailing blanks
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

// Each script ends inside the dialog, so the last row listed is often the next prompt with limits
// worked out from the answers so far. For 10 by 10, grass may be 0 to 99 with default 100 / 4 + 1
// = 26; after 50, rabbits go up to 50 with default 50 / 3 = 16; after 30, foxes go up to 20 with
// default 4. An answer out of range is echoed as typed but replaced by the default. In a one-cell
// field the grass default 1 lies above the limit 0, so typing 1 is out of range and yields 1 all
// the same.
const LimitCase kLimitCases[] = {
    {"Width80LowersTheHeightTo24",
     "\r80\r25\r",
     {0, 80, 24},
     {},
     {{20, "Wie breit soll das Feld sein(1-80, auto=60)? 80"},
      {21, "...und wie hoch(1-24, auto=24)? 25"},
      {23, "Graswuchs(0-1919, auto=481)?"}}},
    {"Width80HeightDefault",
     "\r80\r\r",
     {0, 80, 24},
     {},
     {{21, "...und wie hoch(1-24, auto=24)?  24"}, {23, "Graswuchs(0-1919, auto=481)?"}}},
    {"Width79OffersHeight25",
     "\r79\r\r",
     {0, 79, 25},
     {},
     {{21, "...und wie hoch(1-25, auto=25)?  25"}, {23, "Graswuchs(0-1974, auto=494)?"}}},
    {"OneCellFieldGrassDefault",
     "\r1\r1\r\r",
     {0, 1, 1},
     {1, 0, 0},
     {{23, "Graswuchs(0-0, auto=1)?  1"}, {24, "Wieviele Kaninchen(0-0, auto=0)?"}}},
    {"OneCellFieldTypingOneGivesTheDefault",
     "\r1\r1\r1\r",
     {0, 1, 1},
     {1, 0, 0},
     {{23, "Graswuchs(0-0, auto=1)? 1"}, {24, "Wieviele Kaninchen(0-0, auto=0)?"}}},
    {"OneCellFieldTypingZeroGivesNone",
     "\r1\r1\r0\r",
     {0, 1, 1},
     {0, 0, 0},
     {{23, "Graswuchs(0-0, auto=1)? 0"}, {24, "Wieviele Kaninchen(0-1, auto=0)?"}}},
    {"LeadingZerosAtTheDelay",
     "0042\r",
     {42, 60, 25},
     {},
     {{18, "Verzögerung in Millisekunden (bis 3000): 0042"}}},
    {"NinetyNineAtTheWidthGivesItsDefault",
     "\r99\r",
     {0, 60, 25},
     {},
     {{20, "Wie breit soll das Feld sein(1-80, auto=60)? 99"},
      {21, "...und wie hoch(1-25, auto=25)?"}}},
    // 65578 cut to 16 bits would be 42, a valid delay.
    {"DelayAbove65535GivesItsDefault",
     "65578\r",
     {0, 60, 25},
     {},
     {{18, "Verzögerung in Millisekunden (bis 3000): 65578"}}},
    {"DelayAtItsMaximum", "3000\r", {3000, 60, 25}, {}, {}},
    {"DelayAboveItsMaximum", "3001\r", {0, 60, 25}, {}, {}},
    {"RabbitAndFoxLimitsFollowTheEnteredCounts",
     "\r10\r10\r50\r30\r",
     {0, 10, 10},
     {50, 30, 0},
     {{23, "Graswuchs(0-99, auto=26)? 50"},
      {24, "Wieviele Kaninchen(0-50, auto=16)? 30"},
      {25, "Jetzt noch die Füchse(0-20, auto=4)..."}}},
};

class DialogLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DialogLimits, PromptsAndStoredSettings) {
  const LimitCase& k = GetParam();
  TestProgram t;
  Program& p = t.program;
  p.delayMs = 0;
  p.fieldWidth = 60;
  p.fieldHeight = 25;
  p.population = Population{};
  // The dialog must still be waiting; had it ended, the prompt after the last answer would not be
  // on the screen.
  ASSERT_FALSE(RunDialog(t, k.keys));
  EXPECT_EQ(p.delayMs, k.settings.delayMs);
  EXPECT_EQ(p.fieldWidth, k.settings.fieldWidth);
  EXPECT_EQ(p.fieldHeight, k.settings.fieldHeight);
  EXPECT_EQ(p.population.grassCount, k.population.grassCount);
  EXPECT_EQ(p.population.rabbitCount, k.population.rabbitCount);
  EXPECT_EQ(p.population.foxCount, k.population.foxCount);
  for (const auto& [row, text] : k.rows) {
    EXPECT_EQ(TrimmedRow(t.screen(), row), text) << "row " << row;
  }
}

// The generator names each test after its case instead of its index, so a failure tells which
// limit broke.
INSTANTIATE_TEST_SUITE_P(IntroDialog, DialogLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts that fill the field completely still place (the placement finds every cell).
TEST(IntroDialog, CountsThatFillTheWholeField) {
  TestProgram t;
  Program& p = t.program;
  // Width 2 and height 1 make two cells. Grass defaults to 2 / 4 + 1 = 1, the typed rabbit takes
  // the other cell, and the fox default is then 0.
  ASSERT_TRUE(RunDialog(t, "\r2\r1\r\r1\r\r\r"));
  EXPECT_EQ(p.population.grassCount, 1);
  EXPECT_EQ(p.population.rabbitCount, 1);
  EXPECT_EQ(p.population.foxCount, 0);
  EXPECT_EQ(CountInGrid(p, kGrass), 1);
  EXPECT_EQ(CountInGrid(p, kRabbit), 1);
  ExpectFieldDrawn(p);
  EXPECT_EQ(RowText(t.screen(), 5, 62, 78), "   0 leere Felder");
}

TEST(IntroDialog, EscAtTheDelayPromptStoresItAndEndsAtOnce) {
  TestProgram t;
  Program& p = t.program;
  // The history is given old values to show that it is reset before the first prompt: the dialog
  // ends at that prompt and the reset is still expected.
  p.history.sampleCount = 33;
  p.history.sampleInterval = 4;
  ClearGrid(p);
  p.grid.At(5, 5) = kFox;  // the grid is left as it was
  ASSERT_TRUE(RunDialog(t, "42\x1b\r"));
  EXPECT_TRUE(p.flags.quitRequested);
  EXPECT_FALSE(p.flags.resetRequested);
  EXPECT_EQ(p.delayMs, 42);
  EXPECT_EQ(p.grid.At(5, 5), kFox);
  // The Enter after Esc must stay unread, which proves that no further prompt asked for a key.
  EXPECT_EQ(t.port.KeysLeft(), 1u);
  EXPECT_EQ(TrimmedRow(t.screen(), 18), "Verzögerung in Millisekunden (bis 3000): 42");
  for (int row = 19; row <= 25; ++row) EXPECT_EQ(TrimmedRow(t.screen(), row), "") << row;
  EXPECT_EQ(p.history.sampleCount, 0);
  EXPECT_EQ(p.history.sampleInterval, 1);
  // No panel update has run, so the count is still at its start value, against 2 after a full
  // start.
  EXPECT_EQ(p.actionCount, 1);
}

// "r" ends the dialog at any prompt, with that prompt's setting stored.
TEST(IntroDialog, ResetAtEachPromptReturnsAtOnce) {
  struct Case {
    std::string keys;
    int row;  // of the prompt "r" was pressed at
    // A plain function pointer lets one table reach settings of different types; the lambdas
    // capture nothing and return int so that all of them convert to it.
    int (*stored)(const Program&);
  };
  const Case cases[] = {
      {"7r", 18, [](const Program& p) -> int { return p.delayMs; }},
      {"\r7r", 20, [](const Program& p) -> int { return p.fieldWidth; }},
      {"\r\r7r", 21, [](const Program& p) -> int { return p.fieldHeight; }},
      {"\r\r\r7r", 23, [](const Program& p) -> int { return p.population.grassCount; }},
      {"\r\r\r\r7r", 24, [](const Program& p) -> int { return p.population.rabbitCount; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    TestProgram t;
    Program& p = t.program;
    // The added Enter is a sentinel: a dialog that went on to another prompt would consume it, and
    // KeysLeft would be 0.
    ASSERT_TRUE(RunDialog(t, k.keys + "\r"));
    EXPECT_TRUE(p.flags.resetRequested);
    EXPECT_FALSE(p.flags.quitRequested);
    EXPECT_EQ(t.port.KeysLeft(), 1u);
    // 7 is within the limits at each of these prompts and equals none of the defaults, so it can
    // only come from the typed digit.
    EXPECT_EQ(k.stored(p), 7);
    for (int row = k.row + 1; row <= 25; ++row) {
      EXPECT_EQ(TrimmedRow(t.screen(), row), "") << row;
    }
  }
}

TEST(IntroDialog, EscOrResetAtGo) {
  for (const char* key : {"\x1b", "r"}) {
    TestProgram t;
    Program& p = t.program;
    ASSERT_TRUE(RunDialog(t, std::string("\r\r\r\r\r\r") + key));
    EXPECT_EQ(p.flags.quitRequested, key[0] == '\x1b');
    EXPECT_EQ(p.flags.resetRequested, key[0] == 'r');
    // The field is placed before "Go!" is asked, so leaving there does not take it back.
    EXPECT_EQ(CountInGrid(p, kFox), 150);
  }
}

// At "Go!" digits are only echoed; another key's tip and a switch message are
// written over the field, across the whole of their rows.
TEST(IntroDialog, KeysAtGo) {
  TestProgram t;
  Program& p = t.program;
  // In order: 3 is echoed, x brings a tip, a switches recording off with a message, and Enter ends
  // the dialog.
  ASSERT_TRUE(RunDialog(t,
                        "\r\r\r\r\r\r"
                        "3x"
                        "a"
                        "\r"));
  const Screen& s = t.screen();
  EXPECT_EQ(RowText(s, 24, 62, 80), "Go!3" + std::string(15, ' '));
  // The tip row shows nothing else, and the field's cells under it are cleared.
  EXPECT_NE(ShownTip(s), -1) << TrimmedRow(s, 14);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(AttrAt(s, column, 14) & 0x70, 0) << column;
  }
  // The message has 26 characters from column 15; the 40 blanks up to column 80 show that the rest
  // of the row was cleared.
  EXPECT_EQ(RowText(s, 10, 15, 80), "Aufzeichnung ausgeschaltet" + std::string(40, ' '));
  EXPECT_FALSE(p.flags.recordingOn);
}

// The first tip comes from a random start drawn for each run.
TEST(IntroDialog, FirstTipFromARandomStart) {
  std::set<int> starts;
  for (std::uint64_t seed = 1; seed <= 16; ++seed) {
    TestProgram t;
    t.program.random.fixedSeed = seed;
    // With no keys at all the dialog stops at the delay prompt, where the first tip is already on
    // the screen.
    ASSERT_FALSE(RunDialog(t, ""));
    const int first = ShownTip(t.screen());
    ASSERT_NE(first, -1) << TrimmedRow(t.screen(), 14);
    starts.insert(first);
  }
  // Different seeds may hit the same one of the eight tips, so only two distinct starts among the
  // 16 are required. Fixed seeds keep the result repeatable.
  EXPECT_GT(starts.size(), 1u);
}

// Later keys continue from the first tip, prompt after prompt, without disturbing
// the entry.
TEST(IntroDialog, TipsContinueAcrossPrompts) {
  TestProgram t;
  t.program.random.fixedSeed = 7;
  ASSERT_FALSE(RunDialog(t, ""));
  const int first = ShownTip(t.screen());
  ASSERT_NE(first, -1);
  TestProgram u;  // the same seed: the same first tip
  u.program.random.fixedSeed = 7;
  // The two x and the # each move on one tip, hence three steps, modulo 8 for the wrap to the
  // first tip. Digits and Enter move none. The x between 1 and 2 does not break the number, so the
  // delay is 12, and the x before Enter leaves the width at its default.
  ASSERT_FALSE(RunDialog(u, "1x2\rx\r#"));
  EXPECT_EQ(ShownTip(u.screen()), (first + 3) % 8);
  EXPECT_EQ(u.program.delayMs, 12);
  EXPECT_EQ(u.program.fieldWidth, 60);
  EXPECT_EQ(TrimmedRow(u.screen(), 18), "Verzögerung in Millisekunden (bis 3000): 12");
}

TEST(IntroDialog, SwitchesAreNotReset) {
  TestProgram t;
  Program& p = t.program;
  p.flags.recordingOn = false;
  p.flags.pauseBeforeCompress = true;
  // Esc at the first prompt is enough, since the dialog does its resetting of the history before
  // it. The switches belong to the user and must survive that.
  ASSERT_TRUE(RunDialog(t, "\x1b"));
  EXPECT_FALSE(p.flags.recordingOn);
  EXPECT_TRUE(p.flags.pauseBeforeCompress);
}

}  // namespace
}  // namespace grumbolt
