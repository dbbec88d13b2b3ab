// SPDX-License-Identifier: MIT
// The meadow: the rules of one action, the neighbours and the border, the
// placement and the counters over long runs.
#include "meadow/meadow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "control/run_start.h"
#include "field/field_view.h"
#include "field/portrayal.h"
#include "support/meadow_setup.h"
#include "testing/meadow_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::TestProgram;

using testing::CellsOfKind;
using testing::Normal;
using testing::Placed;
using testing::ScriptPick;
using testing::SeedForDraws;
using testing::SetUpField;
using namespace testing::cell_letters;

// --- The rules ---------------------------------------------------------------

struct RuleCase {
  // The name is also the suffix of the generated test's name, so it has to be unique in the table
  // and made of letters and digits.
  const char* name;
  CellCode cell;
  // SetUpNeighbourhood reads both arrays by position, so their order and its order have to change
  // together. sides[0] goes to (5, 6), which is the cell below because rows count downward.
  std::array<CellCode, 4> sides;      // below, above, right, left
  std::array<CellCode, 4> diagonals;  // below right, below left, above right, above left
  CellCode becomes;
  // Differences rather than totals: when a rabbit eats grass the grass loses one and the rabbits
  // gain one, so the row holds -1, 1, 0. A starved animal gives a single -1, because the cell
  // becomes empty.
  int grass, rabbits, foxes;  // change of each counter
  std::uint8_t glyph;         // 0: nothing drawn
  std::uint8_t background;
  const char* message;
};
// gtest finds this overload by the argument's type and shows a failing case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// Two tests share this fixture, so each row of kRuleCases runs once through the program with a
// screen and once through the bare model.
class MeadowRule : public ::testing::TestWithParam<RuleCase> {};

// The case's cell at (5, 5) of a 10 x 10 field, its eight surrounding cells set as
// the case gives.
void SetUpNeighbourhood(MeadowRecord& m, const RuleCase& c) {
  // (5, 5) lies well inside the 10 x 10 field, so all eight surrounding cells exist and the border
  // plays no part in these cases.
  SetUpField(m, 10, 10,
             {{5, 5, c.cell},
              {5, 6, c.sides[0]},
              {5, 4, c.sides[1]},
              {6, 5, c.sides[2]},
              {4, 5, c.sides[3]},
              {6, 6, c.diagonals[0]},
              {4, 6, c.diagonals[1]},
              {6, 4, c.diagonals[2]},
              {4, 4, c.diagonals[3]}});
}

