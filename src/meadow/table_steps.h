// SPDX-License-Identifier: MIT
// Actions one after another by the rule table: a bordered one-hot copy of the
// field, the generator and the counters held in registers, and the effects of each
// action (drawing, the panel) left to a callable of the caller's.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/meadow_grid.h"
#include "meadow/random.h"
#include "meadow/rule_table.h"

namespace grumbolt {

// The field in one-hot codes with a border of empty cells around it, column by
// column as the grid is: a cell's neighbours are or-ed without a test of the
// field's bounds. Taken from the grid and then kept in step with it by the actions.
class OneHotField {
 public:
  static constexpr int kStride = kGridRows + 2;  // rows 0 to 26 of each column

  // The field of width x height as the grid holds it; everything else empty.
  void Take(const MeadowGrid& grid, int width, int height) {
    cells_.fill(kOneHotEmpty);
    for (int x = 1; x <= width; ++x) {
      for (int y = 1; y <= height; ++y) cells_[x * kStride + y] = OneHotOf(grid.At(x, y));
    }
  }
  OneHot* Cells() { return cells_.data(); }
  OneHot At(int x, int y) const { return cells_[x * kStride + y]; }

  // The table's index for the cell at this place.
  static unsigned IndexAt(const OneHot* cell) {
    const unsigned mask = cell[1] | cell[-1] | cell[kStride] | cell[-kStride];
    return static_cast<unsigned>(RuleIndex(*cell, mask));
  }

 private:
  std::array<OneHot, (kGridColumns + 1) * kStride> cells_{};  // columns 0 to 81
};

// Up to n actions on the field of width x height, each exactly as StepMeadow picks
// and changes a cell (the same draws, column first), the grid and the one-hot field
// changed alike and the change added to the packed counters. After each,
// effect(x, y, entry, counters) is called with the picked cell, its table entry
// and the counters so far; it returns false to end the stretch there. Returns the
// actions made. In line, so that the effect is compiled into the loop.
template <typename Draws, typename Effect>
[[gnu::always_inline]] inline std::int64_t MakeActions(Draws& draws, OneHotField& field,
                                                       MeadowGrid& grid, std::uint64_t& counters,
                                                       std::uint32_t width, std::uint32_t height,
                                                       std::int64_t n, Effect&& effect) {
  OneHot* const cells = field.Cells();
  CellCode* const gridCells = grid.cells.data();
  std::uint64_t packed = counters;
  // A copy of the generator that nothing else can reach stays in registers; the
  // stores of cells' bytes might otherwise be taken to change it.
  Draws local = draws;
  std::int64_t made = 0;
  while (made < n) {
    const std::uint32_t x = local.Below(width) + 1;
    const std::uint32_t y = local.Below(height) + 1;
    OneHot* const cell = cells + x * OneHotField::kStride + y;
    const RuleEntry& entry = kRuleTable[OneHotField::IndexAt(cell)];
    // Stored whether or not a rule applied: an unchanged cell gets its own code back.
    *cell = entry.becomes;
    gridCells[kGridRows * x + (y - 1)] = entry.code;
    packed += entry.countDelta;
    ++made;
    if (!effect(x, y, entry, packed)) break;
  }
  counters = packed;
  draws = local;
  return made;
}

// Calls f(draws) with the generator's core copied into a local, which the loop
// keeps in registers, and copies it back.
template <typename F>
[[gnu::always_inline]] inline auto WithDraws(RandomGenerator& random, F&& f) {
  RandomCore core = random.Core();
  const auto result = f(core);
  random.Core() = core;
  return result;
}

}  // namespace grumbolt
