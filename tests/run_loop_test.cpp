// SPDX-License-Identifier: MIT
// The loop of runs: dialogs, passes, keys during a run and the closing line.
#include "control/run_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "meadow/meadow.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::TestProgram;
using testing::TrimmedRow;

const std::string kSevenEnters(7, '\r');
// A field of one cell holding grass: no action ever changes it.
const std::string kOneGrassCell = "\r1\r1\r\r\r\r\r";

// Runs the program on the keys until it ends (true) or the poll budget is used up
// (false: a run was still going on).
bool RunProgram(TestProgram& t, const std::string& keys, std::uint64_t pollBudget = 0) {
  t.port.AddKeys(keys);
  if (pollBudget > 0) t.port.SetPollBudget(pollBudget);
  try {
    RunLoop(t.program);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

// Esc at a prompt ends the program with no action: the screen is cleared to black
// and the closing line stands at its top left.
TEST(RunLoop, EscInTheFirstDialogEndsWithTheClosingLine) {
  for (const std::string keys : {"\x1b", "\r\r\r\x1b", "\r\r\r\r\r\r\x1b"}) {
    SCOPED_TRACE(keys.size());
    TestProgram t;
    ASSERT_TRUE(RunProgram(t, keys));
    const Screen& s = t.screen();
    EXPECT_EQ(TrimmedRow(s, 1), kClosingLine);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(TrimmedRow(s, row), "") << row;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(AttrAt(s, column, row), 0x07) << column << "," << row;
      }
    }
    EXPECT_EQ(t.console.WhereX(), 1);
    EXPECT_EQ(t.console.WhereY(), 2);
    EXPECT_EQ(t.program.roundCount, 0);
    EXPECT_EQ(s.Cursor(), CursorShape::kNormal);
    EXPECT_EQ(t.port.Polls(), 0u);
  }
}

// Each pass adds one to roundCount and polls once, whether the action changed a cell
// or not; the cursor is hidden while the run goes on.
TEST(RunLoop, EveryPassCountsAlsoWithoutChange) {
  TestProgram t;
  Program& p = t.program;
  ASSERT_FALSE(RunProgram(t, kOneGrassCell, 300));
  EXPECT_EQ(p.roundCount, 301);
  EXPECT_EQ(p.actionCount, 2);  // only the dialog's update: nothing ever changed
  EXPECT_EQ(p.population.grassCount, 1);
  EXPECT_EQ(t.screen().Cursor(), CursorShape::kHidden);
  EXPECT_EQ(t.port.DelayCalls(), 0u);
}

// "r" in a dialog starts the next dialog at once, with a new seed; its run counts
// rounds from 0.
TEST(RunLoop, ResetInTheDialogStartsANewOne) {
  TestProgram t;
  Program& p = t.program;
  p.random.fixedSeed = 100;
  ASSERT_FALSE(RunProgram(t, "\r\r\r\r\r\rr" + kSevenEnters, 50));
  EXPECT_TRUE(t.port.ScriptDone());
  EXPECT_EQ(p.random.runsSeeded, 2u);
  EXPECT_FALSE(p.flags.resetRequested);
  EXPECT_EQ(p.roundCount, 51);
  EXPECT_EQ(p.fieldWidth, 60);
}

// The switches are set once for the program: a toggle in one run's dialog holds in
// the next run's after "r".
TEST(RunLoop, SwitchesCarryIntoTheNextRun) {
  struct Case {
    const char* name;
    std::string keys;
    bool recordingOn, pauseBeforeCompress;
    const char* row10;  // of the last dialog, from column 15
  };
  const Case cases[] = {
      {"RecordingOffStaysOff", "ar\x1b", false, false, ""},
      {"RecordingToggledBackInTheNextRun", "ara\x1b", true, false, "Aufzeichnung eingeschaltet"},
      {"PauseOnStaysOn", "pr\x1b", true, true, ""},
      {"PauseToggledBackInTheNextRun", "prp\x1b", true, false,
       "Pause vor Komprimieren(=Datenverlust) aus"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestProgram t;
    Program& p = t.program;
    t.port.AddKeys(k.keys.substr(0, k.keys.size() - 1));
    // Stop in the last dialog to read its row 10 before Esc ends the program.
    try {
      RunLoop(p);
      FAIL() << "the program ended early";
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(TrimmedRow(t.screen(), 10),
              std::string(k.row10).empty() ? std::string() : std::string(14, ' ') + k.row10);
    TestProgram u;
    ASSERT_TRUE(RunProgram(u, k.keys));
    EXPECT_EQ(u.program.flags.recordingOn, k.recordingOn);
    EXPECT_EQ(u.program.flags.pauseBeforeCompress, k.pauseBeforeCompress);
  }
}

// The switches start on and off at program start, whatever the record held.
TEST(RunLoop, StartSetsTheSwitches) {
  TestProgram t;
  t.program.flags.recordingOn = false;
  t.program.flags.pauseBeforeCompress = true;
  t.program.flags.quitRequested = true;
  ASSERT_TRUE(RunProgram(t, "\x1b"));
  EXPECT_TRUE(t.program.flags.recordingOn);
  EXPECT_FALSE(t.program.flags.pauseBeforeCompress);
  EXPECT_TRUE(t.port.ScriptDone());  // the dialog ran despite the stale quit flag
}

// A key pressed during a run is read into lastKey after the action and the pause
// menu is opened; the run goes on afterwards.
TEST(RunLoop, AKeyDuringTheRunIsReadIntoLastKey) {
  TestProgram t;
  Program& p = t.program;
  ASSERT_FALSE(RunProgram(t, kOneGrassCell + "z", 41000));
  EXPECT_EQ(p.lastKey, 'z');
  EXPECT_TRUE(t.port.ScriptDone());
  EXPECT_GT(p.roundCount, 1);
}

// The delay changed in the pause menu takes effect with the next pass, from 0 to 1
// and back, and the field stays one with its counters throughout: the steps at
// delay 0 take the field anew after the stretch at delay 1.
TEST(RunLoop, AChangedDelayTakesEffectAndTheFieldStaysOneWithItsCounters) {
  TestProgram t;
  Program& p = t.program;
  t.port.AddKeys(kSevenEnters);
  t.port.AddKeys("p+x", 1);    // the menu, "+": delay 1, "x": on
  t.port.AddKeys("p-x", 100);  // and back to 0
  t.port.AddKeys("\x1b", 200);
  // At delay 0 the clock moves only by the passes.
  t.port.SetPollObserver([&t] {
    if (t.port.Polls() % 5000 == 0) t.port.AdvanceMs(1);
  });
  std::uint64_t delayCallsAtOne = 0;
  t.port.SetDelayObserver([&](std::uint16_t ms) { delayCallsAtOne += ms == 1; });
  RunLoop(p);
  EXPECT_TRUE(t.port.ScriptDone());
  EXPECT_EQ(p.delayMs, 0);
  EXPECT_GT(delayCallsAtOne, 50u) << "the actions at delay 1 waited";
  int grass = 0, rabbits = 0, foxes = 0;
  for (int x = 1; x <= 60; ++x) {
    for (int y = 1; y <= 25; ++y) {
      grass += p.grid.At(x, y) == kGrass;
      rabbits += p.grid.At(x, y) == kRabbit;
      foxes += p.grid.At(x, y) == kFox;
    }
  }
  EXPECT_EQ(grass, p.population.grassCount);
  EXPECT_EQ(rabbits, p.population.rabbitCount);
  EXPECT_EQ(foxes, p.population.foxCount);
  EXPECT_GT(p.roundCount, 100000);
}

}  // namespace
}  // namespace grumbolt
