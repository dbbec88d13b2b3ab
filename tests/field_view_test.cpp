// SPDX-License-Identifier: MIT
// The field on the text screen: one cell drawn in the colour in force, the whole
// field redrawn on a cleared screen.
#include "field/field_view.h"

#include <gtest/gtest.h>

#include <array>

#include "field/portrayal.h"
#include "support/meadow_setup.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::Highlighted;
using testing::Normal;
using testing::SetUpField;
using testing::TestProgram;
using namespace testing::cell_letters;

// Checks drawing of the field by reading cells back from the screen. One test draws a single cell
// and looks at its character and attribute. The parameterised one fills a grid through
// PlaceSpecies, spoils screen, window and colours, calls RedrawField and compares all 2000
// positions with the grid, which serves as the reference.
TEST(FieldView, DrawCellKeepsTheForeground) {
  TestProgram t;
  Program& p = t.program;
  t.console.TextColor(143);
  p.current = {12, 7};
  DrawCell(p.console, p.current, 'F', 4);
  EXPECT_EQ(t.screen().At(12, 7), (Cell{'F', Highlighted(4)}));
}

class Redraw : public ::testing::TestWithParam<std::array<int, 2>> {};

TEST_P(Redraw, DrawsEveryCellOnAClearedScreenAndKeepsTheCurrentCell) {
  const auto [width, height] = GetParam();
  TestProgram t;
  Program& p = t.program;
  SetUpField(p, width, height, {});
  p.random.Seed(3);
  const int cells = width * height;
  // The counts scale with the field: 33 by 9 gives 297 cells and so 74, 59 and 49 placed, while 1
  // by 1 gives none. Their sum stays below the number of cells.
  PlaceSpecies(p, static_cast<std::uint16_t>(cells / 4), G, DrawingPlaced(p.console));
  PlaceSpecies(p, static_cast<std::uint16_t>(cells / 5), K, DrawingPlaced(p.console));
  PlaceSpecies(p, static_cast<std::uint16_t>(cells / 6), F, DrawingPlaced(p.console));
  // Something on the status panel's area and a starved glyph on the field; then a
  // menu's window in magenta is left active.
  t.console.TextBackground(0);
  t.console.GotoXY(63, 3);
  t.console.WriteText("    7. Aktion ");
  t.console.GotoXY(62, 24);
  t.console.WriteText("   ..auf  3/ 4!   ");
  for (int x = 1; x <= width; ++x) {
    if (p.grid.At(x, 1) == l) {
      t.console.GotoXY(x, 1);
      t.console.WriteChar('k');
      break;
    }
  }
  // A window of 18 by 8 limits clearing and shifts coordinates, so a redraw that left it active
  // would miss most of the screen.
  t.console.Window(19, 9, 36, 16);
  t.console.TextBackground(5);
  // The end of row 1 is not the field's last cell when the height is above 1, so a redraw that
  // moved this position and did not restore it would show.
  p.current = {static_cast<std::uint8_t>(width), 1};

  RedrawField(p, p.console);

  EXPECT_EQ(p.current.curX, width);
  EXPECT_EQ(p.current.curY, 1);
  const Screen& s = t.screen();
  EXPECT_EQ(s.WindowLeft(), 1);
  EXPECT_EQ(s.WindowTop(), 1);
  EXPECT_EQ(s.WindowRight(), 80);
  EXPECT_EQ(s.WindowBottom(), 25);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      Cell expected{' ', 0x07};
      if (column <= width && row <= height) {
        const CellCode code = p.grid.At(column, row);
        if (code != l) expected = {static_cast<std::uint8_t>(code), Normal(CellBackground(code))};
      }
      ASSERT_EQ(s.At(column, row), expected) << column << "," << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FieldView, Redraw,
                         ::testing::Values(std::array<int, 2>{60, 25}, std::array<int, 2>{80, 24},
                                           std::array<int, 2>{1, 1}, std::array<int, 2>{33, 9}));

}  // namespace
}  // namespace grumbolt
