// SPDX-License-Identifier: MIT
// What an action does beyond the rules: the status panel and its count, the
// highlight, the delay, the cell drawn, and the same at delay 0 by the run loop's
// steps.
#include "control/action_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "control/delay_zero_steps.h"
#include "field/field_view.h"
#include "support/meadow_setup.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::Highlighted;
using testing::Normal;
using testing::Placed;
using testing::ScriptPick;
using testing::SetUpField;
using testing::TestProgram;
using namespace testing::cell_letters;

// --- Starved cells ------------------------------------------------------------

class StarvedGlyph : public ::testing::TestWithParam<CellCode> {};

// The lower-case letter of a starved animal exists on the screen alone: the grid cell is empty at
// once. The test follows the letter through an action elsewhere, a redraw and new growth.
TEST_P(StarvedGlyph, StaysOnBlackUntilTheFieldIsRedrawnAndGrassGrowsThere) {
  const CellCode animal = GetParam();
  const std::uint8_t glyph = animal == K ? 'k' : 'f';
  TestProgram t;
  Program& p = t.program;
  // The animal stands alone, with nothing to eat beside it, so the first action on its cell
  // starves it.
  SetUpField(p, 10, 10, {{3, 3, animal}});
  ScriptPick(p, 3, 3);
  MakeAction(p);
  EXPECT_EQ(p.grid.At(3, 3), l);
  EXPECT_EQ(CharAt(t.screen(), 3, 3), glyph);
  EXPECT_EQ(AttrAt(t.screen(), 3, 3), Normal(0));

  // Another cell changes: the glyph stays.
  ScriptPick(p, 8, 8);
  // The cell at 8, 8 is no neighbour of 3, 3, so a letter lost here would mean that an action
  // draws more than its own cell.
  MakeAction(p);
  EXPECT_EQ(CharAt(t.screen(), 8, 8), 'G');
  EXPECT_EQ(CharAt(t.screen(), 3, 3), glyph);

  // The redraw goes by the grid, which holds no trace of the animal, so the letter gives way to a
  // blank.
  RedrawField(p, p.console);
  EXPECT_EQ(CharAt(t.screen(), 3, 3), ' ');
  EXPECT_EQ(AttrAt(t.screen(), 3, 3), Normal(0));

  // Grass grows on it as on any empty cell, also before a redraw.
  SetUpField(p, 10, 10, {{3, 3, animal}});
  ScriptPick(p, 3, 3);
  MakeAction(p);
  // The same cell is picked twice: the first action starves the animal, the second finds an empty
  // cell and grows grass over the letter still shown.
  ScriptPick(p, 3, 3);
  MakeAction(p);
  EXPECT_EQ(p.grid.At(3, 3), G);
  EXPECT_EQ(CharAt(t.screen(), 3, 3), 'G');
  EXPECT_EQ(AttrAt(t.screen(), 3, 3), Normal(2));
}

INSTANTIATE_TEST_SUITE_P(ActionReport, StarvedGlyph, ::testing::Values(K, F));

// --- The highlight ---------------------------------------------------------------

struct HighlightCase {
  const char* name;
  std::vector<Placed> cells;  // the first is the one picked
  // What the cell shows after the action, not before it; the background stays the same during the
  // highlight and after it.
  std::uint8_t glyph, background;
};
// GoogleTest finds this by the argument's namespace and names the case in failure messages instead
// of dumping its bytes.
void PrintTo(const HighlightCase& c, std::ostream* os) {
  *os << c.name;
}

class Highlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(Highlight, BlinkingWhiteDuringTheDelayThenLightGrey) {
  const HighlightCase& c = GetParam();
  TestProgram t;
  Program& p = t.program;
  p.delayMs = 89;
  SetUpField(p, 10, 10, c.cells);
  struct Seen {
    std::uint16_t ms;
    Cell cell;
  };
  std::vector<Seen> seen;
  // The highlight is gone by the time MakeAction returns, so the cell has to be copied from inside
  // the wait.
  t.port.SetDelayObserver([&](std::uint16_t ms) {
    seen.push_back({ms, t.screen().At(c.cells[0].x, c.cells[0].y)});
  });
  ScriptPick(p, c.cells[0].x, c.cells[0].y);
  MakeAction(p);
  // An assertion that ends the test, because the lines below read the first entry and it must
  // exist.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ms, 89);
  EXPECT_EQ(seen[0].cell, (Cell{c.glyph, Highlighted(c.background)}));
  EXPECT_EQ(t.screen().At(c.cells[0].x, c.cells[0].y), (Cell{c.glyph, Normal(c.background)}));
  EXPECT_EQ(t.port.DelayedMs(), 89u);
  // The mask 0x8F keeps the blink bit and the foreground and drops the background, which differs
  // between the cases: 0x27 and 0x47 both give 0x07.
  EXPECT_EQ(t.screen().Attribute() & 0x8F, 0x07) << "light grey, no blink, after the action";
}

