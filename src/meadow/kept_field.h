// SPDX-License-Identifier: MIT
// The bordered field's cells as a run on the screen keeps them: beside the kind,
// how an empty cell became empty (a rabbit's or a fox's starving), and whether the
// screen shows the cell otherwise than its byte tells (a cell under something else
// drawn there since: both marks, over its kind). The marks lie in the two top bits,
// which the neighbourhood's index takes off the neighbours and keeps on the cell,
// so that an unchanged cell keeps them and a changed one loses them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "meadow/bordered_field.h"
#include "meadow/rule_table.h"

namespace grumbolt {

inline constexpr FastCell kFastEmptiedByRabbit = 0x40;
inline constexpr FastCell kFastEmptiedByFox = 0x80;
inline constexpr FastCell kFastUnshown = 0xC0;

constexpr bool IsUnshown(FastCell cell) {
  return (cell & kFastUnshown) == kFastUnshown;
}

inline constexpr std::uint32_t kKeptNeighbourhoodIndices = 255 + 256 * kMostNeighbourSum + 1;

// The kept cell of a one-hot cell that keeps how it became empty.
constexpr FastCell KeptCellOf(OneHot cell) {
  return cell == kEmptiedByRabbit ? kFastEmptiedByRabbit
         : cell == kEmptiedByFox  ? kFastEmptiedByFox
                                  : FastCellOf(CodeOfOneHot(cell & kKindBits));
}

// The one-hot cell (keeping how it became empty) of a kept cell; an unshown cell
// by its kind alone.
constexpr OneHot OneHotOfKept(FastCell cell) {
  return cell == kFastEmptiedByRabbit ? kEmptiedByRabbit
         : cell == kFastEmptiedByFox  ? kEmptiedByFox
                                      : OneHotOf(CodeOfFastCell(cell & kFastKindBits));
}

// The entry of the rule table that keeps how cells became empty, for a kept index.
constexpr const RuleEntry& KeptEntryOf(std::uint32_t index) {
  const unsigned mask = kNeighbourKinds.ofSum[index >> 8];
  return kKeptRuleTable[static_cast<std::size_t>(
      RuleIndex(OneHotOfKept(static_cast<FastCell>(index & 0xFF)), mask))];
}

// The counters as the kept loops add them, and the changes made counted with them
// by the same addition: the counters 18 bits apart (see CounterWord), and the
// changes in the top ten bits, which wrap. A compare of the word with a number of
// changes times 2^54 then tells when the changes reach it.
struct KeptCounters : CounterWord<18> {
  static constexpr int kChangesShift = 3 * kShift;
  static constexpr std::uint64_t kCountersBits = (std::uint64_t{1} << kChangesShift) - 1;
  static constexpr std::uint64_t kChange = std::uint64_t{1} << kChangesShift;
  // The most changes the top bits count without wrapping.
  static constexpr std::int64_t kMostChanges = (std::int64_t{1} << (64 - kChangesShift)) - 1;

  // The changes counted in the word's top bits (modulo 2^10).
  static constexpr std::uint64_t Changes(std::uint64_t word) { return word >> kChangesShift; }
  // The change a rule table's entry makes to PackedCounters, the change itself
  // counted.
  static constexpr std::uint64_t DeltaOf(const RuleEntry& entry) {
    constexpr Population kMiddle{1000, 1000, 1000};
    const Population after =
        PackedCounters::Unpack(PackedCounters::Pack(kMiddle) + entry.countDelta);
    return Delta(after.grassCount - kMiddle.grassCount, after.rabbitCount - kMiddle.rabbitCount,
                 after.foxCount - kMiddle.foxCount) +
           (entry.changed != 0 ? kChange : 0);
  }
};

// The cell afterwards for each kept index (an unchanged cell keeps its marks), 1
// where it changes, and the change of the kept counters (KeptCounters, the change
// itself counted), by the index itself: one load an action each.
struct KeptNeighbourhoodTable {
  std::array<FastCell, kKeptNeighbourhoodIndices> becomes{};
  std::array<std::uint8_t, kKeptNeighbourhoodIndices> changed{};
  std::array<std::uint64_t, kKeptNeighbourhoodIndices> countDelta{};
};

constexpr KeptNeighbourhoodTable BuildKeptNeighbourhoodTable() {
  KeptNeighbourhoodTable table;
  constexpr FastCell kCells[] = {kFastEmpty,
                                 kFastGrass,
                                 kFastRabbit,
                                 kFastFox,
                                 kFastEmptiedByRabbit,
                                 kFastEmptiedByFox,
                                 kFastUnshown,
                                 kFastUnshown | kFastGrass,
                                 kFastUnshown | kFastRabbit,
                                 kFastUnshown | kFastFox};
  for (const FastCell cell : kCells) {
    for (unsigned grass = 0; grass <= 4; ++grass) {
      for (unsigned rabbits = 0; grass + rabbits <= 4; ++rabbits) {
        for (unsigned foxes = 0; grass + rabbits + foxes <= 4; ++foxes) {
          const std::uint32_t index =
              cell + 256 * (grass * kFastGrass + rabbits * kFastRabbit + foxes * kFastFox);
          const RuleEntry& entry = KeptEntryOf(index);
          table.becomes[index] = entry.changed != 0 ? KeptCellOf(entry.becomes) : cell;
          table.changed[index] = entry.changed;
          table.countDelta[index] = KeptCounters::DeltaOf(entry);
        }
      }
    }
  }
  return table;
}

inline constexpr KeptNeighbourhoodTable kKeptNeighbourhoodTable = BuildKeptNeighbourhoodTable();

// One action on the kept cell at this place; the change added to the kept counters
// (KeptCounters) when kCount. Returns the kept index.
template <bool kCount>
[[gnu::always_inline]] inline std::uint32_t KeptFastAction(FastCell* cells, std::uint32_t offset,
                                                           std::uint64_t& packed) {
  FastCell* const cell = cells + offset;
  const std::uint32_t index = NeighbourhoodIndex(cell);
  const FastCell after = kKeptNeighbourhoodTable.becomes[index];
  *cell = after;
  if constexpr (kCount) packed += kKeptNeighbourhoodTable.countDelta[index];
  return index;
}

}  // namespace grumbolt
