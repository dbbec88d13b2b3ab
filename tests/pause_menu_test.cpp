// SPDX-License-Identifier: MIT
// The pause menu on the headless console: its box in both positions, the countdown on
// the virtual clock, the delay keys and the typed delay, the flags, the redraws, the
// readme and plot choices, and menus after plots to any depth.
#include "pause/pause_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/action_report.h"
#include "field/field_view.h"
#include "meadow/meadow.h"
#include "support/recording_port.h"
#include "support/scoped_directory.h"
#include "testing/graphics_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::RecordingProgram;
using testing::RowText;
using testing::ScopedDirectory;

constexpr std::uint8_t kMenuAttr = 0x57;   // light grey on magenta
constexpr std::uint8_t kGrassAttr = 0x27;  // light grey on green
constexpr std::uint8_t kPlainAttr = 0x07;  // light grey on black

struct Position {
  bool centred;
  int left;
  int top;
};
constexpr Position kCentred{true, 19, 9};
constexpr Position kRightEdge{false, 63, 13};

const std::vector<std::string> kBox = {
    "╔════════════════╗", "║ Runde    12345 ║", "║ l=readme lesen ║", "║g=Graph zeichnen║",
    "╠════════════════╣", "║r=reset esc=ende║", "╚════════════════╝",
};

// A field of grass, drawn as a run leaves it, with the cursor hidden as during a run.
void PrepareField(Program& p, std::uint8_t width = 60, std::uint8_t height = 25) {
  p.fieldWidth = width;
  p.fieldHeight = height;
  p.delayMs = 5;
  // A plot chosen in the menu finds the shipped driver file and draws.
  SetDriverDirectory(p.graphics, GRUMBOLT_SOURCE_DIR "/data");
  ClearGrid(p);
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) p.grid.At(x, y) = kGrass;
  }
  RedrawField(p, p.console);
  p.console.TextColor(7);
  p.console.CursorHidden();
  p.roundCount = 12345;
  p.lastKey = 'x';
}

// Row y (1-based) of the menu's window as text.
std::string WindowRow(const Screen& screen, const Position& at, int y) {
  return RowText(screen, at.top + y - 1, at.left, at.left + 17);
}

// countdown: what window columns 12 and 13 of row 5 show.
void ExpectBox(const Screen& screen, const Position& at, const std::string& countdown = "══") {
  for (int y = 1; y <= 7; ++y) {
    const std::string expected =
        y == 5 ? "╠══════════" + countdown + "════╣" : kBox[static_cast<std::size_t>(y - 1)];
    EXPECT_EQ(WindowRow(screen, at, y), expected) << "row " << y;
    for (int x = 0; x < 18; ++x) {
      EXPECT_EQ(AttrAt(screen, at.left + x, at.top + y - 1), kMenuAttr) << x << "," << y;
    }
  }
}

// The field is drawn again on a cleared screen, with no trace of the box.
void ExpectFieldRedrawn(const Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(screen, row, 1, 60), std::string(60, 'G')) << row;
    EXPECT_EQ(RowText(screen, row, 61, 80), std::string(20, ' ')) << row;
    EXPECT_EQ(AttrAt(screen, 19, row), kGrassAttr) << row;
    EXPECT_EQ(AttrAt(screen, 70, row), kPlainAttr) << row;
  }
  EXPECT_EQ(screen.WindowLeft(), 1);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowRight(), 80);
  EXPECT_EQ(screen.WindowBottom(), 25);
}

TEST(PauseMenu, BoxIsDrawnInMagentaOverWhatWasThereAndLeavesItsEighthRow) {
  for (const Position& at : {kCentred, kRightEdge}) {
    SCOPED_TRACE(at.centred ? "centred" : "right edge");
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.port.AddKeys("q");
    RunPauseMenu(r.program, r.program, r.program, at.centred);

    ASSERT_EQ(r.port.Screens().size(), 1u);
    const Screen& seen = r.port.Screens()[0];
    ExpectBox(seen, at);
    // The eighth row of the window is not written: the field (or the blank beside it)
    // shows through, as do the columns either side of the box.
    const std::uint8_t underneath = at.centred ? kGrassAttr : kPlainAttr;
    const std::string underneathText = at.centred ? std::string(18, 'G') : std::string(18, ' ');
    EXPECT_EQ(WindowRow(seen, at, 8), underneathText);
    EXPECT_EQ(AttrAt(seen, at.left, at.top + 7), underneath);
    EXPECT_EQ(AttrAt(seen, at.left - 1, at.top), at.centred ? kGrassAttr : kPlainAttr);
    // The cursor rests on the eighth row, still hidden.
    EXPECT_EQ(seen.CursorColumn(), at.left);
    EXPECT_EQ(seen.CursorRow(), at.top + 7);
    EXPECT_EQ(seen.Cursor(), CursorShape::kHidden);
  }
}