INSTANTIATE_TEST_SUITE_P(
    ActionReport, Highlight,
    ::testing::Values(HighlightCase{"GrassGrows", {{4, 4, l}}, 'G', 2},
                      HighlightCase{"GrassEaten", {{4, 4, G}, {4, 5, K}}, 'K', 1},
                      HighlightCase{"RabbitEaten", {{4, 4, K}, {3, 4, F}}, 'F', 4},
                      HighlightCase{"RabbitStarves", {{4, 4, K}}, 'k', 0},
                      HighlightCase{"FoxStarves", {{4, 4, F}}, 'f', 0}),
    [](const ::testing::TestParamInfo<HighlightCase>& info) { return info.param.name; });

TEST(ActionReport, TheDelayIsThatOfTheSettings) {
  for (const std::uint16_t delay : {1, 87, 89, 999, 3000}) {
    // A new program for each delay, as the port adds up its calls and milliseconds over its whole
    // life.
    TestProgram t;
    Program& p = t.program;
    p.delayMs = delay;
    SetUpField(p, 10, 10, {});
    ScriptPick(p, 2, 2);
    MakeAction(p);
    EXPECT_EQ(t.port.DelayCalls(), 1u) << delay;
    EXPECT_EQ(t.port.DelayedMs(), delay);
  }
}

TEST(ActionReport, DelayZeroDrawsOnceInTheColourInForceAndDoesNotWait) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 10, 10, {});
  // A colour that the action would not choose itself, so that it shows whether the action set one.
  // In 0x23 the 2 is the background and the 3 this colour; light grey would have given 0x27.
  t.console.TextColor(3);
  ScriptPick(p, 2, 2);
  MakeAction(p);
  EXPECT_EQ(t.screen().At(2, 2), (Cell{'G', 0x23})) << "cyan on green: the colour was not set";
  EXPECT_EQ(t.screen().Attribute() & 0x0F, 3);
  EXPECT_EQ(t.port.DelayCalls(), 0u);
}

TEST(ActionReport, NoChangeNoHighlightAndNoWait) {
  TestProgram t;
  Program& p = t.program;
  p.delayMs = 89;
  // Grass with no animal beside it is left as it is, so the action has nothing to report.
  SetUpField(p, 10, 10, {{2, 2, G}});
  ScriptPick(p, 2, 2);
  MakeAction(p);
  EXPECT_EQ(t.port.DelayCalls(), 0u);
  // The grid holds grass here but the screen was never told, so the blank proves that the action
  // drew nothing.
  EXPECT_EQ(t.screen().At(2, 2), (Cell{' ', 0x07}));
}

// --- The status update ----------------------------------------------------------

TEST(ActionReport, FieldsUpToSixtyColumnsWideUpdateTheStatusOnEveryChange) {
  struct WidthCase {
    int width;
    bool updates;
  };
  // The limit is tried on both sides: 60 is the last width that updates, 61 the first that does
  // not.
  const WidthCase cases[] = {{1, true}, {59, true}, {60, true}, {61, false}, {80, false}};
  for (const WidthCase& c : cases) {
    TestProgram t;
    Program& p = t.program;
    SetUpField(p, c.width, 10, {{c.width, 1, K}});
    // Counting starts at 7 and two of the three actions change a cell, which gives 9; the middle
    // one changes nothing and must not count. A field too wide for the panel stays at 7.
    p.actionCount = 7;
    ScriptPick(p, c.width, 2);  // grass grows
    MakeAction(p);
    ScriptPick(p, c.width, 1);  // the rabbit beside it stays
    MakeAction(p);
    ScriptPick(p, c.width, 2);  // and now eats the grass
    MakeAction(p);
    EXPECT_EQ(p.actionCount, c.updates ? 9 : 7) << "width " << c.width;
  }
}