TEST_P(MeadowRule, OneActionOnTheCell) {
  const RuleCase& c = GetParam();
  TestProgram t;
  Program& p = t.program;
  SetUpNeighbourhood(p, c);
  // The snapshots are taken after the neighbourhood is set up and before the action, so that the
  // setup's own changes to counters and screen don't count as effects of the action.
  const Population before = p.population;
  const MeadowGrid gridBefore = p.grid;
  const std::int64_t actionsBefore = p.actionCount;
  const std::uint64_t versionBefore = t.screen().Version();

  // RuleForCurrentCell judges the cell in p.current and the grid as it stands, so it has to be
  // asked before MakeAction changes that cell. ScriptPick then makes the action's own random pick
  // land on the same cell, which lets the two results be compared.
  p.current = {5, 5};
  const std::optional<rules::Action> rule = RuleForCurrentCell(p);
  ScriptPick(p, 5, 5);
  MakeAction(p);

  EXPECT_EQ(p.current.curX, 5);
  EXPECT_EQ(p.current.curY, 5);
  EXPECT_EQ(p.grid.At(5, 5), c.becomes);
  // The whole stored grid is compared, not just the eight neighbours, so a stray write far from
  // (5, 5) or outside the field fails as well. In the cases where nothing changes, becomes equals
  // the old code and the expected grid is the old one.
  MeadowGrid expectedGrid = gridBefore;
  expectedGrid.At(5, 5) = c.becomes;
  EXPECT_EQ(p.grid.cells, expectedGrid.cells) << "only the picked cell may change";
  EXPECT_EQ(p.population.grassCount - before.grassCount, c.grass);
  EXPECT_EQ(p.population.rabbitCount - before.rabbitCount, c.rabbits);
  EXPECT_EQ(p.population.foxCount - before.foxCount, c.foxes);
  EXPECT_EQ(t.port.DelayCalls(), 0u);
  // A glyph of 0 marks the cases in which the rules leave the cell. Then no rule is found, the
  // screen keeps its version and actionCount stands still, so that counter follows changes and not
  // calls of MakeAction.
  if (c.glyph == 0) {
    EXPECT_FALSE(rule.has_value());
    EXPECT_EQ(t.screen().Version(), versionBefore) << "nothing drawn";
    EXPECT_EQ(p.actionCount, actionsBefore) << "no status update";
  } else {
    // This must be an ASSERT: it ends the test when there is no rule, before the lines below
    // dereference the optional.
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->becomes, c.becomes);
    const ChangePortrayal& shown = PortrayalOf(rule->rule);
    EXPECT_EQ(shown.message, c.message);
    EXPECT_EQ(shown.background, c.background);
    EXPECT_EQ(shown.glyph, c.glyph);
    // The screen and the grid may differ on purpose: a starved rabbit leaves an empty cell in the
    // grid but a small 'k' on background 0 on the screen.
    EXPECT_EQ(CharAt(t.screen(), 5, 5), c.glyph);
    EXPECT_EQ(AttrAt(t.screen(), 5, 5), Normal(c.background));
    EXPECT_EQ(p.actionCount, actionsBefore + 1) << "one status update";
  }
}

// The model alone, with no console: the action reports the cell, the code it held
// and the rules' change, once, or nothing when the rules leave the cell.
TEST_P(MeadowRule, TheModelAloneReportsWhatChanged) {
  const RuleCase& c = GetParam();
  MeadowRecord m;
  SetUpNeighbourhood(m, c);
  const Population before = m.population;
  ScriptPick(m, 5, 5);
  std::vector<ActionReport> reports;
  // The callback copies each report into the vector, so the test can check both how often it was
  // called and what it was given.
  StepMeadow(m, [&reports](const ActionReport& report) { reports.push_back(report); });

  EXPECT_EQ(m.current.curX, 5);
  EXPECT_EQ(m.current.curY, 5);
  EXPECT_EQ(m.grid.At(5, 5), c.becomes);
  EXPECT_EQ(m.population.grassCount - before.grassCount, c.grass);
  EXPECT_EQ(m.population.rabbitCount - before.rabbitCount, c.rabbits);
  EXPECT_EQ(m.population.foxCount - before.foxCount, c.foxes);
  if (c.glyph == 0) {
    EXPECT_TRUE(reports.empty()) << "a cell the rules leave is not reported";
    // Without this return the test would go on to require one report, which a cell left alone does
    // not produce.
    return;
  }
  // The ASSERT also guards front(), which is undefined on an empty vector. Two reports for one
  // action would fail here too.
  ASSERT_EQ(reports.size(), 1u);
  const ActionReport& report = reports.front();
  EXPECT_EQ(report.cell.curX, 5);
  EXPECT_EQ(report.cell.curY, 5);
  EXPECT_EQ(report.before, c.cell);
  EXPECT_EQ(report.becomes, c.becomes);
  const ChangePortrayal& shown = PortrayalOf(report.rule);
  EXPECT_EQ(shown.message, c.message);
  EXPECT_EQ(shown.background, c.background);
  EXPECT_EQ(shown.glyph, c.glyph);
}

