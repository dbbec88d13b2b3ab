// The four rules of one action, in line for every loop that makes actions one after
// another, whatever the cells' neighbours are read from.
#pragma once

#include <cstdint>
#include <string_view>

#include "meadow/meadow_grid.h"

namespace grumbolt {

// What an action makes of a cell: what it becomes, the event's message with its
// status background, and the glyph drawn on that background.
struct CellChange {
  CellCode becomes;
  std::string_view message;
  std::uint8_t background;
  std::uint8_t glyph;
};

namespace rules {

// A change with what it does to the counters: the kind the cell held loses one,
// the kind it becomes gains one.
struct Action {
  CellChange change;
  std::int8_t grass, rabbits, foxes;
};

inline constexpr Action kGrassGrows{{kGrass, "Gras gewachsen... ", 2, 'G'}, +1, 0, 0};
inline constexpr Action kGrassEaten{{kRabbit, "Gras gefressen... ", 1, 'K'}, -1, +1, 0};
inline constexpr Action kRabbitEaten{{kFox, "Kaninchen tot...  ", 4, 'F'}, 0, -1, +1};
inline constexpr Action kRabbitStarves{{kEmpty, "Kaninchen tot...  ", 0, 'k'}, 0, -1, 0};
inline constexpr Action kFoxStarves{{kEmpty, "Fuchs verhungert..", 0, 'f'}, 0, 0, -1};

// The four neighbours of a cell, a neighbour outside the field read as empty.
struct Neighbours {
  CellCode below, above, right, left;

  bool Hold(CellCode code) const {
    return below == code || above == code || right == code || left == code;
  }
};

// From the grid, whose cells outside the field need not be empty: the bounds are
// tested, as the grid has no column 81 and no rows 0 or 26.
inline Neighbours GridNeighbours(const MeadowGrid& g, int width, int height, int x, int y) {
  return {y < height ? g.At(x, y + 1) : kEmpty, y > 1 ? g.At(x, y - 1) : kEmpty,
          x < width ? g.At(x + 1, y) : kEmpty, x > 1 ? g.At(x - 1, y) : kEmpty};
}

// The rules for a cell of this code; neighbours() gives its neighbours, read only
// when a rule needs them. None: no change.
template <typename ReadNeighbours>
[[gnu::always_inline]] inline const Action* RuleFor(CellCode cell, ReadNeighbours neighbours) {
  switch (cell) {
    case kEmpty:
      return &kGrassGrows;
    case kGrass:
      return neighbours().Hold(kRabbit) ? &kGrassEaten : nullptr;
    case kRabbit: {
      // A fox beside it decides before any grass does.
      const Neighbours n = neighbours();
      if (n.Hold(kFox)) return &kRabbitEaten;
      return n.Hold(kGrass) ? nullptr : &kRabbitStarves;
    }
    case kFox:
      return neighbours().Hold(kRabbit) ? nullptr : &kFoxStarves;
    default:
      return nullptr;
  }
}

// The 16-bit counters wrap as their width does.
[[gnu::always_inline]] inline void Count(Population& pop, const Action& action) {
  pop.grassCount = static_cast<std::uint16_t>(pop.grassCount + action.grass);
  pop.rabbitCount = static_cast<std::uint16_t>(pop.rabbitCount + action.rabbits);
  pop.foxCount = static_cast<std::uint16_t>(pop.foxCount + action.foxes);
}

}  // namespace rules

// A copy of the field with a border of empty cells around it, column by column as
// the grid is: a cell's neighbours are read from it without a test of the field's
// bounds. It is taken from the grid and then kept in step by whoever changes both.
class BorderedField {
 public:
  static constexpr int kStride = kGridRows + 2;  // rows 0 to 26 of each column

  // The field of width x height as the grid holds it; everything else empty.
  void Take(const MeadowGrid& grid, int width, int height) {
    cells_.fill(kEmpty);
    for (int x = 1; x <= width; ++x) {
      for (int y = 1; y <= height; ++y) cells_[x * kStride + y] = grid.At(x, y);
    }
  }
  CellCode* At(int x, int y) { return &cells_[x * kStride + y]; }

  static rules::Neighbours NeighboursOf(const CellCode* cell) {
    return {cell[1], cell[-1], cell[kStride], cell[-kStride]};
  }

 private:
  std::array<CellCode, (kGridColumns + 1) * kStride> cells_{};  // columns 0 to 81
};

}  // namespace grumbolt
