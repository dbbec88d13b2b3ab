// SPDX-License-Identifier: MIT
// The history recorder: which status updates are sampled, the compression of the
// full series with its notice, and the interval at its limit.
#include "history/history_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "control/action_report.h"
#include "control/intro_dialog.h"
#include "graphics/graphics_device.h"
#include "meadow/meadow.h"
#include "support/temp_directory.h"
#include "testing/graphics_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::TestProgram;

// Counters that differ for every update and between the three series, so a sample
// stored in the wrong place or from the wrong update shows.
Population CountersAt(std::int64_t actionCount) {
  const auto n = static_cast<std::uint16_t>(actionCount);
  return {static_cast<std::uint16_t>(3 * n), static_cast<std::uint16_t>(5 * n + 1),
          static_cast<std::uint16_t>(7 * n + 2)};
}

// The status updates' side of the recorder: actionCount after the panel's increment.
void RecordUpdates(Program& p, std::int64_t firstActionCount, std::int64_t lastActionCount) {
  for (std::int64_t a = firstActionCount; a <= lastActionCount; ++a) {
    p.actionCount = a;
    p.population = CountersAt(a);
    SampleHistory(p, p, p);
  }
}

struct SamplingCase {
  std::uint8_t interval;
  std::vector<std::int64_t> sampledActionCounts;
};

void PrintTo(const SamplingCase& c, std::ostream* os) {
  *os << "interval " << int{c.interval};
}

class Sampling : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(Sampling, StoresTheUpdatesWhoseNumberPlusOneIsAMultipleOfTheInterval) {
  TestProgram t;
  Program& p = t.program;
  p.history.sampleInterval = GetParam().interval;
  // The first update of a run shows action 1 and leaves actionCount at 2.
  RecordUpdates(p, 2, 13);

  const auto& expected = GetParam().sampledActionCounts;
  ASSERT_EQ(p.history.sampleCount, expected.size());
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    const Population c = CountersAt(expected[k - 1]);
    EXPECT_EQ(p.history.grassSeries[k], c.grassCount) << "entry " << k;
    EXPECT_EQ(p.history.rabbitSeries[k], c.rabbitCount) << "entry " << k;
    EXPECT_EQ(p.history.foxSeries[k], c.foxCount) << "entry " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, Sampling,
                         ::testing::Values(SamplingCase{1,
                                                        {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                                           // updates 2, 5, 8 and 11
                                           SamplingCase{3, {3, 6, 9, 12}}));

TEST(HistoryRecorder, RecordingOffStoresNothingAndKeepsOldEntries) {
  TestProgram t;
  Program& p = t.program;
  p.flags.recordingOn = false;
  p.history.grassSeries[1] = 1234;
  RecordUpdates(p, 2, 500);
  EXPECT_EQ(p.history.sampleCount, 0);
  EXPECT_EQ(p.history.grassSeries[1], 1234);
}

TEST(HistoryRecorder, SamplingGoesOnAfterTheFirstEntries) {
  TestProgram t;
  Program& p = t.program;
  p.history.sampleCount = 41;
  p.history.grassSeries[41] = 77;
  RecordUpdates(p, 2, 2);
  EXPECT_EQ(p.history.sampleCount, 42);
  EXPECT_EQ(p.history.grassSeries[41], 77);
  EXPECT_EQ(p.history.grassSeries[42], CountersAt(2).grassCount);
}

struct RunCase {
  const char* what;
  const char* dialogKeys;  // the six settings, then the "Go!" prompt
  bool recordingOn;        // after the dialog
  bool everyUpdateSampled;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.what;
}

class SamplesOfARun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SamplesOfARun, FollowTheStatusUpdates) {
  TestProgram t;
  Program& p = t.program;
  t.port.AddKeys(GetParam().dialogKeys);
  IntroAndSettings(p);
  ASSERT_TRUE(t.port.ScriptDone());
  EXPECT_EQ(p.flags.recordingOn, GetParam().recordingOn);
  // The intro's update is always sampled: it comes before the "Go!" prompt.
  ASSERT_GE(p.history.sampleCount, 1);
  const Population start = p.population;
  EXPECT_EQ(p.history.grassSeries[1], start.grassCount);
  EXPECT_EQ(p.history.rabbitSeries[1], start.rabbitCount);
  EXPECT_EQ(p.history.foxSeries[1], start.foxCount);