// The neighbourhood as below, above, right, left, then the diagonals as below right,
// below left, above right, above left; the counters' changes as grass, rabbits, foxes.
const RuleCase kRuleCases[] = {
    // clang-format off
    {"GrassGrowsOnAnEmptyCell",                         l, {l, l, l, l}, {l, l, l, l}, G,  1,  0,  0, 'G', 2, "Gras gewachsen... "},
    {"GrassGrowsWhateverIsBeside",                      l, {F, K, G, F}, {K, K, F, G}, G,  1,  0,  0, 'G', 2, "Gras gewachsen... "},
    {"RabbitBelowEatsGrass",                            G, {K, l, l, l}, {l, l, l, l}, K, -1,  1,  0, 'K', 1, "Gras gefressen... "},
    {"RabbitAboveEatsGrass",                            G, {l, K, F, G}, {l, l, l, l}, K, -1,  1,  0, 'K', 1, "Gras gefressen... "},
    {"RabbitRightEatsGrass",                            G, {F, F, K, F}, {l, l, l, l}, K, -1,  1,  0, 'K', 1, "Gras gefressen... "},
    {"RabbitLeftEatsGrass",                             G, {G, G, G, K}, {l, l, l, l}, K, -1,  1,  0, 'K', 1, "Gras gefressen... "},
    {"GrassWithoutARabbitBesideStays",                  G, {G, F, l, F}, {l, l, l, l}, G,  0,  0,  0, 0,   0, nullptr},
    {"DiagonalRabbitsEatNoGrass",                       G, {l, G, F, l}, {K, K, K, K}, G,  0,  0,  0, 0,   0, nullptr},
    {"FoxBelowEatsARabbit",                             K, {F, l, l, l}, {l, l, l, l}, F,  0, -1,  1, 'F', 4, "Kaninchen tot...  "},
    {"FoxEatsARabbitWhateverGrassIsBeside",             K, {G, G, G, F}, {l, l, l, l}, F,  0, -1,  1, 'F', 4, "Kaninchen tot...  "},
    {"RabbitWithGrassBesideAndNoFoxStays",              K, {l, G, K, l}, {F, F, F, F}, K,  0,  0,  0, 0,   0, nullptr},
    {"RabbitAmongRabbitsStarves",                       K, {K, K, K, K}, {l, l, l, l}, l,  0, -1,  0, 'k', 0, "Kaninchen tot...  "},
    {"DiagonalFoxesAndGrassDoNotCountForARabbit",       K, {l, K, l, K}, {F, G, F, G}, l,  0, -1,  0, 'k', 0, "Kaninchen tot...  "},
    {"FoxWithARabbitBesideStays",                       F, {l, l, K, l}, {l, l, l, l}, F,  0,  0,  0, 0,   0, nullptr},
    {"FoxAloneStarves",                                 F, {l, l, l, l}, {l, l, l, l}, l,  0,  0, -1, 'f', 0, "Fuchs verhungert.."},
    {"FoxAmongGrassAndFoxesWithDiagonalRabbitsStarves", F, {G, F, G, F}, {K, K, K, K}, l,  0,  0, -1, 'f', 0, "Fuchs verhungert.."},
    // clang-format on
};

// The last argument turns a case into its test name; without it gtest would number the cases and a
// failure would be harder to find in the table.
INSTANTIATE_TEST_SUITE_P(Meadow, MeadowRule, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           return info.param.name;
                         });

// Each of the four sides counts on its own, and none of the four diagonals does,
// for each of the three tests the rules make.
TEST(Meadow, EachSideCountsAndNoDiagonal) {
  struct Offset {
    int dx, dy;
    bool side;
  };
  // The four sides come first, then the four diagonals. dy of 1 is the row below and dx of 1 the
  // column to the right.
  const Offset offsets[] = {{0, 1, true},  {0, -1, true},  {1, 0, true},   {-1, 0, true},
                            {1, 1, false}, {-1, 1, false}, {1, -1, false}, {-1, -1, false}};
  struct Pair {
    CellCode cell, neighbour, ifBeside, otherwise;
  };
  // Read the rows as cell, neighbour, result with the neighbour at a side, result without. Grass
  // beside a rabbit becomes a rabbit and otherwise stays; a rabbit beside a fox becomes a fox and
  // otherwise starves, as there is no grass either; a fox beside a rabbit stays and otherwise
  // starves.
  const Pair pairs[] = {{G, K, K, G}, {K, F, F, l}, {F, K, F, l}};
  for (const Offset& o : offsets) {
    for (const Pair& pair : pairs) {
      TestProgram t;
      Program& p = t.program;
      // Each of the 24 combinations gets a new program with just two occupied cells, so the result
      // depends on this one neighbour alone.
      SetUpField(p, 10, 10, {{5, 5, pair.cell}, {5 + o.dx, 5 + o.dy, pair.neighbour}});
      ScriptPick(p, 5, 5);
      MakeAction(p);
      EXPECT_EQ(p.grid.At(5, 5), o.side ? pair.ifBeside : pair.otherwise)
          << pair.cell << " with " << pair.neighbour << " at offset " << o.dx << "," << o.dy;
    }
  }
}

