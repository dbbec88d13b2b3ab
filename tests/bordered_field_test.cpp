// SPDX-License-Identifier: MIT
// The fast loops' field: its index and table against the rules, for every cell and
// neighbourhood, at the field's edges too.
#include "meadow/bordered_field.h"

#include <gtest/gtest.h>

#include "meadow/meadow_rules.h"

namespace grumbolt {
namespace {

// The bordered field's index and table give what the rules give, for every cell
// and every kind on each of its four sides: in the middle of a field, at its
// corners (the border standing in for the missing sides) and on a field of one
// cell, one row, one column, and at the far corner of the largest field.
TEST(BorderedField, ItsTableGivesWhatTheRulesGiveForEveryNeighbourhood) {
  struct Place {
    int width, height, x, y;
  };
  const Place places[] = {{3, 3, 2, 2}, {3, 3, 1, 1}, {3, 3, 3, 3},     {1, 1, 1, 1},
                          {3, 1, 2, 1}, {1, 3, 1, 2}, {80, 25, 80, 25}, {80, 25, 1, 25}};
  constexpr CellCode kCodes[] = {kEmpty, kGrass, kRabbit, kFox};
  for (const Place& place : places) {
    for (int combination = 0; combination < 4 * 4 * 4 * 4 * 4; ++combination) {
      MeadowGrid grid;
      const CellCode cell = kCodes[combination % 4];
      const int sides[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
      grid.At(place.x, place.y) = cell;
      for (int side = 0; side < 4; ++side) {
        const int x = place.x + sides[side][0];
        const int y = place.y + sides[side][1];
        const CellCode code = kCodes[combination >> (2 * side + 2) & 3];
        if (x >= 1 && x <= place.width && y >= 1 && y <= place.height) grid.At(x, y) = code;
      }
      BorderedField field;
      field.Take(grid, place.width, place.height);
      const std::uint32_t index =
          NeighbourhoodIndex(field.Cells() + BorderedField::Offset(place.x, place.y));
      const rules::Action* action = rules::RuleFor(cell, [&] {
        return rules::GridNeighbours(grid, place.width, place.height, place.x, place.y);
      });
      const CellCode expected = action != nullptr ? action->becomes : cell;
      EXPECT_EQ(CodeOfFastCell(kNeighbourhoodTables.becomes[index]), expected)
          << place.width << " x " << place.height << " at " << place.x << "," << place.y
          << ", combination " << combination;
      // Its counters' change too, from the cell before and after.
      const std::uint64_t delta =
          kNeighbourhoodTables
              .countDelta[ChangeIndex(index & 255, kNeighbourhoodTables.becomes[index])];
      const std::uint64_t expectedDelta =
          action != nullptr ? PackedCounters::Delta(action->grass, action->rabbits, action->foxes)
                            : 0;
      EXPECT_EQ(delta, expectedDelta);
    }
  }
}

}  // namespace
}  // namespace grumbolt
