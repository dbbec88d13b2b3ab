// SPDX-License-Identifier: MIT
// The four rules as one table, built at compile time from the rules of
// meadow_rules.h: one-hot cell codes, the neighbours or-ed into a mask, and for each
// (cell, mask) the new cell, the rule that made it and the change of the counters.
// How a change shows is the field's (field/portrayal.h), by the same rule.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/meadow_grid.h"
#include "meadow/meadow_rules.h"

namespace grumbolt {

// A cell as one bit of its kind, empty as none: the four neighbours or-ed together
// tell in three bits which kinds stand beside a cell.
using OneHot = std::uint8_t;
inline constexpr OneHot kOneHotEmpty = 0;
inline constexpr OneHot kOneHotGrass = 1;
inline constexpr OneHot kOneHotRabbit = 2;
inline constexpr OneHot kOneHotFox = 4;

inline constexpr KindValues kOneHotKinds{kOneHotEmpty, kOneHotGrass, kOneHotRabbit, kOneHotFox};

constexpr OneHot OneHotOf(CellCode code) {
  return kOneHotKinds.Of(code);
}
constexpr CellCode CodeOfOneHot(OneHot bits) {
  return kOneHotKinds.CodeOf(bits);
}

// The three 16-bit counters in one word, kShift bits apart, so that a change of all
// three is one add. Each field holds its counter plus kBias: within a stretch of
// actions a counter moves by at most the field's cells from where it started (the
// counters follow the cells), so a field never leaves its kShift bits (at least 18)
// and no carry or borrow reaches the next one; its low 16 bits are the counter,
// wrapped as its width wraps it.
template <int kFieldShift>
struct CounterWord {
  static constexpr int kShift = kFieldShift;
  static constexpr std::uint64_t kBias = std::uint64_t{1} << 17;
  static_assert(kShift >= 18);

  static constexpr std::uint64_t Pack(const Population& pop) {
    return (pop.grassCount + kBias) | (pop.rabbitCount + kBias) << kShift |
           (pop.foxCount + kBias) << (2 * kShift);
  }
  static constexpr Population Unpack(std::uint64_t word) {
    return {static_cast<std::uint16_t>(word), static_cast<std::uint16_t>(word >> kShift),
            static_cast<std::uint16_t>(word >> (2 * kShift))};
  }
  // Added to a packed word: each counter changed by its own amount.
  static constexpr std::uint64_t Delta(int grass, int rabbits, int foxes) {
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>(grass) +
        static_cast<std::int64_t>(rabbits) * (std::int64_t{1} << kShift) +
        static_cast<std::int64_t>(foxes) * (std::int64_t{1} << (2 * kShift)));
  }
};

using PackedCounters = CounterWord<21>;

// What the rules make of one (cell, mask): everything an action needs, in 16 bytes.
struct RuleEntry {
  std::uint64_t countDelta;  // for PackedCounters, 0 when nothing changes
  OneHot becomes;            // the cell afterwards (itself when nothing changes)
  CellCode code;             // the same as the grid's code
  std::uint8_t changed;      // 1 when a rule applied
  Rule rule;                 // the rule that applied, when changed
  OneHot was;                // the cell before
};

// In the cells that keep it, beside the kind: how an empty cell became empty, by a
// rabbit's or a fox's starving (neither: empty from the start). The neighbours'
// mask then takes only the kinds.
inline constexpr OneHot kEmptiedByRabbit = 8;
inline constexpr OneHot kEmptiedByFox = 16;
inline constexpr OneHot kKindBits = 7;

// The table's index: the cell's code times 8 plus the mask of its neighbours.
inline constexpr int kMaskBits = 3;
constexpr int RuleIndex(OneHot cell, unsigned mask) {
  return static_cast<int>(cell) << kMaskBits | static_cast<int>(mask);
}
inline constexpr int kRuleTableSize = RuleIndex(kOneHotFox, 7) + 1;
inline constexpr int kKeptRuleTableSize = RuleIndex(kEmptiedByFox, 7) + 1;

namespace rule_table_detail {

// Neighbours holding exactly the kinds of the mask: one kind to a side, the rest
// empty, which the rules read as they read a border.
constexpr rules::Neighbours NeighboursOfMask(unsigned mask) {
  return {(mask & kOneHotGrass) != 0 ? kGrass : kEmpty,
          (mask & kOneHotRabbit) != 0 ? kRabbit : kEmpty, (mask & kOneHotFox) != 0 ? kFox : kEmpty,
          kEmpty};
}

// The entry for a cell, with or without the bits of how it became empty (kept: the
// cell afterwards keeps them too).
constexpr RuleEntry EntryFor(OneHot cell, unsigned mask, bool kept) {
  const rules::Neighbours neighbours = NeighboursOfMask(mask);
  const OneHot kind = cell & kKindBits;
  // The action copied rather than pointed to: a constant expression may not compare
  // its address.
  bool applies = false;
  rules::Action action{};
  rules::ApplyRule(
      CodeOfOneHot(kind), [neighbours] { return neighbours; },
      [&](const rules::Action& chosen) {
        applies = true;
        action = chosen;
      });
  if (!applies) return {0, cell, CodeOfOneHot(kind), 0, Rule::kGrassGrows, cell};
  const OneHot emptied = !kept                                 ? 0
                         : action.rule == Rule::kRabbitStarves ? kEmptiedByRabbit
                         : action.rule == Rule::kFoxStarves    ? kEmptiedByFox
                                                               : 0;
  return {PackedCounters::Delta(action.grass, action.rabbits, action.foxes),
          static_cast<OneHot>(OneHotOf(action.becomes) | emptied),
          action.becomes,
          1,
          action.rule,
          cell};
}

template <std::size_t kSize>
constexpr std::array<RuleEntry, kSize> BuildRuleTable(bool kept) {
  std::array<RuleEntry, kSize> table{};
  for (const OneHot kind : {kOneHotEmpty, kOneHotGrass, kOneHotRabbit, kOneHotFox}) {
    for (const OneHot emptied : {OneHot{0}, kEmptiedByRabbit, kEmptiedByFox}) {
      if ((emptied != 0 && (!kept || kind != kOneHotEmpty))) continue;
      const auto cell = static_cast<OneHot>(kind | emptied);
      for (unsigned mask = 0; mask < (1u << kMaskBits); ++mask) {
        table[static_cast<std::size_t>(RuleIndex(cell, mask))] = EntryFor(cell, mask, kept);
      }
    }
  }
  return table;
}

}  // namespace rule_table_detail

// Indexed by RuleIndex; the entries of codes that are no cell (3 and above 4 but
// below 4 * 8) stay zero and are never read.
inline constexpr std::array<RuleEntry, kRuleTableSize> kRuleTable =
    rule_table_detail::BuildRuleTable<kRuleTableSize>(false);
// The same for cells that keep how they became empty: indexed by RuleIndex of the
// cell with its bits and the mask of its neighbours' kinds.
inline constexpr std::array<RuleEntry, kKeptRuleTableSize> kKeptRuleTable =
    rule_table_detail::BuildRuleTable<kKeptRuleTableSize>(true);

}  // namespace grumbolt