// --- The border ----------------------------------------------------------------

struct BorderCase {
  const char* name;
  int width, height;
  // The test reads cells[0] without a check, so a case needs at least one entry.
  std::vector<Placed> cells;  // the first is the one picked
  CellCode becomes;
};
void PrintTo(const BorderCase& c, std::ostream* os) {
  *os << c.name;
}

class MeadowBorder : public ::testing::TestWithParam<BorderCase> {};

// Positions outside the field count as empty; the cells placed beside the picked
// one include those that a read past the grid's rows would meet instead: row 26
// of column x is stored where row 1 of column x + 1 is, row 0 where row 25 of
// column x - 1 is.
TEST_P(MeadowBorder, PositionsOutsideTheFieldCountAsEmpty) {
  const BorderCase& c = GetParam();
  TestProgram t;
  Program& p = t.program;
  // The further cells work as bait. With 25 rows to a column, (3, 26) would sit at 3 * 25 + 26 =
  // 101, the same place as (4, 1) at 4 * 25 + 1 = 101. A fox on (4, 1) would thus eat the rabbit
  // on (3, 25) if the lookup ran past the column's end, where the case expects it to starve.
  SetUpField(p, c.width, c.height, c.cells);
  ScriptPick(p, c.cells[0].x, c.cells[0].y);
  MakeAction(p);
  EXPECT_EQ(p.grid.At(c.cells[0].x, c.cells[0].y), c.becomes);
  // The counters are held against a fresh count of the cells. This works because SetUpField leaves
  // them matching the cells it placed, and the action has to keep them so.
  EXPECT_EQ(p.population.grassCount, CellsOfKind(p, G));
  EXPECT_EQ(p.population.rabbitCount, CellsOfKind(p, K));
  EXPECT_EQ(p.population.foxCount, CellsOfKind(p, F));
}

// Each case picks a cell with at least one side outside the field, down to the 1 x 1 field where
// all four sides are outside. Several come in pairs, one where the outside must count as empty and
// one where a real neighbour at the same spot must still be seen.
INSTANTIATE_TEST_SUITE_P(
    Meadow, MeadowBorder,
    ::testing::Values(
        BorderCase{"TopLeftCornerRabbitStarves", 10, 10, {{1, 1, K}}, l},
        BorderCase{"TopLeftCornerRabbitWithAFoxRightIsEaten", 10, 10, {{1, 1, K}, {2, 1, F}}, F},
        BorderCase{"LastColumnOfAnEightyWideField", 80, 24, {{80, 7, K}}, l},
        BorderCase{"LastColumnSeesItsLeftNeighbour", 80, 25, {{80, 13, F}, {79, 13, K}}, F},
        BorderCase{"BottomRightOfTheWholeGrid", 80, 25, {{80, 25, K}}, l},
        BorderCase{"BottomRightOfTheWholeGridSeesAbove", 80, 25, {{80, 25, G}, {80, 24, K}}, K},
        BorderCase{"Row25DoesNotSeeRow1OfTheNextColumn", 10, 25, {{3, 25, K}, {4, 1, F}}, l},
        BorderCase{"Row25OfColumn79DoesNotSeeRow1OfColumn80", 80, 25, {{79, 25, G}, {80, 1, K}}, G},
        BorderCase{"Row1DoesNotSeeRow25OfThePreviousColumn", 10, 25, {{3, 1, K}, {2, 25, F}}, l},
        BorderCase{"Row1OfColumn80", 80, 25, {{80, 1, F}, {79, 25, K}}, l},
        BorderCase{"Column1DoesNotSeeColumn0", 10, 25, {{1, 12, F}}, l},
        BorderCase{"LastRowOfAShortField", 5, 3, {{2, 3, K}, {2, 2, F}}, F},
        BorderCase{"OneByOneRabbitStarves", 1, 1, {{1, 1, K}}, l},
        BorderCase{"OneByOneGrassStays", 1, 1, {{1, 1, G}}, G},
        BorderCase{"OneColumnSeesAboveAndBelow", 1, 25, {{1, 12, F}, {1, 13, K}}, F}),
    [](const ::testing::TestParamInfo<BorderCase>& info) { return info.param.name; });

