// SPDX-License-Identifier: MIT
// The curve plot against the framebuffer: which entry each column shows, the
// heights, the order of the curves, the pacing, a key that stops the drawing, the
// columns without a sample, the error path and the return to the text screen.
#include "history/curve_plot.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/braille_adapter.h"
#include "graphics/graphics_device.h"
#include "meadow/meadow.h"
#include "pause/pause_menu.h"
#include "support/temp_directory.h"
#include "testing/graphics_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::ShippedDriverDirectory;
using testing::TempDirectory;
using testing::TestProgram;
using testing::TrimmedRow;

// The last dot column and row, counted from 0, of a picture of 160 x 100 dots. The curves use
// columns 1 to 158; columns 0 and 159 stay black.
constexpr int kMaxX = 159;
constexpr int kMaxY = 99;

using ValueOf = std::function<std::uint16_t(int entry)>;

// Gives the tests a program with the shipped graphics driver, an empty meadow and no delay. Tests
// fill the history, call PlotCurves and look at the dots, the frames sent to the port, the
// simulated clock and the keys left over.
class CurvePlot : public ::testing::Test {
 protected:
  CurvePlot() {
    // Without a driver file the plot would end in its error message, as the PlotFailure cases
    // show.
    SetDriverDirectory(t.graphics, ShippedDriverDirectory());
    ClearGrid(p);
    // 99 cells: one dot of height per cell.
    p.delayMs = 0;
    // 9 x 11 = 99 cells equals kMaxY, so a count v lies exactly on row 99 - v, with no rounding.
    p.fieldWidth = 9;
    p.fieldHeight = 11;
  }

  // Samples are stored from entry 1. Entry 0 and the entries above count are left alone, so a test
  // can put values there that must not be drawn. The count may go up to kHistoryCapacity.
  void Fill(int count, const ValueOf& grass, const ValueOf& rabbits, const ValueOf& foxes) {
    for (int k = 1; k <= count; ++k) {
      p.history.grassSeries[k] = grass(k);
      p.history.rabbitSeries[k] = rabbits(k);
      p.history.foxSeries[k] = foxes(k);
    }
    p.history.sampleCount = static_cast<std::uint16_t>(count);
  }

  // The device's own framebuffer, not a copy: it shows whatever has been drawn by the time of the
  // call.
  const Framebuffer& Dots() const { return t.graphics.Pixels(); }

  bool ColumnBlack(int x) const {
    for (int y = 0; y <= kMaxY; ++y) {
      if (Dots().At(x, y) != 0) return false;
    }
    return true;
  }

  TestProgram t;
  // Bound to a part of t, so t has to be declared before it.
  Program& p = t.program;
};

// The entry a column shows, in exact integer arithmetic: count * i / maxX, rounded
// half up (no column of the cases below falls on a half).
int EntryOfColumn(int count, int column) {
  // Doubling both sides and adding kMaxX gives the rounding without floating point. For 3 samples,
  // column 26 gives (156 + 159) / 318 = 0 and column 27 gives (162 + 159) / 318 = 1. With 159
  // samples the result is the column itself.
  return (2 * count * column + kMaxX) / (2 * kMaxX);
}

// The plot as it must come out, drawn segment by segment from the expected points.
Framebuffer ExpectedPlot(const History& h, int cells) {
  Framebuffer fb(kMaxX + 1, kMaxY + 1);
  // The share of the field, rounded half up and counted from the bottom row. On 99 cells a count
  // of 10 gives (1980 + 99) / 198 = 10, which is row 89; on one cell a count of 1 gives (198 + 1)
  // / 2 = 99, which is row 0.
  auto y = [&](std::uint16_t v) { return kMaxY - (2 * v * kMaxY + cells) / (2 * cells); };
  // The order matters: where curves meet, the later one overwrites the earlier, so foxes lie over
  // rabbits and rabbits over grass.
  const std::array<std::pair<const std::array<std::uint16_t, kHistoryCapacity + 1>*, int>, 3>
      curves{{{&h.grassSeries, 2}, {&h.rabbitSeries, 1}, {&h.foxSeries, 4}}};
  // A segment joins two neighbouring columns, so the first ends at column 2 and its left end
  // paints column 1. The curves go inside the column loop, because neighbouring segments can share
  // dots and another nesting could leave another colour on top.
  for (int column = 2; column < kMaxX; ++column) {
    const int from = EntryOfColumn(h.sampleCount, column - 1);
    const int to = EntryOfColumn(h.sampleCount, column);
    // Entry 0 is no sample. A segment is skipped as long as its left end would lie there, which
    // leaves the columns before the first sample black.
    if (from == 0) continue;
    for (const auto& [series, color] : curves) {
      DrawLine(fb, column - 1, y((*series)[from]), column, y((*series)[to]),
               static_cast<std::uint8_t>(color));
    }
  }
  return fb;
}

