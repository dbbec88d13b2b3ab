// SPDX-License-Identifier: MIT
// The yardstick of the benchmarks' speeds: the rule table's scalar loop as the
// batch ran it before the fast loop, copied here so that it stays as it is while
// the program's loops change. The generator one draw after another, a bordered
// one-hot copy of the field read by five byte loads, the grid kept in step, the
// counters added action by action. No branch depends on the random cell, so its
// speed moves with the machine's as the program's loops do (unlike the bare
// rules', which a branch predictor's guesses decide).
#pragma once

#include <array>
#include <cstdint>

#include "meadow/meadow_record.h"
#include "meadow/rule_table.h"

namespace grumbolt::bench {

class ScalarRules {
 public:
  // Starts from the meadow's field, counters and generator as they stand.
  explicit ScalarRules(const MeadowRecord& m);

  // n actions.
  void Passes(std::int64_t n) {
    OneHot* const cells = cells_.data();
    CellCode* const gridCells = grid_.cells.data();
    std::uint64_t packed = counters_;
    // In a local, which the stores of cells' bytes cannot be taken to change.
    RandomCore local = random_;
    for (std::int64_t made = 0; made < n; ++made) {
      const std::uint32_t x = local.Below(width_) + 1;
      const std::uint32_t y = local.Below(height_) + 1;
      OneHot* const cell = cells + x * kStride + y;
      const unsigned mask = cell[1] | cell[-1] | cell[kStride] | cell[-kStride];
      const RuleEntry& entry = kRuleTable[static_cast<std::size_t>(RuleIndex(*cell, mask))];
      *cell = entry.becomes;
      gridCells[kGridRows * x + (y - 1)] = entry.code;
      packed += entry.countDelta;
    }
    counters_ = packed;
    random_ = local;
  }

  const MeadowGrid& grid() const { return grid_; }
  Population population() const { return PackedCounters::Unpack(counters_); }

 private:
  static constexpr int kStride = kGridRows + 2;

  std::array<OneHot, (kGridColumns + 1) * kStride> cells_{};
  MeadowGrid grid_;
  std::uint64_t counters_;
  RandomCore random_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace grumbolt::bench
