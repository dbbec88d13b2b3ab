// SPDX-License-Identifier: MIT
// The scripted port of the tests: keys due on a virtual clock, the clock that only
// waits advance, the end of the script, and what it records.
#include "testing/headless_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/text_console.h"

namespace grumbolt {
namespace {

// Drives HeadlessPort directly or through a TextConsole and checks its clock, key script and
// counters. Keys are queued with a due time and come out in the order they were added. Delay,
// AdvanceMs or reading a key not yet due moves the clock; polling does not. Reading past the
// script or polling past a set budget throws ScriptExhausted, so a test waiting for input that
// never comes ends instead of hanging.
TEST(HeadlessPort, AKeyBecomesAvailableWhenTheClockReachesItsTime) {
  HeadlessPort port;
  port.AddKeys("ab", 40);
  struct Step {
    std::uint16_t delayMs;
    bool available;
  };
  // Polling alone never moves the clock, so a key due later stays away.
  const Step steps[] = {{0, false}, {0, false}, {39, false}, {0, false}, {1, true}, {0, true}};
  std::uint64_t now = 0;
  for (const Step& step : steps) {
    port.Delay(step.delayMs);
    now += step.delayMs * 1000u;
    EXPECT_EQ(port.NowMicros(), now);
    EXPECT_EQ(port.KeyAvailable(), step.available) << "at " << now << " us";
  }
  EXPECT_EQ(port.Polls(), 6u);
}

TEST(HeadlessPort, ReadingAKeyNotYetDueWaitsForItOnTheVirtualClock) {
  HeadlessPort port;
  port.AddKeys("a", 0);
  port.AddKeys("b", 250);
  // Due times are points on the clock, not gaps between keys, and an earlier time does not let a
  // key overtake those queued before it.
  port.AddKeys("c", 100);  // due already when "b" has been read
  EXPECT_EQ(port.ReadKeyByte(), 'a');
  EXPECT_EQ(port.NowMicros(), 0u);
  EXPECT_EQ(port.Presents(), 0u) << "no wait, so no frame";
  EXPECT_EQ(port.ReadKeyByte(), 'b');
  EXPECT_EQ(port.NowMicros(), 250'000u);
  EXPECT_EQ(port.Presents(), 1u) << "a frame before the wait";
  EXPECT_TRUE(port.KeyAvailable());
  EXPECT_EQ(port.ReadKeyByte(), 'c');
  EXPECT_EQ(port.NowMicros(), 250'000u);
  EXPECT_EQ(port.Presents(), 1u);
  EXPECT_TRUE(port.ScriptDone());
  EXPECT_EQ(port.KeysRead(), 3u);
}

TEST(HeadlessPort, AnExtendedKeyIsZeroThenItsScanCodeBothDueAtItsTime) {
  HeadlessPort port;
  port.AddExtendedKey(80, 10);
  EXPECT_FALSE(port.KeyAvailable());
  // One extended key counts as two bytes, in KeysLeft as in reading.
  EXPECT_EQ(port.KeysLeft(), 2u);
  EXPECT_EQ(port.ReadKeyByte(), 0);
  EXPECT_EQ(port.NowMicros(), 10'000u);
  EXPECT_TRUE(port.KeyAvailable());
  EXPECT_EQ(port.ReadKeyByte(), 80);
  EXPECT_FALSE(port.KeyAvailable());
}

TEST(HeadlessPort, ReadingPastTheScriptThrowsWithTheTimeAndTheScreen) {
  HeadlessPort port;
  TextConsole console{port};
  port.AddKeys("x");
  console.GotoXY(3, 2);
  console.WriteText("Weiter?");
  // Moves the clock to 250 ms, the time the message has to report.
  console.Delay(250);
  EXPECT_EQ(console.ReadKey(), 'x');
  // A plain EXPECT_THROW would not give access to the message, so the exception is caught by hand.
  try {
    console.ReadKey();
    FAIL() << "no exception";
  } catch (const ScriptExhausted& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("key 2"), std::string::npos) << message;
    EXPECT_NE(message.find("at 250 ms"), std::string::npos) << message;
    // Each screen row begins with a bar and loses its trailing blanks: the empty first row is a
    // bar alone, and column 3 puts two spaces before the text.
    EXPECT_NE(message.find("\n|\n|  Weiter?\n"), std::string::npos) << message;
  }
}

TEST(HeadlessPort, ReadLineOnAnEmptyScriptThrowsInsteadOfWaiting) {
  HeadlessPort port;
  TextConsole console{port};
  port.AddKeys("12");  // no Enter follows
  EXPECT_THROW(console.ReadInteger(), ScriptExhausted);
}

TEST(HeadlessPort, PollingPastTheBudgetThrows) {
  for (const std::uint64_t budget : {0u, 1u, 5u}) {
    HeadlessPort port;
    port.SetPollBudget(budget);
    // A budget of n allows n polls and the next one throws; with 0 the very first poll does.
    for (std::uint64_t i = 0; i < budget; ++i) EXPECT_FALSE(port.KeyAvailable());
    EXPECT_THROW(port.KeyAvailable(), ScriptExhausted) << "budget " << budget;
  }
  HeadlessPort unlimited;
  for (int i = 0; i < 100000; ++i) ASSERT_FALSE(unlimited.KeyAvailable());
}

TEST(HeadlessPort, DelayAdvancesTheClockAndCountsAndShowsAFrameUnlessZero) {
  HeadlessPort port;
  port.Delay(0);
  EXPECT_EQ(port.NowMicros(), 0u);
  EXPECT_EQ(port.Presents(), 0u);
  port.Delay(89);
  port.Delay(1);
  port.Delay(65535);
  EXPECT_EQ(port.NowMicros(), (89u + 1u + 65535u) * 1000u);
  EXPECT_EQ(port.DelayedMs(), 89u + 1u + 65535u);
  // Delay(0) counts as a call but shows no frame, hence four calls and three frames.
  EXPECT_EQ(port.DelayCalls(), 4u);
  EXPECT_EQ(port.Presents(), 3u);
  port.Present();
  EXPECT_EQ(port.Presents(), 4u);
}

TEST(HeadlessPort, TheDelayObserverSeesTheScreenDuringTheWait) {
  HeadlessPort port;
  TextConsole console{port};
  struct Seen {
    std::uint16_t ms;
    std::uint64_t atMicros;
    std::uint8_t ch;
  };
  std::vector<Seen> seen;
  // The observer holds references to the console and the list, so both must be alive whenever
  // Delay runs.
  port.SetDelayObserver([&](std::uint16_t ms) {
    seen.push_back({ms, port.NowMicros(), console.GetScreen().At(1, 1).ch});
  });
  console.WriteChar('A');
  console.Delay(30);
  console.GotoXY(1, 1);
  console.WriteChar('B');
  console.Delay(0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].ms, 30);
  // The observer runs before the clock moves: the 30 ms wait is seen at 0, and the next one,
  // though 0 ms long, is still reported at 30000.
  EXPECT_EQ(seen[0].atMicros, 0u);
  EXPECT_EQ(seen[0].ch, 'A');
  EXPECT_EQ(seen[1].ms, 0);
  EXPECT_EQ(seen[1].atMicros, 30'000u);
  EXPECT_EQ(seen[1].ch, 'B');
}

TEST(HeadlessPort, ClockNanosFollowsTheVirtualClock) {
  HeadlessPort port;
  const std::uint64_t start = port.ClockNanos();
  port.Delay(1);
  // Compared as a difference, so the starting value of this clock does not matter.
  EXPECT_EQ(port.ClockNanos() - start, 1'000'000u);
  port.AdvanceMs(2);
  EXPECT_EQ(port.ClockNanos() - start, 3'000'000u);
}

TEST(HeadlessPort, RecordsTheGraphicsScreenWhileGraphicsModeLasts) {
  HeadlessPort port;
  EXPECT_FALSE(port.InGraphics());
  GlyphScreen cells{};
  cells[0] = {U'⣿', 14};
  port.ShowGraphics(cells);
  cells[1] = {U'⠁', 4};
  // Each call hands over a complete screen, so cell 0 is still there because it is passed again,
  // not because frames are merged.
  port.ShowGraphics(cells);
  EXPECT_TRUE(port.InGraphics());
  EXPECT_EQ(port.GraphicsFrames(), 2u);
  EXPECT_EQ(port.LastGraphics()[0], (GlyphCell{U'⣿', 14}));
  EXPECT_EQ(port.LastGraphics()[1], (GlyphCell{U'⠁', 4}));
  port.EndGraphics();
  EXPECT_FALSE(port.InGraphics());
}

}  // namespace
}  // namespace grumbolt