TEST(Meadow, OneByOneFieldOfGrassNeverChanges) {
  TestProgram t;
  Program& p = t.program;
  // A delay other than 0 is set so that a wait would really show in DelayCalls; with no change on
  // the field there must be none.
  p.delayMs = 89;
  SetUpField(p, 1, 1, {{1, 1, G}});
  p.random.Seed(7);
  const std::uint64_t version = t.screen().Version();
  for (int i = 0; i < 1000; ++i) MakeAction(p);
  EXPECT_EQ(p.grid.At(1, 1), G);
  EXPECT_EQ(t.screen().Version(), version) << "nothing drawn";
  EXPECT_EQ(t.port.DelayCalls(), 0u) << "nothing waited for";
  // The count starts at 1 and moves only with a change, so 1000 actions on unchanging grass leave
  // it there.
  EXPECT_EQ(p.actionCount, 1);
}

TEST(Meadow, OneByOneEmptyFieldGrowsGrassOnceThenNothingChanges) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 1, 1, {});
  p.random.Seed(7);
  // The only cell is empty, so the first action must grow grass on it and take actionCount from 1
  // to 2. The hundred picks that follow meet that same grass with no rabbit beside it and change
  // nothing.
  MakeAction(p);
  EXPECT_EQ(p.grid.At(1, 1), G);
  EXPECT_EQ(p.population.grassCount, 1);
  EXPECT_EQ(p.actionCount, 2);
  EXPECT_EQ(CharAt(t.screen(), 1, 1), 'G');
  for (int i = 0; i < 100; ++i) MakeAction(p);
  EXPECT_EQ(p.population.grassCount, 1);
  EXPECT_EQ(p.actionCount, 2);
}

// --- Placement, drawing, redraw, clearing --------------------------------------

TEST(Meadow, PickRandomCellDrawsTheColumnFirst) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 20, 10, {});
  // Draws count from 0 and cells from 1: a 4 drawn below 20 gives column 5, and a 2 drawn below 10
  // gives row 3.
  SeedForDraws(p.random, {{4, 20}, {2, 10}});
  PickRandomCell(p);
  EXPECT_EQ(p.current.curX, 5);
  EXPECT_EQ(p.current.curY, 3);
}

TEST(Meadow, PickRandomCellStaysInTheFieldAndReachesEveryColumnAndRow) {
  const std::array<std::array<int, 2>, 5> sizes{{{1, 1}, {2, 1}, {60, 25}, {80, 24}, {80, 25}}};
  for (const auto& [width, height] : sizes) {
    TestProgram t;
    Program& p = t.program;
    SetUpField(p, width, height, {});
    // A fixed seed for each size, 6025 for 60 x 25, keeps the outcome the same on every run. With
    // 4000 picks, each of 80 columns comes up about 50 times on average, so a column that is
    // missed points to the range and not to bad luck.
    p.random.Seed(static_cast<std::uint64_t>(width * 100 + height));
    std::set<int> columns, rows;
    for (int i = 0; i < 4000; ++i) {
      PickRandomCell(p);
      ASSERT_GE(p.current.curX, 1);
      ASSERT_LE(p.current.curX, width);
      ASSERT_GE(p.current.curY, 1);
      ASSERT_LE(p.current.curY, height);
      columns.insert(p.current.curX);
      rows.insert(p.current.curY);
    }
    EXPECT_EQ(columns.size(), static_cast<std::size_t>(width));
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(height));
  }
}

