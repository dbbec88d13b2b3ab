// SPDX-License-Identifier: MIT
// The field for the fast loops: one-hot codes column by column, 32 bytes to a
// column with empty rows above and below the field, so that a cell and the cells
// above and below it are one 32-bit load, and its left and right neighbours lie 32
// bytes away. From that word and those two bytes comes the index of the rules'
// table, without a test of the field's bounds.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "meadow/meadow_grid.h"
#include "meadow/rule_table.h"

namespace grumbolt {

class BorderedField {
 public:
  static constexpr int kStride = 32;
  // Columns 0 to 81: 0 and the one after the field's last stay empty.
  static constexpr int kColumns = kGridColumns + 1;

  // A cell's place in Cells(): row y of column x, each from 1.
  static constexpr std::uint32_t Offset(std::uint32_t x, std::uint32_t y) {
    return x * kStride + y;
  }

  // The field of width x height as the grid holds it; everything else empty.
  void Take(const MeadowGrid& grid, int width, int height);
  // Back into the grid: the cells of the field of width x height.
  void PutInto(MeadowGrid& grid, int width, int height) const;
  // The cells of each kind (all cells outside the field are empty). In line, so
  // that a loop compiled for wider vectors counts with them too.
  [[gnu::always_inline]] Population Count() const {
    // A column at a time, each kind's bit of each row added into a byte of its
    // sum, which 82 columns cannot overflow.
    using Column = std::uint8_t __attribute__((vector_size(kStride)));
    Column sums[3] = {};
    for (int x = 0; x < kColumns; ++x) {
      Column column;
      std::memcpy(&column, cells_.data() + x * kStride, sizeof column);
      sums[0] += column & 1;
      sums[1] += (column >> 1) & 1;
      sums[2] += column >> 2;
    }
    int totals[3] = {0, 0, 0};
    for (int kind = 0; kind < 3; ++kind) {
      for (int row = 0; row < kStride; ++row) totals[kind] += sums[kind][row];
    }
    return {static_cast<std::uint16_t>(totals[0]), static_cast<std::uint16_t>(totals[1]),
            static_cast<std::uint16_t>(totals[2])};
  }

  std::uint8_t* Cells() { return cells_.data(); }
  OneHot At(int x, int y) const { return cells_[Offset(x, y)]; }

 private:
  std::array<std::uint8_t, kColumns * kStride> cells_{};
};

// The index for the cell at this place: the cell in the middle byte of the word
// that begins two rows above it, the four neighbours or-ed into the low byte.
// Cell codes use bits 0 to 2 alone, so the index is the cell's code times 256 plus
// the neighbours' mask.
[[gnu::always_inline]] inline std::uint32_t NeighbourhoodIndex(const std::uint8_t* cell) {
  std::uint32_t word;
  std::memcpy(&word, cell - 2, sizeof word);  // the rows above-above, above, the cell, below
  const std::uint32_t sides = cell[-BorderedField::kStride] | cell[BorderedField::kStride];
  return ((word >> 8) | (word >> 24) | sides) & 0x707;
}

inline constexpr std::uint32_t kNeighbourhoodIndices = (std::uint32_t{kOneHotFox} << 8 | 7) + 1;

// What the rule table says for each index: the cell afterwards, and the change of
// the packed counters. Built from the rule table, which the rules build.
struct NeighbourhoodTables {
  std::array<std::uint8_t, kNeighbourhoodIndices> becomes{};
  std::array<std::uint64_t, kNeighbourhoodIndices> countDelta{};
};

constexpr NeighbourhoodTables BuildNeighbourhoodTables() {
  NeighbourhoodTables tables;
  for (const OneHot cell : {kOneHotEmpty, kOneHotGrass, kOneHotRabbit, kOneHotFox}) {
    for (unsigned mask = 0; mask < (1u << kMaskBits); ++mask) {
      const RuleEntry& entry = kRuleTable[static_cast<std::size_t>(RuleIndex(cell, mask))];
      const std::uint32_t index = std::uint32_t{cell} << 8 | mask;
      tables.becomes[index] = entry.becomes;
      tables.countDelta[index] = entry.countDelta;
    }
  }
  return tables;
}

inline constexpr NeighbourhoodTables kNeighbourhoodTables = BuildNeighbourhoodTables();

}  // namespace grumbolt