// A failed ASSERT leaves only this helper, after the first wrong dot, so a broken plot gives one
// message instead of up to 16000. The calling test goes on.
void ExpectSameDots(const Framebuffer& actual, const Framebuffer& expected) {
  for (int x = 0; x <= kMaxX; ++x) {
    for (int y = 0; y <= kMaxY; ++y) {
      ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << "dot (" << x << ", " << y << ")";
    }
  }
}

// The three curves in bands of their own (heights 70-99, 37-66 and 4-33 on a field
// of 99 cells), each with values that differ from one entry to the next.
std::uint16_t GrassBand(int k) {
  return static_cast<std::uint16_t>(k % 30);
}
// 7 and 30 have no common factor, so neighbouring entries differ by 7 or 23 and a column that
// shows the wrong neighbour is noticed. Entry 1 is 40, on row 59.
std::uint16_t RabbitBand(int k) {
  return static_cast<std::uint16_t>(33 + (7 * k) % 30);
}
// Neighbouring entries differ by 13 or 17; entry 1 is 79, on row 20. As the bands do not overlap,
// no curve can hide a dot of another.
std::uint16_t FoxBand(int k) {
  return static_cast<std::uint16_t>(66 + (13 * k) % 30);
}

// With 159 samples no entry is skipped or shown twice, so an error of one column or one entry
// shows at once.
TEST_F(CurvePlot, WithAsManySamplesAsMaxXColumnIShowsEntryI) {
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // PlotCurves returns with the picture still up; going back to text is left to LeavePlot.
  ASSERT_TRUE(InGraphicsMode(t.graphics));
  for (int i = 1; i < kMaxX; ++i) {
    EXPECT_EQ(Dots().At(i, kMaxY - GrassBand(i)), 2) << i;
    EXPECT_EQ(Dots().At(i, kMaxY - RabbitBand(i)), 1) << i;
    EXPECT_EQ(Dots().At(i, kMaxY - FoxBand(i)), 4) << i;
  }
  EXPECT_TRUE(ColumnBlack(0));
  EXPECT_TRUE(ColumnBlack(kMaxX));
  // The loop above checks one dot per curve and column. This also finds missing parts of steep
  // segments and stray dots elsewhere.
  ExpectSameDots(Dots(), ExpectedPlot(p.history, 99));
  // What was drawn last is what the terminal shows.
  EXPECT_EQ(t.port.LastGraphics(), BrailleScreen(Dots()));
}

TEST_F(CurvePlot, TenThousandSamplesSpreadOverTheScreensColumns) {
  Fill(kHistoryCapacity, GrassBand, RabbitBand, FoxBand);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // (20000 + 159) / 318 = 63, so about 63 entries lie between one column and the next and are not
  // drawn.
  EXPECT_EQ(EntryOfColumn(kHistoryCapacity, 1), 63);
  // The last entry, 10000, would belong to column 159, which stays black.
  EXPECT_EQ(EntryOfColumn(kHistoryCapacity, 158), 9937);
  for (int i = 1; i < kMaxX; ++i) {
    const int n = EntryOfColumn(kHistoryCapacity, i);
    EXPECT_EQ(Dots().At(i, kMaxY - GrassBand(n)), 2) << i;
    EXPECT_EQ(Dots().At(i, kMaxY - RabbitBand(n)), 1) << i;
    EXPECT_EQ(Dots().At(i, kMaxY - FoxBand(n)), 4) << i;
  }
  ExpectSameDots(Dots(), ExpectedPlot(p.history, 99));
}

