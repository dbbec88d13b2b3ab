// SPDX-License-Identifier: MIT
// The field for the fast loops: a byte a cell, column by column, 32 bytes to a
// column with empty rows above and below the field, so that a cell and the cells
// above and below it are one 32-bit load, and its left and right neighbours lie 32
// bytes away. A cell holds its kind as a number (empty 0, grass 1, rabbit 11, fox
// 15) chosen so that the sum of four neighbours, at most 60, tells which kinds
// stand beside it, which is all the rules ask, and the sums of a word's bytes cannot
// carry into one another. From that word and those two bytes comes the index of the
// rules' table, without a test of the field's bounds.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "meadow/meadow_grid.h"
#include "meadow/rule_table.h"

namespace grumbolt {

// A cell of the bordered field.
using FastCell = std::uint8_t;
inline constexpr FastCell kFastEmpty = 0;
inline constexpr FastCell kFastGrass = 1;
inline constexpr FastCell kFastRabbit = 11;
inline constexpr FastCell kFastFox = 15;
// The bits of a cell's kind; the two above them are marks some runs keep beside it
// (kept_field.h), which the count and the grid take off.
inline constexpr FastCell kFastKindBits = 0x3F;

inline constexpr KindValues kFastKinds{kFastEmpty, kFastGrass, kFastRabbit, kFastFox};
// The most four neighbours' kinds add up to: four foxes.
inline constexpr unsigned kMostNeighbourSum = 4 * kFastFox;
static_assert(kFastFox > kFastRabbit && kFastRabbit > kFastGrass && kMostNeighbourSum < 64);

// The kinds beside a cell (kOneHot bits of grass, rabbit and fox) for each sum of its
// four neighbours' kinds; 0 for a sum that no neighbours make.
struct NeighbourKinds {
  std::array<std::uint8_t, kMostNeighbourSum + 1> ofSum{};
};

constexpr NeighbourKinds BuildNeighbourKinds() {
  NeighbourKinds kinds;
  for (unsigned grass = 0; grass <= 4; ++grass) {
    for (unsigned rabbits = 0; grass + rabbits <= 4; ++rabbits) {
      for (unsigned foxes = 0; grass + rabbits + foxes <= 4; ++foxes) {
        kinds.ofSum[grass * kFastGrass + rabbits * kFastRabbit + foxes * kFastFox] =
            static_cast<std::uint8_t>((grass > 0 ? kOneHotGrass : 0) |
                                      (rabbits > 0 ? kOneHotRabbit : 0) |
                                      (foxes > 0 ? kOneHotFox : 0));
      }
    }
  }
  return kinds;
}

inline constexpr NeighbourKinds kNeighbourKinds = BuildNeighbourKinds();

// Whether every four neighbours of the same sum hold the same kinds, so that the sum
// tells them.
constexpr bool SumsTellTheKinds() {
  for (unsigned grass = 0; grass <= 4; ++grass) {
    for (unsigned rabbits = 0; grass + rabbits <= 4; ++rabbits) {
      for (unsigned foxes = 0; grass + rabbits + foxes <= 4; ++foxes) {
        const unsigned mask = (grass > 0 ? kOneHotGrass : 0) | (rabbits > 0 ? kOneHotRabbit : 0) |
                              (foxes > 0 ? kOneHotFox : 0);
        if (kNeighbourKinds.ofSum[grass * kFastGrass + rabbits * kFastRabbit + foxes * kFastFox] !=
            mask) {
          return false;
        }
      }
    }
  }
  return true;
}
static_assert(SumsTellTheKinds());

constexpr FastCell FastCellOf(CellCode code) {
  return kFastKinds.Of(code);
}
constexpr CellCode CodeOfFastCell(FastCell tally) {
  return kFastKinds.CodeOf(tally);
}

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
#if defined(__x86_64__) || defined(__i386__)
  // The same by byte shuffles: only on a CPU with AVX2.
  [[gnu::target("avx2")]] void PutIntoByShuffles(MeadowGrid& grid, int width, int height) const;
#endif
  // Vectors of 16 rows, which every CPU of this kind has, and of a column's 32.
  using SixteenRows = std::uint8_t __attribute__((vector_size(16)));
  using ColumnRows = std::uint8_t __attribute__((vector_size(kStride)));

