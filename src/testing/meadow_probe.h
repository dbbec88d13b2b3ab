// SPDX-License-Identifier: MIT
// What tests ask of the meadow beyond what the program itself needs.
#pragma once

#include <optional>

#include "meadow/meadow_record.h"
#include "meadow/meadow_rules.h"

namespace grumbolt {

// The change the rules give for the current cell and its four neighbours, or none.
inline std::optional<CellChange> RuleForCurrentCell(const MeadowRecord& m) {
  const CurrentCell at = m.current;
  const rules::Action* const action = rules::RuleFor(m.grid.At(at.curX, at.curY), [&] {
    return rules::GridNeighbours(m.grid, m.fieldWidth, m.fieldHeight, at.curX, at.curY);
  });
  if (action == nullptr) return std::nullopt;
  return action->change;
}

}  // namespace grumbolt
