// SPDX-License-Identifier: MIT
// What tests and benchmarks ask of the meadow beyond what the program itself needs:
// the rules applied straight from their switch, as a reference for the table.
#pragma once

#include <cstdint>
#include <optional>

#include "meadow/meadow_record.h"
#include "meadow/meadow_rules.h"

namespace grumbolt {

// The change the rules give for the current cell and its four neighbours, or none.
inline std::optional<rules::Action> RuleForCurrentCell(const MeadowRecord& m) {
  const CurrentCell at = m.current;
  const rules::Action* const action = rules::RuleFor(m.grid.At(at.curX, at.curY), [&] {
    return rules::GridNeighbours(m.grid, m.fieldWidth, m.fieldHeight, at.curX, at.curY);
  });
  if (action == nullptr) return std::nullopt;
  return *action;
}

// The same action as StepMeadow with nothing reported, by the rules' own switch
// rather than the table: the cell picked, changed and counted. In line, for the
// loops that make nothing else.
[[gnu::always_inline]] inline void StepRules(MeadowRecord& m) {
  const std::uint32_t width = m.fieldWidth;
  const std::uint32_t height = m.fieldHeight;
  // Both draws before the cell is stored, so that the generator's state need not be
  // read back in between.
  const std::uint32_t x = m.random.Below(width) + 1;
  const std::uint32_t y = m.random.Below(height) + 1;
  m.current = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
  CellCode& cell = m.grid.cells[kGridRows * x + (y - 1)];
  rules::ApplyRule(
      cell,
      [&]() __attribute__((always_inline)) {
        return rules::GridNeighbours(m.grid, static_cast<int>(width), static_cast<int>(height),
                                     static_cast<int>(x), static_cast<int>(y));
      },
      [&](const rules::Action& action) __attribute__((always_inline)) {
        rules::Count(m.population, action);
        cell = action.becomes;
      });
}

}  // namespace grumbolt
