// SPDX-License-Identifier: MIT
// The four rules of one action, in line for every loop that makes actions one after
// another, whatever the cells' neighbours are read from.
#pragma once

#include <cstdint>

#include "meadow/meadow_grid.h"

namespace grumbolt {

// The rules' changes, in the order the rule table and the field's portrayal of the
// changes name them.
enum class Rule : std::uint8_t {
  kGrassGrows,
  kGrassEaten,
  kRabbitEaten,
  kRabbitStarves,
  kFoxStarves
};
inline constexpr int kRuleCount = 5;

namespace rules {

// A change of a cell with what it does to the counters: the kind the cell held
// loses one, the kind it becomes gains one.
struct Action {
  Rule rule;
  CellCode becomes;
  std::int8_t grass, rabbits, foxes;
};

inline constexpr Action kGrassGrows{Rule::kGrassGrows, kGrass, +1, 0, 0};
inline constexpr Action kGrassEaten{Rule::kGrassEaten, kRabbit, -1, +1, 0};
inline constexpr Action kRabbitEaten{Rule::kRabbitEaten, kFox, 0, -1, +1};
inline constexpr Action kRabbitStarves{Rule::kRabbitStarves, kEmpty, 0, -1, 0};
inline constexpr Action kFoxStarves{Rule::kFoxStarves, kEmpty, 0, 0, -1};

// The four neighbours of a cell. A neighbour outside the field is read as empty, or
// as the cell itself, which comes to the same: a rule only ever looks for a kind
// other than the cell's own.
struct Neighbours {
  CellCode below, above, right, left;

  constexpr bool Hold(CellCode code) const {
    return below == code || above == code || right == code || left == code;
  }
};

// From the grid, whose cells outside the field need not be empty, and which has no
// column 81 and no rows 0 or 26: at the field's edge the cell itself is read in
// place of the neighbour beyond, by an offset of 0 rather than a branch. Only
// column 0, which stays empty, is read as it is.
[[gnu::always_inline]] inline Neighbours GridNeighbours(const MeadowGrid& g, int width, int height,
                                                        int x, int y) {
  const CellCode* const cell = &g.cells[static_cast<std::size_t>(kGridRows * x + (y - 1))];
  const int below = y < height;
  const int above = -static_cast<int>(y > 1);
  const int right = kGridRows * static_cast<int>(x < width);
  return {cell[below], cell[above], cell[right], cell[-kGridRows]};
}

// The rules for a cell of this code: apply(action) is called with the change they
// make, if any; neighbours() gives the cell's neighbours, read only when a rule
// needs them. In line, and apply called at each rule's own site, so that the
// action's figures are constants there.
template <typename ReadNeighbours, typename Apply>
[[gnu::always_inline]] constexpr void ApplyRule(CellCode cell, ReadNeighbours neighbours,
                                                Apply apply) {
  switch (cell) {
    case kEmpty:
      apply(kGrassGrows);
      return;
    case kGrass:
      if (neighbours().Hold(kRabbit)) apply(kGrassEaten);
      return;
    case kRabbit: {
      // A fox beside it decides before any grass does.
      const Neighbours n = neighbours();
      if (n.Hold(kFox)) {
        apply(kRabbitEaten);
      } else if (!n.Hold(kGrass)) {
        apply(kRabbitStarves);
      }
      return;
    }
    case kFox:
      if (!neighbours().Hold(kRabbit)) apply(kFoxStarves);
      return;
    default:
      return;
  }
}

// The same as a choice: the change the rules make, or none.
template <typename ReadNeighbours>
[[gnu::always_inline]] constexpr const Action* RuleFor(CellCode cell, ReadNeighbours neighbours) {
  const Action* chosen = nullptr;
  ApplyRule(cell, neighbours, [&chosen](const Action& action) { chosen = &action; });
  return chosen;
}

// The 16-bit counters wrap as their width does.
[[gnu::always_inline]] inline void Count(Population& pop, const Action& action) {
  pop.grassCount = static_cast<std::uint16_t>(pop.grassCount + action.grass);
  pop.rabbitCount = static_cast<std::uint16_t>(pop.rabbitCount + action.rabbits);
  pop.foxCount = static_cast<std::uint16_t>(pop.foxCount + action.foxes);
}

}  // namespace rules

}  // namespace grumbolt