TEST(Meadow, PlaceSpeciesPicksAgainOnAnOccupiedCellAndFillsTheField) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 2, 1, {});
  // The counters are set by hand since PlaceSpecies leaves them alone; the checks at the end
  // expect these same values.
  p.population = {1, 1, 0};
  // Grass on (2, 1); a rabbit: (2, 1) is taken, then (1, 1).
  const std::uint64_t seed =
      SeedForDraws(p.random, {{1, 2}, {0, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 1}});
  // The first pair of draws, 1 and 0, puts the grass on (2, 1). The rabbit draws the same pair,
  // finds the cell taken, and draws 0 and 0 for (1, 1).
  PlaceSpecies(p, 1, G, DrawingPlaced(p.console));
  PlaceSpecies(p, 1, K, DrawingPlaced(p.console));
  RandomGenerator sixDraws;  // and no draw more
  sixDraws.Seed(seed);
  for (const std::uint32_t bound : {2u, 1u, 2u, 1u, 2u, 1u}) sixDraws.Below(bound);
  // A second generator with the same seed makes the three picks' draws by itself. If both then
  // yield the same next number, they stand at the same point of the sequence, so a retry costs one
  // column and one row draw.
  EXPECT_EQ(p.random.Next(), sixDraws.Next());
  EXPECT_EQ(p.grid.At(1, 1), K);
  EXPECT_EQ(p.grid.At(2, 1), G);
  EXPECT_EQ(t.screen().At(1, 1), (Cell{'K', Normal(1)}));
  EXPECT_EQ(t.screen().At(2, 1), (Cell{'G', Normal(2)}));
  EXPECT_EQ(p.population.grassCount, 1) << "placing does not count";
  EXPECT_EQ(p.population.rabbitCount, 1);
}

struct PlacementCase {
  int width, height, grass, rabbits, foxes;
};

TEST(Meadow, PlaceSpeciesPlacesExactlyTheCountsAndDrawsEachCell) {
  // Four of the cases fill their field completely, such as 500 + 500 + 500 on 60 x 25, so the last
  // animals must be placed by picking until the few remaining cells are hit. 80 x 25 is left out
  // because drawing its last cell scrolls the screen, and the cells would no longer be where the
  // test looks.
  const PlacementCase cases[] = {{2, 1, 1, 1, 0},         {1, 1, 0, 0, 1},
                                 {7, 3, 0, 21, 0},        {60, 25, 376, 374, 150},
                                 {60, 25, 500, 500, 500}, {80, 24, 1000, 600, 320},
                                 {13, 7, 10, 20, 30}};
  for (const PlacementCase& c : cases) {
    TestProgram t;
    Program& p = t.program;
    SetUpField(p, c.width, c.height, {});
    p.random.Seed(99);
    PlaceSpecies(p, static_cast<std::uint16_t>(c.grass), G, DrawingPlaced(p.console));
    PlaceSpecies(p, static_cast<std::uint16_t>(c.rabbits), K, DrawingPlaced(p.console));
    PlaceSpecies(p, static_cast<std::uint16_t>(c.foxes), F, DrawingPlaced(p.console));
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(CellsOfKind(p, G), c.grass) << size;
    EXPECT_EQ(CellsOfKind(p, K), c.rabbits) << size;
    EXPECT_EQ(CellsOfKind(p, F), c.foxes) << size;
    for (int x = 1; x <= c.width; ++x) {
      for (int y = 1; y <= c.height; ++y) {
        const CellCode code = p.grid.At(x, y);
        // An empty cell must still show the blank it had before placing. For an occupied one the
        // code itself is the letter drawn, and the background follows from the code.
        const Cell expected =
            code == l ? Cell{' ', 0x07}
                      : Cell{static_cast<std::uint8_t>(code), Normal(CellBackground(code))};
        ASSERT_EQ(t.screen().At(x, y), expected) << size << " at " << x << "," << y;
      }
    }
  }
}