  for (int step = 0; step < 3000; ++step) MakeAction(p);
  const History& h = p.history;
  if (GetParam().everyUpdateSampled) {
    ASSERT_GT(p.actionCount, 100);
    EXPECT_EQ(h.sampleCount, p.actionCount - 1);
    EXPECT_EQ(h.grassSeries[h.sampleCount], p.population.grassCount);
    EXPECT_EQ(h.rabbitSeries[h.sampleCount], p.population.rabbitCount);
    EXPECT_EQ(h.foxSeries[h.sampleCount], p.population.foxCount);
  } else {
    EXPECT_EQ(h.sampleCount, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SamplesOfARun,
    ::testing::Values(RunCase{"a field of 60 columns", "0\r60\r10\r\r\r\r\r", true, true},
                      RunCase{"a field of 61 columns", "0\r61\r10\r\r\r\r\r", true, false},
                      RunCase{"recording switched off at the start prompt", "0\r60\r10\r\r\r\ra\r",
                              false, false}));

// Series 9999 entries full with values that name their entry.
void FillAlmostFull(History& h) {
  for (int i = 1; i <= kHistoryCapacity; ++i) {
    h.grassSeries[i] = static_cast<std::uint16_t>(i);
    h.rabbitSeries[i] = static_cast<std::uint16_t>(20000 + i);
    h.foxSeries[i] = static_cast<std::uint16_t>(40000 + i);
  }
  h.sampleCount = kHistoryCapacity - 1;
}

// A stretch's samples, taken after each action without a status update each, against
// RecordSample after each change's update: the same samples at the same places, the
// changes counted up to the one whose sample fills the series, and nothing taken
// while recording is off.
TEST(HistoryRecorder, AStretchsSamplesAreThoseOfTheUpdatesOneByOne) {
  struct Case {
    const char* name;
    bool recording;
    std::uint8_t interval;
    std::uint16_t samples;
    std::int64_t actionCount;
  };
  const Case cases[] = {
      {"EveryUpdate", true, 1, 0, 1},    {"EveryThird", true, 3, 40, 7},
      {"AtAMultiple", true, 4, 9000, 8}, {"NearlyFull", true, 2, 9990, 5},
      {"RecordingOff", false, 1, 0, 1},  {"LongCounts", true, 255, 9950, 5000000001},
  };
  std::mt19937 random(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History one;
    History stretch;
    for (History* h : {&one, &stretch}) {
      h->sampleInterval = c.interval;
      h->sampleCount = c.samples;
    }
    StretchSamples samples(stretch, c.recording, c.actionCount);
    ASSERT_TRUE(samples.Fit());
    const std::int64_t toFull = samples.ChangesToFull();
    std::int64_t action = c.actionCount;
    Population pop{100, 200, 300};
    const std::int64_t changesBeforeFull = c.recording ? toFull - 1 : 30000;
    for (std::int64_t changes = 1; changes <= changesBeforeFull; ++changes) {
      // Actions that change nothing between the changes.
      for (int still = static_cast<int>(random() % 3); still > 0; --still) {
        samples.Count(0, pop);
      }
      pop.grassCount = static_cast<std::uint16_t>(pop.grassCount + random() % 3);
      pop.foxCount = static_cast<std::uint16_t>(pop.foxCount - random() % 2);
      ++action;
      ASSERT_FALSE(RecordSample(one, c.recording, action, pop)) << changes;
      samples.Count(1, pop);
    }
    EXPECT_EQ(stretch.sampleCount, one.sampleCount);
    EXPECT_EQ(stretch.grassSeries, one.grassSeries);
    EXPECT_EQ(stretch.rabbitSeries, one.rabbitSeries);
    EXPECT_EQ(stretch.foxSeries, one.foxSeries);
    if (!c.recording) {
      EXPECT_EQ(toFull, StretchSamples::kNever);
    } else {
      // The next change's update fills the series.
      EXPECT_TRUE(RecordSample(one, true, action + 1, pop));
    }
  }
}

TEST(HistoryRecorder, TheTenThousandthSampleCompressesToTheEvenEntries) {
  TestProgram t;
  Program& p = t.program;
  History& h = p.history;
  FillAlmostFull(h);
  p.population = {11, 22, 33};
  p.actionCount = 7;
  SampleHistory(p, p, p);

  EXPECT_EQ(h.sampleCount, 5000);
  EXPECT_EQ(h.sampleInterval, 2);
  for (int i = 1; i < 5000; ++i) {
    ASSERT_EQ(h.grassSeries[i], 2 * i) << i;
    ASSERT_EQ(h.rabbitSeries[i], 20000 + 2 * i) << i;
    ASSERT_EQ(h.foxSeries[i], 40000 + 2 * i) << i;
  }
  // Entry 5000 is the former entry 10000: the sample just taken.
  EXPECT_EQ(h.grassSeries[5000], 11);
  EXPECT_EQ(h.rabbitSeries[5000], 22);
  EXPECT_EQ(h.foxSeries[5000], 33);
  // Above the kept entries nothing is cleared.
  EXPECT_EQ(h.grassSeries[5001], 5001);
  EXPECT_EQ(h.foxSeries[9999], 40000 + 9999);
  EXPECT_EQ(h.grassSeries[10000], 11);
}

TEST(HistoryRecorder, EachCompressionRaisesTheIntervalByOne) {
  TestProgram t;
  Program& p = t.program;
  History& h = p.history;
  p.actionCount = 6;  // a multiple of both 1 and 2
  for (int compression = 1; compression <= 2; ++compression) {
    h.sampleCount = kHistoryCapacity - 1;
    SampleHistory(p, p, p);
    EXPECT_EQ(h.sampleCount, 5000);
    EXPECT_EQ(h.sampleInterval, 1 + compression);
  }
}

TEST(HistoryRecorder, CompressionWritesFiveDotsAtTheCursorOnTheBackgroundInForce) {
  TestProgram t;
  Program& p = t.program;
  FillAlmostFull(p.history);
  p.console.TextBackground(4);
  p.console.GotoXY(74, 3);  // where "Komprimieren" at column 62 leaves the cursor
  CompressHistory(p.history, p.console);

  EXPECT_EQ(RowText(t.screen(), 3, 74, 79), "..... ");
  for (int column = 74; column <= 78; ++column) EXPECT_EQ(AttrAt(t.screen(), column, 3), 0x47);
  EXPECT_EQ(p.console.WhereX(), 79);
  EXPECT_EQ(p.history.grassSeries[5000], 10000);
}

TEST(HistoryRecorder, TheNoticeIsErasedToTheRowsEndAfterCompressing) {
  TestProgram t;
  Program& p = t.program;
  const std::string filler(80, '#');
  p.console.GotoXY(1, 3);
  p.console.WriteText(filler.substr(0, 79));
  FillAlmostFull(p.history);
  p.actionCount = 2;
  SampleHistory(p, p, p);

  EXPECT_EQ(RowText(t.screen(), 3, 1, 61), filler.substr(0, 61));
  EXPECT_EQ(RowText(t.screen(), 3, 62, 80), std::string(19, ' '));
  for (int column = 62; column <= 80; ++column) EXPECT_EQ(AttrAt(t.screen(), column, 3), 0x07);
  // Black stays in force for whoever writes next.
  EXPECT_EQ(t.screen().Attribute() & 0x70, 0);
}

// A port that keeps what each frame showed of the notice's place: row 3 from column 62,
// and whether its first 17 cells were on red.
class NoticeWatchingPort : public HeadlessPort {
 public:
  void Attach(const Screen& screen) override {
    screen_ = &screen;
    HeadlessPort::Attach(screen);
  }
  void Present() override {
    bool onRed = true;
    for (int column = 62; column <= 78; ++column) onRed &= AttrAt(*screen_, column, 3) == 0x47;
    shown.push_back(RowText(*screen_, 3, 62, 80) + (onRed ? " on red" : ""));
    HeadlessPort::Present();
  }
  std::vector<std::string> shown;

 private:
  const Screen* screen_ = nullptr;
};

TEST(HistoryRecorder, TheNoticeWithItsFiveDotsIsShownInOneFrame) {
  NoticeWatchingPort port;
  TextConsole console(port);
  GraphicsDevice graphics(port);
  Program p(console, graphics);
  FillAlmostFull(p.history);
  p.actionCount = 2;
  SampleHistory(p, p, p);
  EXPECT_EQ(port.shown, std::vector<std::string>{"Komprimieren.....   on red"});
  EXPECT_EQ(RowText(console.GetScreen(), 3, 62, 80), std::string(19, ' '));
}

// A port that notes how many samples the history held whenever a key is read.
class SampleWatchingPort : public HeadlessPort {
 public:
  std::uint8_t ReadKeyByte() override {
    samplesAtKeyReads.push_back(history->sampleCount);
    return HeadlessPort::ReadKeyByte();
  }
  const History* history = nullptr;
  std::vector<int> samplesAtKeyReads;
};

struct PausingProgram {
  PausingProgram() {
    port.history = &program.history;
    SetDriverDirectory(graphics, testing::ShippedDriverDirectory());
    ClearGrid(program);
    // 99 cells: one dot of height per cell in a plot.
    program.delayMs = 0;
    program.fieldWidth = 9;
    program.fieldHeight = 11;
    program.flags.pauseBeforeCompress = true;
  }
  SampleWatchingPort port;
  TextConsole console{port};
  GraphicsDevice graphics{port};
  Program program{console, graphics};
};

TEST(PauseBeforeCompression, OpensWhenTheLastEntryIsStoredAndResetStillCompresses) {
  PausingProgram t;
  Program& p = t.program;
  FillAlmostFull(p.history);
  t.port.AddKeys("r");
  p.actionCount = 2;
  SampleHistory(p, p, p);
  EXPECT_EQ(t.port.samplesAtKeyReads, std::vector<int>{kHistoryCapacity});
  EXPECT_TRUE(p.flags.resetRequested);
  EXPECT_FALSE(p.flags.quitRequested);
  EXPECT_EQ(p.history.sampleCount, 5000);
  EXPECT_EQ(p.history.sampleInterval, 2);
  EXPECT_EQ(p.history.grassSeries[1], 2);
  // The menu's field redraw came first; the notice was erased after it.
  EXPECT_EQ(RowText(t.console.GetScreen(), 3, 62, 80), std::string(19, ' '));
}

TEST(PauseBeforeCompression, APlotChosenThereShowsAllTenThousandSamples) {
  PausingProgram t;
  Program& p = t.program;
  History& h = p.history;
  // Odd entries 10, even entries 90: compression keeps only the 90s.
  for (int k = 1; k < kHistoryCapacity; ++k) h.grassSeries[k] = k % 2 == 0 ? 90 : 10;
  h.sampleCount = kHistoryCapacity - 1;
  p.population = {90, 0, 0};
  // The menu's choice; after the drawing, the key that leaves the plot; the choice in
  // the menu after it.
  t.port.AddKeys("g");
  t.port.AddKeys("q", 1000);
  t.port.AddKeys("z", 2000);
  p.actionCount = 2;
  SampleHistory(p, p, p);
  ASSERT_TRUE(t.port.ScriptDone());
  EXPECT_EQ(h.sampleCount, 5000);
  for (int i = 5001 / 2 + 1; i <= 5000; ++i) ASSERT_EQ(h.grassSeries[i], 90) << i;

  const Framebuffer& dots = t.graphics.Pixels();
  ASSERT_EQ(dots.Width(), 160);
  int columnsAtTen = 0;
  int columnsAtNinety = 0;
  for (int x = 1; x < 159; ++x) {
    columnsAtTen += dots.At(x, 99 - 10) == 2;
    columnsAtNinety += dots.At(x, 99 - 90) == 2;
  }
  // Column i shows entry 10000 * i / 159, rounded: odd about as often as even.
  EXPECT_GT(columnsAtTen, 50);
  EXPECT_GT(columnsAtNinety, 50);
}

struct LimitCase {
  std::uint8_t before;
  std::uint8_t after;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << "from " << int{c.before};
}

class IntervalLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(IntervalLimit, TheIntervalStopsGrowingAt255) {
  TestProgram t;
  Program& p = t.program;
  History& h = p.history;
  h.sampleInterval = GetParam().before;
  h.sampleCount = kHistoryCapacity - 1;
  p.actionCount = 255 * 254;
  SampleHistory(p, p, p);
  EXPECT_EQ(h.sampleCount, 5000);
  EXPECT_EQ(h.sampleInterval, GetParam().after);

  // Sampling goes on at the new interval.
  p.actionCount = 255 * 254 + GetParam().after;
  SampleHistory(p, p, p);
  EXPECT_EQ(h.sampleCount, 5001);
  p.actionCount += 1;
  SampleHistory(p, p, p);
  EXPECT_EQ(h.sampleCount, 5001);
}

INSTANTIATE_TEST_SUITE_P(Limits, IntervalLimit,
                         ::testing::Values(LimitCase{254, 255}, LimitCase{255, 255}));

}  // namespace
}  // namespace grumbolt
