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
  const OneHot* Cells() const { return cells_.data(); }
  OneHot At(int x, int y) const { return cells_[x * kStride + y]; }
  OneHot& At(int x, int y) { return cells_[x * kStride + y]; }

  // The table's index for the cell at this place.
  static unsigned IndexAt(const OneHot* cell) {
    const unsigned mask = cell[1] | cell[-1] | cell[kStride] | cell[-kStride];
    return static_cast<unsigned>(RuleIndex(*cell, mask));
  }

 private:
  std::array<OneHot, (kGridColumns + 1) * kStride> cells_{};  // columns 0 to 81
};

// What the loop of actions reads and changes, as raw places held in its registers:
// the one-hot field and the grid beside it, kept alike.
struct TableCells {
  OneHot* oneHot;
  CellCode* grid;

  TableCells(OneHotField& field, MeadowGrid& g) : oneHot(field.Cells()), grid(g.cells.data()) {}
  const RuleEntry& EntryAt(std::uint32_t x, std::uint32_t y) const {
    return kRuleTable[OneHotField::IndexAt(oneHot + x * OneHotField::kStride + y)];
  }
  // Stored whether or not a rule applied: an unchanged cell gets its own code back.
  void Store(std::uint32_t x, std::uint32_t y, const RuleEntry& entry) const {
    oneHot[x * OneHotField::kStride + y] = entry.becomes;
    grid[kGridRows * x + (y - 1)] = entry.code;
  }
};

// The grid alone, its neighbours read as GridNeighbours reads them: for one action
// at a time, with no copy of the field to take first.
struct GridCellsOnly {
  MeadowGrid* grid;
  int width, height;

  const RuleEntry& EntryAt(std::uint32_t x, std::uint32_t y) const {
    const rules::Neighbours n =
        rules::GridNeighbours(*grid, width, height, static_cast<int>(x), static_cast<int>(y));
    const unsigned mask =
        OneHotOf(n.below) | OneHotOf(n.above) | OneHotOf(n.right) | OneHotOf(n.left);
    return kRuleTable[static_cast<std::size_t>(
        RuleIndex(OneHotOf(grid->At(static_cast<int>(x), static_cast<int>(y))), mask))];
  }
  void Store(std::uint32_t x, std::uint32_t y, const RuleEntry& entry) const {
    grid->At(static_cast<int>(x), static_cast<int>(y)) = entry.code;
  }
};

// Up to n actions on the field of width x height, each a cell picked at random
// (two draws, column first) and changed by the rule table, the change added to the
// packed counters. After each, effect(x, y, entry, counters) is called with the
// picked cell, its table entry and the counters so far; it returns false to end the
// stretch there. Returns the actions made. The one loop of actions of the program;
// in line, so that the effect is compiled into it.
template <typename Draws, typename Cells, typename Effect>
[[gnu::always_inline]] inline std::int64_t MakeActions(Draws& draws, const Cells& field,
                                                       std::uint64_t& counters, std::uint32_t width,
                                                       std::uint32_t height, std::int64_t n,
                                                       Effect&& effect) {
  // Copies that nothing else can reach stay in registers; the stores of cells' bytes
  // might otherwise be taken to change them.
  const Cells cells = field;
  std::uint64_t packed = counters;
  Draws local = draws;
  std::int64_t made = 0;
  while (made < n) {
    const std::uint32_t x = local.Below(width) + 1;
    const std::uint32_t y = local.Below(height) + 1;
    const RuleEntry& entry = cells.EntryAt(x, y);
    cells.Store(x, y, entry);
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