TEST(Meadow, PlaceSpeciesBeyondTheEmptyCellsFillsTheFieldAndEnds) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 3, 2, {{1, 1, F}});
  p.random.Seed(5);
  // Six cells less the fox leave room for five, though 100 are asked for. Picking again on
  // occupied cells would never end on a full field, so the placement has to stop there, and it
  // must not overwrite the fox.
  PlaceSpecies(p, 100, G, DrawingPlaced(p.console));
  EXPECT_EQ(CellsOfKind(p, G), 5);
  EXPECT_EQ(p.grid.At(1, 1), F);
}

TEST(Meadow, PlaceSpeciesOfNothingDrawsNothing) {
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, 10, 10, {});
  const std::uint64_t version = t.screen().Version();
  // A count of 0 must return without a placement, as a loop that places first and counts
  // afterwards would leave one cell too many.
  PlaceSpecies(p, 0, G, DrawingPlaced(p.console));
  EXPECT_EQ(t.screen().Version(), version);
  EXPECT_EQ(CellsOfKind(p, l), 100);
}

TEST(Meadow, ClearGridEmptiesTheWholeGridAndAFreshGridIsEmpty) {
  TestProgram t;
  Program& p = t.program;
  for (const CellCode c : p.grid.cells) ASSERT_EQ(c, l);
  const CellCode codes[] = {G, K, F};
  // The fill goes through the raw storage, so it also reaches column 0, which lies outside the
  // field; the loop below starts at x = 0 to see that it is emptied too.
  for (std::size_t i = 0; i < p.grid.cells.size(); ++i) p.grid.cells[i] = codes[i % 3];
  ClearGrid(p);
  for (int x = 0; x <= 80; ++x) {
    for (int y = 1; y <= 25; ++y) ASSERT_EQ(p.grid.At(x, y), l) << x << "," << y;
  }
}

// --- Many actions ---------------------------------------------------------------

struct LongRunCase {
  int width, height;
  bool screenChecked;  // a field of 80 x 25 scrolls the screen when its last cell is drawn
};
void PrintTo(const LongRunCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height;
}

class LongRun : public ::testing::TestWithParam<LongRunCase> {};