TEST(PauseMenu, CentredMenuRedrawsTheFieldAndTheRightEdgeOneLeavesItsBox) {
  for (const Position& at : {kCentred, kRightEdge}) {
    SCOPED_TRACE(at.centred ? "centred" : "right edge");
    RecordingProgram r;
    PrepareField(r.program);
    r.port.AddKeys("q");
    RunPauseMenu(r.program, r.program, r.program, at.centred);
    const Screen& screen = r.screen();
    EXPECT_EQ(r.program.lastKey, 'q');
    if (at.centred) {
      ExpectFieldRedrawn(screen);
    } else {
      ExpectBox(screen, at);
      EXPECT_EQ(screen.WindowLeft(), 1);
      EXPECT_EQ(screen.WindowBottom(), 25);
      EXPECT_EQ(screen.WhereX(), 1);
      EXPECT_EQ(screen.WhereY(), 1);
      // The menu's background stays until the next writer sets its own.
      EXPECT_EQ(screen.Attribute(), kMenuAttr);
    }
  }
}

struct RoundRowCase {
  std::int64_t roundCount;
  const char* row;  // the box's second row
};

// However long the round count grows, its row stays as wide as the box and every other
// row stays in place; the delay keeps its fixed place in the fifth row.
TEST(PauseMenu, LongRoundCountsKeepTheBoxInShape) {
  const RoundRowCase cases[] = {
      {0, "║ Runde        0 ║"},
      {99'999'999, "║ Runde 99999999 ║"},
      {100'000'000, "║Runde 100000000 ║"},
      {999'999'999, "║Runde 999999999 ║"},
      {1'234'567'890, "║Runde 1234567890║"},
      {12'345'678'901, "║     12345678901║"},
      {9'999'999'999'999'999, "║9999999999999999║"},
      {12'345'678'901'234'567, "║2345678901234567║"},
      {INT64_MAX, "║3372036854775807║"},
  };
  for (const RoundRowCase& c : cases) {
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.program.roundCount = c.roundCount;
    r.program.delayMs = 0;
    r.port.AddKeys("+q");
    RunPauseMenu(r.program, r.program, r.program, false);

    ASSERT_EQ(r.port.Screens().size(), 2u) << c.roundCount;
    const Screen& drawn = r.port.Screens()[0];
    std::vector<std::string> box = kBox;
    box[1] = c.row;
    for (int y = 1; y <= 7; ++y) {
      EXPECT_EQ(WindowRow(drawn, kRightEdge, y), box[y - 1]) << c.roundCount << " row " << y;
    }
    EXPECT_EQ(WindowRow(drawn, kRightEdge, 8), std::string(18, ' ')) << c.roundCount;
    EXPECT_EQ(drawn.CursorColumn(), 63) << c.roundCount;
    EXPECT_EQ(drawn.CursorRow(), 20) << c.roundCount;
    EXPECT_EQ(WindowRow(r.port.Screens()[1], kRightEdge, 5), "╠Verzögerung:   1╣") << c.roundCount;
  }
}

struct CountdownCase {
  std::uint64_t keyDueMs;
  const char* shown;  // window columns 12 and 13 of row 5 when the key is read
  std::uint64_t steps;
};

TEST(PauseMenu, CountdownShowsTheSecondsLeftUntilAKeyStopsIt) {
  const CountdownCase cases[] = {
      {0, "══", 1},       {999, "══", 999},     {1000, "39", 1000},   {1001, "39", 1001},
      {2000, "38", 2000}, {25500, "15", 25500}, {39000, " 1", 39000}, {39999, " 1", 39999},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.keyDueMs);
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.port.AddKeys("q", c.keyDueMs);
    RunPauseMenu(r.program, r.program, r.program, true);

    ASSERT_EQ(r.port.Screens().size(), 1u);
    const Screen& seen = r.port.Screens()[0];
    EXPECT_EQ(RowText(seen, 13, 30, 31), c.shown);
    EXPECT_EQ(RowText(seen, 13, 19, 29), "╠══════════");
    EXPECT_EQ(RowText(seen, 13, 32, 36), "════╣");
    EXPECT_EQ(AttrAt(seen, 30, 13), kMenuAttr);
    EXPECT_EQ(r.port.DelayCalls(), c.steps);
    EXPECT_EQ(r.port.DelayedMs(), c.steps);
    EXPECT_EQ(r.program.lastKey, 'q');
  }
}

TEST(PauseMenu, CountdownEndsOnZeroAfterFortyThousandSteps) {
  testing::TestProgram t;
  t.console.Window(19, 9, 36, 16);
  EXPECT_TRUE(RunCountdown(t.console));
  EXPECT_EQ(t.port.DelayCalls(), 40000u);
  EXPECT_EQ(t.port.DelayedMs(), 40000u);
  // The keyboard is not polled after the last step.
  EXPECT_EQ(t.port.Polls(), 39999u);
  EXPECT_EQ(RowText(t.screen(), 13, 30, 31), " 0");
}

TEST(PauseMenu, KeyArrivingDuringTheLastStepIsLeftForTheNextReader) {
  RecordingProgram r;
  PrepareField(r.program);
  r.program.lastKey = 'q';
  r.port.AddKeys("l", 40000);
  RunPauseMenu(r.program, r.program, r.program, true);
  EXPECT_EQ(r.port.DelayCalls(), 40000u);
  EXPECT_EQ(r.port.KeyReads(), 0u);
  EXPECT_EQ(r.port.KeysLeft(), 1u);
  EXPECT_EQ(r.program.lastKey, 'q');
}

struct ExpiryCase {
  const char* name;
  std::uint8_t openingKey;
  const char* laterKeys;  // due long after the countdown has expired
  std::uint16_t delay;
  std::uint8_t lastKey;
  std::uint64_t keyReads;
  std::uint64_t steps;
  int shownRow;  // a screen row to check at the last key read (0: none)
  const char* shownText;
};

TEST(PauseMenu, ExpiredCountdownTakesTheOpeningKeyAsTheChoice) {
  const ExpiryCase cases[] = {
      {"other key closes", 'q', "", 5, 'q', 0, 40000, 0, ""},
      {"extended key's first half closes", 0, "", 5, 0, 0, 40000, 0, ""},
      {"plus raises and waits without a countdown", '+', "z", 6, 'z', 1, 40000, 13,
       "╠Verzögerung:   6╣"},
      {"minus lowers", '-', "z", 4, 'z', 1, 40000, 13, "╠Verzögerung:   4╣"},
      {"enter opens the typed entry", keys::kEnter, "42\r", 42, 'x', 3, 40000, 13,
       "╠Verzögerung: 42 ╣"},
      {"l shows the readme", 'l', "z", 5, 'l', 1, 40000, 9, "Datei readme.txt  "},
      // The menu after the plot has a countdown of its own, which expires on the key
      // that ended the plot; the plot itself waits 5 ms in each of its 158 columns.
      {"g plots", 'g', "z", 5, 'z', 1, 80000 + 158, 0, ""},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDirectory noReadme;
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.program.lastKey = c.openingKey;
    r.port.AddKeys(c.laterKeys, 50000);
    RunPauseMenu(r.program, r.program, r.program, true);

    EXPECT_EQ(r.program.delayMs, c.delay);
    EXPECT_EQ(r.program.lastKey, c.lastKey);
    EXPECT_EQ(r.port.KeyReads(), c.keyReads);
    EXPECT_EQ(r.port.DelayCalls(), c.steps);
    EXPECT_TRUE(r.port.ScriptDone());
    EXPECT_FALSE(r.program.flags.quitRequested);
    EXPECT_FALSE(r.program.flags.resetRequested);
    if (c.shownRow != 0) {
      ASSERT_FALSE(r.port.Screens().empty());
      EXPECT_EQ(RowText(r.port.Screens().back(), c.shownRow, 19, 36), c.shownText);
    }
    ExpectFieldRedrawn(r.screen());
  }
}

TEST(PauseMenu, KeyAlreadyWaitingStopsTheCountdownAfterOneStep) {
  // The run loop read an extended key's first half; its scan code waits.
  RecordingProgram r;
  PrepareField(r.program);
  r.program.lastKey = 0;
  r.port.AddKeys("\x48");
  RunPauseMenu(r.program, r.program, r.program, true);
  EXPECT_EQ(r.port.DelayCalls(), 1u);
  EXPECT_EQ(r.program.lastKey, 0x48);
  EXPECT_TRUE(r.port.ScriptDone());
  ExpectFieldRedrawn(r.screen());
}

TEST(PauseMenu, ExtendedKeyAsTheChoiceClosesAndLeavesItsSecondHalf) {
  RecordingProgram r;
  PrepareField(r.program);
  r.port.AddExtendedKey(75);
  RunPauseMenu(r.program, r.program, r.program, true);
  EXPECT_EQ(r.program.lastKey, 0);
  EXPECT_EQ(r.port.KeysLeft(), 1u);
  EXPECT_TRUE(r.console.KeyPressed());
}

struct StepCase {
  std::uint16_t start;
  const char* keys;
  std::uint16_t end;
  const char* row5;  // at the read of the key that closes the menu
  int cursorColumn;  // the cursor then, in screen coordinates
  int cursorRow;
};

TEST(PauseMenu, PlusAndMinusStepTheDelayAndShowIt) {
  const StepCase cases[] = {
      {5, "+q", 6, "╠Verzögerung:   6╣", 80, 17},
      {999, "+q", 999, "╠Verzögerung: 999╣", 80, 17},
      {998, "++q", 999, "╠Verzögerung: 999╣", 80, 17},
      {0, "-q", 0, "╠Verzögerung:   0╣", 80, 17},
      {1, "--q", 0, "╠Verzögerung:   0╣", 80, 17},
      {10, "++-+q", 12, "╠Verzögerung:  12╣", 80, 17},
      {100, "-q", 99, "╠Verzögerung:  99╣", 80, 17},
      // Four digits cover the border and take the cursor to the next row.
      {1500, "+q", 1500, "╠Verzögerung: 1500", 63, 18},
      {1500, "-q", 1499, "╠Verzögerung: 1499", 63, 18},
      {3000, "-+q", 2999, "╠Verzögerung: 2999", 63, 18},
      {1000, "-q", 999, "╠Verzögerung: 999╣", 80, 17},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.keys);
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.program.delayMs = c.start;
    r.port.AddKeys(c.keys);
    RunPauseMenu(r.program, r.program, r.program, false);

    EXPECT_EQ(r.program.delayMs, c.end);
    EXPECT_EQ(r.program.lastKey, 'q');
    const Screen& seen = r.port.Screens().back();
    EXPECT_EQ(WindowRow(seen, kRightEdge, 5), c.row5);
    EXPECT_EQ(WindowRow(seen, kRightEdge, 6), "║r=reset esc=ende║");
    EXPECT_EQ(seen.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(seen.CursorRow(), c.cursorRow);
    // The menu closes with the value shown, and the box stays at the right edge.
    EXPECT_EQ(WindowRow(r.screen(), kRightEdge, 5), c.row5);
  }
}

TEST(PauseMenu, SteppedDelayWaitsForTheNextKeyWithoutAnotherCountdown) {
  RecordingProgram r;
  PrepareField(r.program);
  r.port.AddKeys("+", 0);
  r.port.AddKeys("+", 100000);
  r.port.AddKeys("q", 200000);
  RunPauseMenu(r.program, r.program, r.program, true);
  EXPECT_EQ(r.program.delayMs, 7);
  EXPECT_EQ(r.port.DelayCalls(), 1u);
  EXPECT_EQ(r.port.KeyReads(), 3u);
}

struct TypedCase {
  const char* typed;
  std::uint16_t delay;
};

TEST(PauseMenu, TypedDelayIsBoundToZeroToNineHundredNinetyNine) {
  const TypedCase cases[] = {
      {"1500\r", 999},
      {"-5\r", 999},
      {"0\r", 0},
      {"88\r", 88},
      {"abc\r", 999},
      {"999\r", 999},
      {"1000\r", 999},
      {"2147483648\r", 999},
      {"12x\r", 999},
      {"\r\r 7\r", 7},
      {"+3\r", 3},
      {"12\b3\r", 13},
      {"9\x1b"
       "4\r",
       4},
      {"-2147483648\r", 999},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.port.AddKeys("\r");
    r.port.AddKeys(c.typed);
    RunPauseMenu(r.program, r.program, r.program, false);

    EXPECT_EQ(r.program.delayMs, c.delay);
    EXPECT_EQ(r.program.lastKey, 'x');
    EXPECT_TRUE(r.port.ScriptDone());
    EXPECT_EQ(r.screen().Cursor(), CursorShape::kHidden);
    // While typing, the cursor is shown at column 15 of the emptied delay field.
    ASSERT_GE(r.port.Screens().size(), 2u);
    const Screen& typing = r.port.Screens()[1];
    EXPECT_EQ(typing.Cursor(), CursorShape::kNormal);
    EXPECT_EQ(typing.CursorColumn(), 77);
    EXPECT_EQ(typing.CursorRow(), 17);
    EXPECT_EQ(WindowRow(typing, kRightEdge, 5), "╠Verzögerung:    ╣");
  }
}

TEST(PauseMenu, TypedEntryStaysOnTheScreenAtTheRightEdge) {
  RecordingProgram r;
  PrepareField(r.program);
  r.port.AddKeys("\r88\r");
  RunPauseMenu(r.program, r.program, r.program, false);
  EXPECT_EQ(WindowRow(r.screen(), kRightEdge, 5), "╠Verzögerung: 88 ╣");
  EXPECT_EQ(WindowRow(r.screen(), kRightEdge, 6), "║r=reset esc=ende║");
}

TEST(PauseMenu, TypedEntryCentredStartsAtScreenColumnThirtyThree) {
  RecordingProgram r;
  r.port.KeepScreens(true);
  PrepareField(r.program);
  r.port.AddKeys("\r7\r");
  RunPauseMenu(r.program, r.program, r.program, true);
  ASSERT_EQ(r.port.Screens().size(), 3u);
  EXPECT_EQ(r.port.Screens()[1].CursorColumn(), 33);
  EXPECT_EQ(r.port.Screens()[1].CursorRow(), 13);
  EXPECT_EQ(RowText(r.port.Screens()[2], 13, 19, 36), "╠Verzögerung: 7  ╣");
  EXPECT_EQ(r.program.delayMs, 7);
  ExpectFieldRedrawn(r.screen());
}

TEST(PauseMenu, EmptyLinesInTheTypedEntryScrollTheWindowFromItsEighthRowOn) {
  RecordingProgram r;
  PrepareField(r.program);
  r.port.AddKeys("\r\r\r\r\r5\r");
  RunPauseMenu(r.program, r.program, r.program, false);
  EXPECT_EQ(r.program.delayMs, 5);
  // Three Enters reach row 8, the fourth and the one after "5" scroll twice.
  const std::vector<std::string> rows = {
      "║ l=readme lesen ║", "║g=Graph zeichnen║", "╠Verzögerung:    ╣",       "║r=reset esc=ende║",
      "╚════════════════╝", std::string(18, ' '), "5" + std::string(17, ' '), std::string(18, ' '),
  };
  for (int y = 1; y <= 8; ++y) EXPECT_EQ(WindowRow(r.screen(), kRightEdge, y), rows[y - 1]) << y;
  EXPECT_EQ(AttrAt(r.screen(), 63, 18), kPlainAttr);  // the old eighth row, moved up
  EXPECT_EQ(AttrAt(r.screen(), 63, 20), kMenuAttr);   // rows scrolled in, in magenta
}

TEST(PauseMenu, SecondNumberOnTheLineGoesToTheNextTypedEntryWithoutWaiting) {
  RecordingProgram r;
  PrepareField(r.program);
  r.port.AddKeys("\r50 60\r");
  RunPauseMenu(r.program, r.program, r.program, false);
  EXPECT_EQ(r.program.delayMs, 50);
  const std::uint64_t readsAfterFirst = r.port.KeyReads();

  // A later menu: only its Enter is read; the 60 is taken from the line typed before.
  r.port.AddKeys("\r");
  RunPauseMenu(r.program, r.program, r.program, false);
  EXPECT_EQ(r.program.delayMs, 60);
  EXPECT_EQ(r.port.KeyReads(), readsAfterFirst + 1);
  EXPECT_TRUE(r.port.ScriptDone());
}

struct FlagCase {
  const char* name;
  bool centred;
  std::uint8_t openingKey;
  const char* keys;
  bool resetBefore;
  bool quit;
  bool reset;
  std::uint64_t keyReads;
  std::uint64_t steps;
};

TEST(PauseMenu, EscEndsTheProgramAndRResetsOtherKeysHaveNoEffect) {
  const FlagCase cases[] = {
      {"Esc on entry, centred", true, keys::kEsc, "", false, true, true, 0, 0},
      {"r on entry, centred", true, 'r', "", false, false, true, 0, 0},
      {"Esc on entry, right edge", false, keys::kEsc, "", false, true, true, 0, 0},
      {"r on entry, right edge", false, 'r', "", false, false, true, 0, 0},
      {"Esc chosen", true, 'x', "\x1b", false, true, true, 1, 1},
      {"r chosen", false, 'x', "r", false, false, true, 1, 0},
      {"capital R", true, 'x', "R", false, false, false, 1, 1},
      {"capital L", false, 'x', "L", false, false, false, 1, 0},
      {"capital G", true, 'x', "G", false, false, false, 1, 1},
      {"flags are never cleared", true, 'x', "q", true, false, true, 1, 1},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProgram r;
    PrepareField(r.program);
    r.program.flags.resetRequested = c.resetBefore;
    r.program.lastKey = c.openingKey;
    r.port.AddKeys(c.keys);
    RunPauseMenu(r.program, r.program, r.program, c.centred);

    EXPECT_EQ(r.program.flags.quitRequested, c.quit);
    EXPECT_EQ(r.program.flags.resetRequested, c.reset);
    EXPECT_EQ(r.program.delayMs, 5);
    EXPECT_EQ(r.port.KeyReads(), c.keyReads);
    EXPECT_EQ(r.port.DelayCalls(), c.steps);
    EXPECT_TRUE(r.port.ScriptDone());
    if (c.centred) {
      ExpectFieldRedrawn(r.screen());
    } else {
      ExpectBox(r.screen(), kRightEdge);
    }
  }
}

TEST(PauseMenu, MissingReadmeIsReportedInTheMenusWindowThenTheFieldIsRedrawn) {
  for (const Position& at : {kCentred, kRightEdge}) {
    SCOPED_TRACE(at.centred ? "centred" : "right edge");
    ScopedDirectory noReadme;
    RecordingProgram r;
    r.port.KeepScreens(true);
    PrepareField(r.program);
    r.port.AddKeys("l\x1b");
    RunPauseMenu(r.program, r.program, r.program, at.centred);

    ASSERT_EQ(r.port.Screens().size(), 2u);
    const Screen& seen = r.port.Screens()[1];
    EXPECT_EQ(WindowRow(seen, at, 1), "Datei readme.txt  ");
    EXPECT_EQ(WindowRow(seen, at, 2), "nicht gefunden!   ");
    for (int y = 3; y <= 8; ++y) EXPECT_EQ(WindowRow(seen, at, y), std::string(18, ' ')) << y;
    for (int y = 1; y <= 8; ++y) {
      EXPECT_EQ(AttrAt(seen, at.left, at.top + y - 1), kMenuAttr) << y;
      EXPECT_EQ(AttrAt(seen, at.left + 17, at.top + y - 1), kMenuAttr) << y;
    }
    // Outside the window the screen is as it was.
    EXPECT_EQ(AttrAt(seen, at.left - 1, at.top), at.centred ? kGrassAttr : kPlainAttr);
    EXPECT_EQ(AttrAt(seen, at.left, at.top + 8), at.centred ? kGrassAttr : kPlainAttr);
    EXPECT_EQ(seen.CursorColumn(), at.left);
    EXPECT_EQ(seen.CursorRow(), at.top + 2);

    // The key that closed the viewer (Esc here) has no effect; the field comes back.
    EXPECT_EQ(r.program.lastKey, 'l');
    EXPECT_FALSE(r.program.flags.quitRequested);
    EXPECT_FALSE(r.program.flags.resetRequested);
    ExpectFieldRedrawn(r.screen());
  }
}

TEST(PauseMenu, ReadmeShownFromTheMenuFillsTheScreenInMagenta) {
  ScopedDirectory dir;
  dir.WriteFile("readme.txt", "Hallo\r\n");
  RecordingProgram r;
  r.port.KeepScreens(true);
  PrepareField(r.program);
  r.port.AddKeys("lq");
  RunPauseMenu(r.program, r.program, r.program, false);
  ASSERT_EQ(r.port.Screens().size(), 2u);
  const Screen& seen = r.port.Screens()[1];
  EXPECT_EQ(RowText(seen, 2, 1, 7), "║Hallo ");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(AttrAt(seen, 70, row), kMenuAttr) << row;
  EXPECT_EQ(r.program.lastKey, 'l');
  // After the readme even the menu at the right edge redraws the field.
  ExpectFieldRedrawn(r.screen());
}

TEST(PauseMenu, EachMenuAfterAPlotIsCompleteAndTheyAllEndTogether) {
  RecordingProgram r;
  r.port.KeepScreens(true);
  PrepareField(r.program);
  // The menu's choice, the key that ends the plot, and so on; Esc ends the third menu.
  r.port.AddKeys("gagb\x1b");
  RunPauseMenu(r.program, r.program, r.program, true);

  const std::vector<Screen>& seen = r.port.Screens();
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t menu : {0u, 2u, 4u}) {
    SCOPED_TRACE(menu);
    ExpectBox(seen[menu], kCentred);
  }
  // The plot is left from the redrawn field, with the cursor hidden.
  for (std::size_t plot : {1u, 3u}) {
    SCOPED_TRACE(plot);
    EXPECT_EQ(RowText(seen[plot], 9, 19, 36), std::string(18, 'G'));
    EXPECT_EQ(seen[plot].WindowLeft(), 1);
    EXPECT_EQ(seen[plot].Cursor(), CursorShape::kHidden);
  }
  // One countdown step in each menu, and one column of each plot, which the waiting
  // key stops.
  EXPECT_EQ(r.port.DelayCalls(), 3u + 2u);
  EXPECT_TRUE(r.program.flags.quitRequested);
  EXPECT_TRUE(r.program.flags.resetRequested);
  EXPECT_EQ(r.program.lastKey, keys::kEsc);
  EXPECT_TRUE(r.port.ScriptDone());
  ExpectFieldRedrawn(r.screen());
}

TEST(PauseMenu, PlotLeftWithEscOrRActsThroughTheNextMenuWithoutAnotherKey) {
  for (const char* keys : {"g\x1b", "gr"}) {
    SCOPED_TRACE(keys);
    RecordingProgram r;
    PrepareField(r.program);
    r.port.AddKeys(keys);
    RunPauseMenu(r.program, r.program, r.program, true);
    EXPECT_EQ(r.port.KeyReads(), 2u);
    // The first menu's one step and the plot's first column; the second menu counts
    // down nothing.
    EXPECT_EQ(r.port.DelayCalls(), 2u);
    EXPECT_EQ(r.program.flags.quitRequested, keys[1] == '\x1b');
    EXPECT_TRUE(r.program.flags.resetRequested);
  }
}

TEST(PauseMenu, CountdownCanChooseThePlotAgainAfterAPlotLeftWithG) {
  RecordingProgram r;
  PrepareField(r.program);
  r.program.lastKey = 'g';
  r.port.AddKeys("g", 100000);  // ends the first plot
  r.port.AddKeys("q", 200000);  // ends the second
  RunPauseMenu(r.program, r.program, r.program, true);
  EXPECT_EQ(r.port.KeyReads(), 2u);
  // Three countdowns and two plots of 158 columns each.
  EXPECT_EQ(r.port.DelayCalls(), 3u * 40000u + 2u * 158u);
  EXPECT_EQ(r.program.lastKey, 'q');
}

TEST(PauseMenu, ThousandsOfPlotsInARowUseNoMoreStackThanOne) {
  constexpr int kPlots = 3000;
  RecordingProgram r;
  PrepareField(r.program, 1, 1);
  std::string keys = "g";
  for (int i = 0; i < kPlots - 1; ++i) keys += "ag";
  keys += "\x1b";  // leaves the last plot; the menu after it ends everything
  r.port.AddKeys(keys);
  RunPauseMenu(r.program, r.program, r.program, true);

  EXPECT_EQ(r.port.KeyReads(), static_cast<std::uint64_t>(2 * kPlots));
  EXPECT_TRUE(r.port.ScriptDone());
  EXPECT_TRUE(r.program.flags.quitRequested);
  // Nested calls would leave each key read deeper than the last: thousands of frames
  // apart. In a loop every read happens at one of a few fixed depths.
  EXPECT_LT(r.port.StackSpread(), 16u * 1024u);
}

TEST(PauseMenu, RightEdgeMenuFromEveryActionAtDelayEightyEight) {
  RecordingProgram r;
  r.port.KeepScreens(true);
  PrepareField(r.program, 1, 1);
  r.program.grid.At(1, 1) = kEmpty;
  r.program.population = Population{};
  // 88 typed in a centred menu; then the next action opens the menu at the right edge.
  r.port.AddKeys("\r88\r");
  RunPauseMenu(r.program, r.program, r.program, true);
  ASSERT_EQ(r.program.delayMs, 88);
  const std::size_t before = r.port.Screens().size();
  r.port.AddKeys("q");
  MakeAction(r.program);

  // The menu stands in for the wait while the new grass blinks.
  ASSERT_EQ(r.port.Screens().size(), before + 1);
  const Screen& seen = r.port.Screens().back();
  ExpectBox(seen, kRightEdge);
  EXPECT_EQ(CharAt(seen, 1, 1), 'G');
  EXPECT_EQ(AttrAt(seen, 1, 1), 0xAF);  // blinking white on green
  EXPECT_EQ(r.port.DelayCalls(), 1u);   // the centred menu's one countdown step
  // Then the cell is drawn in its normal colours; the box stays.
  EXPECT_EQ(AttrAt(r.screen(), 1, 1), kGrassAttr);
  ExpectBox(r.screen(), kRightEdge);

  // "+" gives 89: the next action waits instead of opening the menu.
  r.port.AddKeys("+q");
  r.program.grid.At(1, 1) = kEmpty;
  MakeAction(r.program);
  EXPECT_EQ(r.program.delayMs, 89);
  r.program.grid.At(1, 1) = kEmpty;
  MakeAction(r.program);
  EXPECT_EQ(r.port.DelayCalls(), 2u);
  EXPECT_EQ(r.port.DelayedMs(), 1u + 89u);
  EXPECT_EQ(r.port.KeyReads(), 4u + 3u);
}

TEST(PauseMenu, PlotFromTheRightEdgeIsFollowedByACentredMenuWithACountdown) {
  RecordingProgram r;
  r.port.KeepScreens(true);
  PrepareField(r.program);
  r.program.delayMs = 88;
  for (int x = 1; x <= 60; ++x) {
    for (int y = 1; y <= 25; ++y) r.program.grid.At(x, y) = kEmpty;
  }
  r.port.AddKeys("gz");  // the choice, then the key that ends the plot
  // Chosen in the menu after the plot, whose one column (stopped by "z") took 20 ms.
  r.port.AddKeys("q", 5020);
  MakeAction(r.program);

  const std::vector<Screen>& seen = r.port.Screens();
  ASSERT_EQ(seen.size(), 3u);
  ExpectBox(seen[0], kRightEdge);
  // The full-screen window is back before the plot.
  EXPECT_EQ(seen[1].WindowLeft(), 1);
  EXPECT_EQ(seen[1].WindowTop(), 1);
  EXPECT_EQ(seen[1].WindowRight(), 80);
  EXPECT_EQ(seen[1].WindowBottom(), 25);
  // The menu after the plot is centred, and had counted down five seconds.
  ExpectBox(seen[2], kCentred, "35");
  EXPECT_EQ(r.port.DelayCalls(), 1u + 5000u);
  EXPECT_TRUE(r.port.ScriptDone());
  // The changed cell is drawn once more after everything; the rest was redrawn empty.
  EXPECT_EQ(CharAt(r.screen(), r.program.current.curX, r.program.current.curY), 'G');
  EXPECT_EQ(RowText(r.screen(), 13, 63, 80), std::string(18, ' '));
}

}  // namespace
}  // namespace grumbolt