  // The cells of each kind (all cells outside the field are empty), a vector of
  // Rows at a time: ColumnRows for code compiled for AVX2. In line, so that it is
  // compiled for the vectors of the loop that calls it.
  template <typename Rows = SixteenRows>
  [[gnu::always_inline]] Population Count() const {
    // Each kind's cells added into a byte of its sum, which 164 vectors of rows
    // cannot overflow.
    Rows sums[3] = {};
    for (std::size_t at = 0; at < cells_.size(); at += sizeof(Rows)) {
      Rows rows;
      std::memcpy(&rows, cells_.data() + at, sizeof rows);
      rows &= kFastKindBits;
      sums[0] -= rows == kFastGrass;
      sums[1] -= rows == kFastRabbit;
      sums[2] -= rows == kFastFox;
    }
    int totals[3] = {0, 0, 0};
    for (int kind = 0; kind < 3; ++kind) {
      for (std::size_t row = 0; row < sizeof(Rows); ++row) totals[kind] += sums[kind][row];
    }
    return {static_cast<std::uint16_t>(totals[0]), static_cast<std::uint16_t>(totals[1]),
            static_cast<std::uint16_t>(totals[2])};
  }

  FastCell* Cells() {
    return cells_.data();
  }
  // Column x, to be indexed by the row.
  const FastCell* Column(std::uint32_t x) const {
    return cells_.data() + Offset(x, 0);
  }
  FastCell At(int x, int y) const {
    return cells_[Offset(x, y)];
  }

 private:
  std::array<FastCell, kColumns * kStride> cells_{};
};

// The index for the cell at this place: the cell plus 256 times its four
// neighbours' sum. The word from the row above holds above, cell, below and the
// row after; the sides added to its low byte and the word shifted up by two
// bytes, then added to it, put the four neighbours' sum in its third byte, taken
// modulo 64 with what carries above it. Cells with marks in their two top bits
// (kept_field.h) keep them in the index's low byte, while the neighbours' marks,
// whose sums are multiples of 64, drop out of the sum (the kinds' is at most 60).
[[gnu::always_inline]] inline std::uint32_t NeighbourhoodIndex(const FastCell* cell) {
  std::uint32_t word;
  std::memcpy(&word, cell - 1, sizeof word);
  const std::uint32_t sides = cell[-BorderedField::kStride] + cell[BorderedField::kStride];
  return ((word + ((word + sides) << 16)) >> 8) & 0x3FFF;
}

inline constexpr std::uint32_t kNeighbourhoodIndices = kFastFox + 256 * kMostNeighbourSum + 1;

// A change of the counters by a cell's change, indexed by the cell before times 32
// plus the cell after.
constexpr std::uint32_t ChangeIndex(FastCell before, FastCell after) {
  return std::uint32_t{before} << 5 | after;
}
inline constexpr std::uint32_t kChangeIndices = ChangeIndex(kFastFox, kFastFox) + 1;

// What the rule table says for each index: the cell afterwards; and for each change
// of a cell the change of the packed counters. Built from the rule table, which the
// rules build.
struct NeighbourhoodTables {
  std::array<FastCell, kNeighbourhoodIndices> becomes{};
  std::array<std::uint64_t, kChangeIndices> countDelta{};
};

constexpr NeighbourhoodTables BuildNeighbourhoodTables() {
  NeighbourhoodTables tables;
  constexpr OneHot kKinds[] = {kOneHotEmpty, kOneHotGrass, kOneHotRabbit, kOneHotFox};
  for (const OneHot cell : kKinds) {
    const FastCell tally = FastCellOf(CodeOfOneHot(cell));
    // Every number of grass, rabbit and fox neighbours, four at most in all.
    for (unsigned grass = 0; grass <= 4; ++grass) {
      for (unsigned rabbits = 0; grass + rabbits <= 4; ++rabbits) {
        for (unsigned foxes = 0; grass + rabbits + foxes <= 4; ++foxes) {
          const unsigned sum = grass * kFastGrass + rabbits * kFastRabbit + foxes * kFastFox;
          const RuleEntry& entry =
              kRuleTable[static_cast<std::size_t>(RuleIndex(cell, kNeighbourKinds.ofSum[sum]))];
          const FastCell after = FastCellOf(CodeOfOneHot(entry.becomes));
          tables.becomes[tally + 256 * sum] = after;
          tables.countDelta[ChangeIndex(tally, after)] = entry.countDelta;
        }
      }
    }
  }
  return tables;
}

inline constexpr NeighbourhoodTables kNeighbourhoodTables = BuildNeighbourhoodTables();

}  // namespace grumbolt