// The smallest field puts the counts 0 and 1 on the bottom and top rows, the two extremes of the
// picture. All rows between must stay empty.
TEST_F(CurvePlot, OnAFieldOfOneCellACountOfOneIsTheTopRow) {
  p.delayMs = 0;
  p.fieldWidth = 1;
  p.fieldHeight = 1;
  Fill(
      200, [](int) { return 1; }, [](int) { return 0; }, [](int) { return 0; });
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  for (int x = 0; x <= kMaxX; ++x) {
    const bool drawn = x >= 1 && x < kMaxX;
    EXPECT_EQ(Dots().At(x, 0), drawn ? 2 : 0) << x;
    EXPECT_EQ(Dots().At(x, kMaxY), drawn ? 4 : 0) << x;  // foxes over rabbits
    for (int y = 1; y < kMaxY; ++y) ASSERT_EQ(Dots().At(x, y), 0) << x << ", " << y;
  }
}

// Three constant counts, which draw level lines, and the colour that must remain on the two rows
// they can lie on.
struct CrossingCase {
  std::uint16_t grass, rabbits, foxes;
  int upperColor;  // at height 49 (a count of 50)
  int lowerColor;  // at height 89 (a count of 10), 0 when no curve lies there
};

// GoogleTest finds this function by its name and uses it to describe the parameter; otherwise it
// would print the bytes of the struct.
void PrintTo(const CrossingCase& c, std::ostream* os) {
  *os << c.grass << '/' << c.rabbits << '/' << c.foxes;
}

// CurvePlot is already a test fixture, so the parameter comes in through WithParamInterface and
// not through TestWithParam, which would bring a second Test base.
class CurveOrder : public CurvePlot, public ::testing::WithParamInterface<CrossingCase> {};

// With 300 samples column 1 already shows entry 2, so the lines run from column 1 to 158 without a
// gap at the start.
TEST_P(CurveOrder, TheCurveDrawnLaterLiesOnTop) {
  const CrossingCase c = GetParam();
  Fill(
      300, [&](int) { return c.grass; }, [&](int) { return c.rabbits; },
      [&](int) { return c.foxes; });
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  for (int x = 1; x < kMaxX; ++x) {
    ASSERT_EQ(Dots().At(x, 49), c.upperColor) << x;
    ASSERT_EQ(Dots().At(x, 89), c.lowerColor) << x;
  }
}

// All three together, then rabbits over grass, foxes over grass and foxes over rabbits. In the
// last case foxes cover rabbits on the lower row while grass lies alone above.
INSTANTIATE_TEST_SUITE_P(Crossings, CurveOrder,
                         ::testing::Values(CrossingCase{50, 50, 50, 4, 0},
                                           CrossingCase{50, 50, 10, 1, 4},
                                           CrossingCase{50, 10, 50, 4, 1},
                                           CrossingCase{10, 50, 50, 4, 2},
                                           CrossingCase{50, 10, 10, 2, 4}));

struct PaceCase {
  std::uint16_t delayMs;
  // The delay, but at most 20 ms.
  std::uint64_t perColumn;
};

void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << "delay " << c.delayMs;
}

class Pacing : public CurvePlot, public ::testing::WithParamInterface<PaceCase> {};

// Columns 1 to 158 have one pause each: a delay of 88 makes 158 * 20 = 3160 ms in all, a delay of
// 5 makes 790 ms. With a delay of 0 the port is still called once per column, with nothing to
// wait.
TEST_P(Pacing, EachColumnWaitsTheDelayUpToTwentyMilliseconds) {
  p.delayMs = GetParam().delayMs;
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  EXPECT_EQ(t.port.DelayCalls(), static_cast<std::uint64_t>(kMaxX - 1));
  EXPECT_EQ(t.port.DelayedMs(), GetParam().perColumn * (kMaxX - 1));
  EXPECT_FALSE(ColumnBlack(kMaxX - 1));
}