// The run loop's steps at delay 0 make the actions StepMeadow makes, and leave the
// screen as it does, the panel included; cells of the grid outside the field, which
// a neighbour beyond the field's edge must not be read from, hold a rabbit here.
TEST(ActionReport, StepsAtDelayZeroAreStepMeadowsActions) {
  // Sizes on both sides of the panel's limit, the full screen, and fields so small that many or
  // all neighbours lie outside. Integer division leaves the smallest nearly bare: 3 by 2 gets one
  // grass, one rabbit and no fox, 1 by 1 nothing.
  for (const auto [width, height] : {std::array{60, 25}, std::array{80, 24}, std::array{80, 25},
                                     std::array{61, 25}, std::array{3, 2}, std::array{1, 1}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TestProgram stepped;
    TestProgram quick;
    // Both programs get the same setup in the same order, so a later difference can come only from
    // the way the actions are made.
    for (TestProgram* t : {&stepped, &quick}) {
      Program& p = t->program;
      SetUpField(p, width, height, {});
      p.delayMs = 0;
      for (int x = 1; x <= 80; ++x) {
        for (int y = 1; y <= 25; ++y) {
          if (x > width || y > height) p.grid.At(x, y) = K;
        }
      }
      // Seeded before the placing, which draws from the same generator: both fields start alike
      // and both generators stand at the same point.
      p.random.Seed(99);
      PlaceSpecies(p, static_cast<std::uint16_t>(width * height / 4), G, DrawingPlaced(p.console));
      PlaceSpecies(p, static_cast<std::uint16_t>(width * height / 4), K, DrawingPlaced(p.console));
      PlaceSpecies(p, static_cast<std::uint16_t>(width * height / 10), F, DrawingPlaced(p.console));
      // The tenth action takes the count from 99999999 to 100000000, so the comparison also covers
      // the moment it gains a digit.
      p.roundCount = 99999990;
      ReportStatus(p, p, p, "", 0);
    }
    // Made after the setup and kept for all the actions, so anything it carries from step to step
    // is tested too.
    DelayZeroSteps steps(quick.program);
    for (int action = 0; action < 20000; ++action) {
      ++stepped.program.roundCount;
      MakeAction(stepped.program);
      // Neither side's count is left to the action: the loop raises it before both, so they work
      // with the same number.
      ++quick.program.roundCount;
      steps.Step();
      const Program& a = stepped.program;
      const Program& b = quick.program;
      ASSERT_EQ(a.current.curX, b.current.curX) << action;
      ASSERT_EQ(a.current.curY, b.current.curY) << action;
      ASSERT_EQ(a.actionCount, b.actionCount) << action;
      ASSERT_EQ(a.population.grassCount, b.population.grassCount) << action;
      ASSERT_EQ(a.population.rabbitCount, b.population.rabbitCount) << action;
      ASSERT_EQ(a.population.foxCount, b.population.foxCount) << action;
      // The cursor and the attribute are compared as well, since later output would start from
      // them.
      ASSERT_EQ(stepped.screen().CursorColumn(), quick.screen().CursorColumn()) << action;
      ASSERT_EQ(stepped.screen().CursorRow(), quick.screen().CursorRow()) << action;
      ASSERT_EQ(stepped.screen().Attribute(), quick.screen().Attribute()) << action;
      // Whole grids and screens are compared only at every 97th action to save time; a wrong cell
      // is noticed at most 96 actions late if it lasts.
      if (action % 97 == 0) {
        ASSERT_EQ(a.grid.cells, b.grid.cells) << action;
        ASSERT_EQ(stepped.screen().Cells(), quick.screen().Cells()) << action;
      }
    }
    // The last comparison in the loop falls on action 19982, so this one covers the actions after
    // it.
    EXPECT_EQ(stepped.program.grid.cells, quick.program.grid.cells);
    EXPECT_EQ(stepped.screen().Cells(), quick.screen().Cells());
    EXPECT_EQ(stepped.program.history.sampleCount, quick.program.history.sampleCount);
    // One more draw from each: had one side drawn more or fewer numbers, the two would almost
    // surely differ here.
    EXPECT_EQ(stepped.program.random.Below(1000000), quick.program.random.Below(1000000))
        << "the same draws";
  }
}

}  // namespace
}  // namespace grumbolt