TEST_P(LongRun, CountersAlwaysEqualTheCellsAndTheScreenShowsTheField) {
  const LongRunCase& c = GetParam();
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, c.width, c.height, {});
  p.random.Seed(static_cast<std::uint64_t>(c.width * 31 + c.height));
  const int cells = c.width * c.height;
  // Integer division sets the start: 60 x 25 gives 375, 375 and 150, while 1 x 1 and 2 x 1 give 0
  // for all three and begin empty. The counters must be set here, as placing does not count, or
  // the comparisons with the cells would fail from the start.
  p.population = {static_cast<std::uint16_t>(cells / 4), static_cast<std::uint16_t>(cells / 4),
                  static_cast<std::uint16_t>(cells / 10)};
  PlaceSpecies(p, p.population.grassCount, G, DrawingPlaced(p.console));
  PlaceSpecies(p, p.population.rabbitCount, K, DrawingPlaced(p.console));
  PlaceSpecies(p, p.population.foxCount, F, DrawingPlaced(p.console));
  for (int action = 1; action <= 100000; ++action) {
    MakeAction(p);
    // Counting scans the field, so it is done every 997 actions rather than after each. 100000 is
    // no multiple of 997, hence the second condition, which checks the final state as well.
    if (action % 997 == 0 || action == 100000) {
      ASSERT_EQ(p.population.grassCount, CellsOfKind(p, G)) << "after action " << action;
      ASSERT_EQ(p.population.rabbitCount, CellsOfKind(p, K)) << "after action " << action;
      ASSERT_EQ(p.population.foxCount, CellsOfKind(p, F)) << "after action " << action;
    }
  }
  for (int x = 0; x <= 80; ++x) {
    for (int y = 1; y <= 25; ++y) {
      // Actions may write only inside the field, so column 0 and what lies right of or below the
      // field must still be empty after the run.
      if (x == 0 || x > c.width || y > c.height) {
        ASSERT_EQ(p.grid.At(x, y), l) << "outside the field at " << x << "," << y;
      }
    }
  }
  if (!c.screenChecked) return;
  for (int x = 1; x <= c.width; ++x) {
    for (int y = 1; y <= c.height; ++y) {
      const CellCode code = p.grid.At(x, y);
      const Cell shown = t.screen().At(x, y);
      if (code == l) {
        // An empty cell shows what was drawn there last: a blank if nothing ever was, or the small
        // letter of the animal that starved on it.
        ASSERT_TRUE(shown.ch == ' ' || shown.ch == 'k' || shown.ch == 'f') << x << "," << y;
        ASSERT_EQ(shown.attr, Normal(0)) << x << "," << y;
      } else {
        ASSERT_EQ(shown, (Cell{static_cast<std::uint8_t>(code), Normal(CellBackground(code))}))
            << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Meadow, LongRun,
                         ::testing::Values(LongRunCase{1, 1, true}, LongRunCase{2, 1, true},
                                           LongRunCase{7, 3, true}, LongRunCase{60, 25, true},
                                           LongRunCase{61, 25, true}, LongRunCase{80, 24, true},
                                           LongRunCase{80, 25, false}));

TEST(Meadow, StepRulesChangesTheFieldAsStepMeadowDoesAndDrawsNothing) {
  for (const auto [width, height] : {std::array{60, 25}, std::array{80, 24}, std::array{3, 2}}) {
    TestProgram drawn;
    TestProgram quiet;
    // Both programs get the same seed and the same placement, so they start with equal grids and
    // with their generators at the same point.
    for (TestProgram* t : {&drawn, &quiet}) {
      SetUpField(t->program, width, height, {});
      t->program.random.Seed(4711);
      PlaceSpecies(t->program, static_cast<std::uint16_t>(width * height / 4), G,
                   DrawingPlaced(t->program.console));
      PlaceSpecies(t->program, static_cast<std::uint16_t>(width * height / 4), K,
                   DrawingPlaced(t->program.console));
      PlaceSpecies(t->program, static_cast<std::uint16_t>(width * height / 10), F,
                   DrawingPlaced(t->program.console));
    }
    // The version is read after the placement, which does draw, so only drawing by StepRules would
    // change it.
    const std::uint64_t versionBefore = quiet.screen().Version();
    for (int action = 0; action < 20000; ++action) {
      MakeAction(drawn.program);
      StepRules(quiet.program);
    }
    // Comparing once at the end is enough: a single differing rule or an extra draw would shift
    // the later picks and drive the two grids apart. The counters are compared only with each
    // other, because they started at 0 despite the placed animals and do not match the cells here.
    EXPECT_EQ(quiet.program.grid.cells, drawn.program.grid.cells) << width << "x" << height;
    EXPECT_EQ(quiet.program.population.grassCount, drawn.program.population.grassCount);
    EXPECT_EQ(quiet.program.population.rabbitCount, drawn.program.population.rabbitCount);
    EXPECT_EQ(quiet.program.population.foxCount, drawn.program.population.foxCount);
    EXPECT_EQ(quiet.program.current.curX, drawn.program.current.curX);
    EXPECT_EQ(quiet.program.current.curY, drawn.program.current.curY);
    EXPECT_EQ(quiet.screen().Version(), versionBefore) << "nothing drawn";
  }
}

}  // namespace
}  // namespace grumbolt