// 20 and 21 lie on the two sides of the limit, and 3000 is far beyond it.
INSTANTIATE_TEST_SUITE_P(Delays, Pacing,
                         ::testing::Values(PaceCase{88, 20}, PaceCase{5, 5}, PaceCase{0, 0},
                                           PaceCase{20, 20}, PaceCase{21, 20}, PaceCase{3000, 20}));

// A port that checks, at every pause of the plot, that the frame on show holds
// everything drawn so far, up to the column just drawn.
class WatchingPort : public HeadlessPort {
 public:
  // Runs in the middle of PlotCurves, at the point where a user would be looking at the picture.
  // It only counts what is wrong; the test reads the counters afterwards.
  void Delay(std::uint16_t ms) override {
    // The plot pauses once per column starting with column 1, so the number of calls is also the
    // column just drawn.
    ++column;
    const Framebuffer& fb = graphics->Pixels();
    // Compares the last frame sent with what the framebuffer would give now; a difference means
    // that dots were drawn but not shown before the pause.
    if (LastGraphics() != BrailleScreen(fb)) ++stale;
    for (int y = 0; y <= kMaxY; ++y) {
      // Dots to the right of the current column would mean that the plot draws ahead of its
      // pauses. The index reaches at most column 159, the last one.
      if (fb.At(column + 1, y) != 0) ++ahead;
    }
    bool drawnHere = false;
    for (int y = 0; y <= kMaxY; ++y) drawnHere = drawnHere || fb.At(column, y) != 0;
    // Column 1 is left out, because its dot comes only with the segment that leads to column 2.
    if (column >= 2 && !drawnHere) ++missing;
    HeadlessPort::Delay(ms);
  }
  // Set by the test after the device is built, since the device itself needs the port first. It
  // must be set before the first Delay.
  const GraphicsDevice* graphics = nullptr;
  int column = 0;
  int stale = 0;
  int ahead = 0;
  int missing = 0;
};

// The program is put together by hand here, because the fixture's TestProgram brings a port of its
// own.
TEST(CurvePlotFrames, EveryColumnIsShownBeforeItsPause) {
  WatchingPort port;
  TextConsole console(port);
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, ShippedDriverDirectory());
  port.graphics = &graphics;
  Program p(console, graphics);
  p.delayMs = 20;
  p.fieldWidth = 9;
  p.fieldHeight = 11;
  for (int k = 1; k <= kMaxX; ++k) p.history.grassSeries[k] = static_cast<std::uint16_t>(k % 50);
  p.history.sampleCount = kMaxX;
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // Shows that the port was really called 158 times. Without this the three zeros below would also
  // hold for a plot that never paused.
  EXPECT_EQ(port.column, kMaxX - 1);
  EXPECT_EQ(port.stale, 0);
  EXPECT_EQ(port.ahead, 0);
  EXPECT_EQ(port.missing, 0);
}

TEST_F(CurvePlot, AKeyStopsTheDrawingAfterTheCurrentColumnAndEndPlotReadsIt) {
  p.delayMs = 20;
  // Something to recognise when the meadow is painted again at the end.
  p.grid.At(1, 1) = kGrass;
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  // Due when the 50th column's pause ends.
  t.port.AddKeys("q", 50 * 20);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // 50 pauses of 20 ms make the 1000 ms at which the key arrives. The plot notices the key after
  // that pause and draws no further column.
  EXPECT_EQ(t.port.DelayCalls(), 50u);
  EXPECT_FALSE(ColumnBlack(50));
  for (int x = 51; x <= kMaxX; ++x) ASSERT_TRUE(ColumnBlack(x)) << x;
  EXPECT_EQ(t.port.LastGraphics(), BrailleScreen(Dots()));
  // The plot only sees that a key is there and does not read it; LeavePlot takes it below.
  EXPECT_EQ(t.port.KeysLeft(), 1u);

  LeavePlot(p, p, p);
  EXPECT_EQ(p.lastKey, 'q');
  EXPECT_TRUE(t.port.ScriptDone());
  // The clock still stands where the plot stopped, so LeavePlot was content with the key already
  // waiting.
  EXPECT_EQ(t.port.NowMicros(), 50u * 20 * 1000);  // no wait for a second key
  EXPECT_FALSE(t.port.InGraphics());
  EXPECT_FALSE(InGraphicsMode(t.graphics));
  EXPECT_EQ(t.screen().Cursor(), CursorShape::kHidden);
  EXPECT_EQ(RowText(t.screen(), 1, 1, 2), "G ");
  EXPECT_EQ(AttrAt(t.screen(), 1, 1), 0x27);
}

// The drawing takes 158 * 20 = 3160 ms, long before the key at 60 s, so PlotCurves returns with
// the key still to come. LeavePlot then waits, and the clock ends at exactly 60 s.
TEST_F(CurvePlot, APlotDrawnToTheEndWaitsForAKey) {
  p.delayMs = 20;
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  t.port.AddKeys("z", 60'000);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  EXPECT_FALSE(ColumnBlack(kMaxX - 1));
  EXPECT_EQ(t.port.KeysLeft(), 1u);
  LeavePlot(p, p, p);
  EXPECT_EQ(p.lastKey, 'z');
  EXPECT_EQ(t.port.NowMicros(), 60'000u * 1000);
}

// An extended key arrives as two codes, 0 and then 72. LeavePlot reads a single code, so lastKey
// is 0 and 72 is left for the next reader.
TEST_F(CurvePlot, AnExtendedKeyLeavesItsSecondCodeWaiting) {
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  t.port.AddExtendedKey(72);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // The key is there from the start, yet one column is still drawn and paused for: the check comes
  // after the pause.
  EXPECT_EQ(t.port.DelayCalls(), 1u);
  LeavePlot(p, p, p);
  EXPECT_EQ(p.lastKey, 0);
  EXPECT_EQ(t.port.KeysLeft(), 1u);
}

// With a count of 0 all columns map to entry 0, which is never drawn. The 50s put into entries 0
// and 1 would show on row 49 if they were read.
TEST_F(CurvePlot, WithoutSamplesTheScreenStaysBlack) {
  p.history.grassSeries[0] = 50;
  p.history.grassSeries[1] = 50;
  p.history.sampleCount = 0;
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  for (int x = 0; x <= kMaxX; ++x) ASSERT_TRUE(ColumnBlack(x)) << x;
  EXPECT_EQ(t.port.LastGraphics(), GlyphScreen{});
  // The pauses are the same as for a full plot, even though there is nothing to draw.
  EXPECT_EQ(t.port.DelayCalls(), static_cast<std::uint64_t>(kMaxX - 1));
}

TEST_F(CurvePlot, ColumnsBeforeTheFirstSampleStayBlackAndNothingOutsideTheSeriesIsRead) {
  // Entry 0 and the entries above the count hold values no curve may show.
  Fill(
      3, [](int k) { return static_cast<std::uint16_t>(10 * k); },
      [](int k) { return static_cast<std::uint16_t>(10 * k + 1); },
      [](int k) { return static_cast<std::uint16_t>(10 * k + 2); });
  // The real samples lie between 10 and 32, so 77 and 88 would show on rows 22 and 11, where no
  // curve may come.
  for (auto* series : {&p.history.grassSeries, &p.history.rabbitSeries, &p.history.foxSeries}) {
    (*series)[0] = 77;
    (*series)[4] = 88;
    (*series)[5] = 88;
  }
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  // 3 * i / 159 rounds to 0 up to column 26: the curves begin at column 27.
  EXPECT_EQ(EntryOfColumn(3, 26), 0);
  EXPECT_EQ(EntryOfColumn(3, 27), 1);
  for (int x = 0; x <= 26; ++x) EXPECT_TRUE(ColumnBlack(x)) << x;
  EXPECT_EQ(Dots().At(27, kMaxY - 10), 2);
  // (948 + 159) / 318 = 3, so column 158 shows the last entry: foxes at 32, row 67.
  EXPECT_EQ(Dots().At(kMaxX - 1, kMaxY - 32), 4);
  for (int x = 0; x <= kMaxX; ++x) {
    EXPECT_EQ(Dots().At(x, kMaxY - 77), 0) << x;
    EXPECT_EQ(Dots().At(x, kMaxY - 88), 0) << x;
  }
  ExpectSameDots(Dots(), ExpectedPlot(p.history, 99));
}

// A way for graphics mode to fail, given by the terminal type and the content of the driver file,
// with the message the user must see.
struct FailureCase {
  const char* what;
  const char* terminal;
  std::optional<std::string> driverFile;  // none: no driver file in the directory
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.what;
}

class PlotFailure : public CurvePlot, public ::testing::WithParamInterface<FailureCase> {};

// The script separates the two waits. PlotCurves shows the message, echoes "ab" and returns at
// Enter; the "k" due at 5 s is left for LeavePlot, which then paints the meadow again.
TEST_P(PlotFailure, ShowsTheErrorAndWaitsForEnterThenEndPlotForAKey) {
  TempDirectory dir;
  if (GetParam().driverFile) dir.Write("BRAILLE.BGI", *GetParam().driverFile);
  // Replaces the shipped directory that the fixture has set.
  SetDriverDirectory(t.graphics, dir.Path());
  t.port.SetTerminalType(GetParam().terminal);
  p.grid.At(2, 1) = kFox;
  Fill(kMaxX, GrassBand, RabbitBand, FoxBand);
  // The pause menu leaves its magenta background in force.
  p.console.TextBackground(5);
  t.port.AddKeys("ab\r");
  t.port.AddKeys("k", 5000);
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);

  EXPECT_EQ(TrimmedRow(t.screen(), 1), GetParam().message);
  EXPECT_EQ(TrimmedRow(t.screen(), 2), "ab");
  // 0x57 is background 5 with foreground 7. The far corner shows that the whole screen was
  // cleared, not just the message's row.
  EXPECT_EQ(AttrAt(t.screen(), 80, 25), 0x57);  // cleared on the background in force
  EXPECT_EQ(t.port.GraphicsFrames(), 0u);
  EXPECT_EQ(t.port.KeysLeft(), 1u);

  LeavePlot(p, p, p);
  EXPECT_EQ(p.lastKey, 'k');
  EXPECT_EQ(RowText(t.screen(), 1, 1, 3), " F ");
  EXPECT_EQ(TrimmedRow(t.screen(), 2), "");
  // LeavePlot goes back to light grey on black, so the magenta does not stay behind the meadow.
  EXPECT_EQ(AttrAt(t.screen(), 80, 25), 0x07);
}

// The two terminal cases have the shipped driver and the two driver cases a capable terminal, so
// in each case just one thing can cause the failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, PlotFailure,
    ::testing::Values(FailureCase{"dumb terminal", "dumb", testing::ShippedBrailleDriver(),
                                  "Fehler: Graphics hardware not detected"},
                      FailureCase{"no terminal type", "", testing::ShippedBrailleDriver(),
                                  "Fehler: Graphics hardware not detected"},
                      FailureCase{"no driver file", "xterm", std::nullopt,
                                  "Fehler: Device driver file not found (BRAILLE.BGI)"},
                      FailureCase{"invalid driver file", "xterm", std::string("BRAILLE\n"),
                                  "Fehler: Invalid device driver file (BRAILLE.BGI)"}));

// ReadInteger takes the 50 and leaves the rest of the typed line, with its Enter, in the console.
// The wait after the error message is satisfied by that rest and does not touch the "k", which
// goes to LeavePlot.
TEST_F(CurvePlot, AFailureAfterATypedDelayTakesTheRestOfItsLineForEnter) {
  TempDirectory withoutDriver;
  SetDriverDirectory(t.graphics, withoutDriver.Path());
  t.port.AddKeys("50 60\r");
  ASSERT_EQ(p.console.ReadInteger(), 50);
  t.port.AddKeys("k");
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  EXPECT_EQ(TrimmedRow(t.screen(), 1), "Fehler: Device driver file not found (BRAILLE.BGI)");
  EXPECT_EQ(t.port.KeysLeft(), 1u);
  LeavePlot(p, p, p);
  EXPECT_EQ(p.lastKey, 'k');
}

}  // namespace
}  // namespace grumbolt
