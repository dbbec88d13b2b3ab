// SPDX-License-Identifier: MIT
// The meadow's procedures: clearing and filling the grid, the random choice of a
// cell and one action by the four rules, each telling what it changed rather than
// showing it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "meadow/meadow_record.h"
#include "meadow/meadow_rules.h"

namespace grumbolt {

// What one action changed: the cell, the code it held and the rules' change (the
// code it holds now, the event's message, its background and glyph).
struct ActionReport {
  CurrentCell cell;
  CellCode before;
  // One of the rules' own changes, which last as long as the program.
  const CellChange& change;
};

void ClearGrid(MeadowRecord& m);
void PickRandomCell(MeadowRecord& m);
// The empty cells of the field.
int EmptyCellsOfField(const MeadowRecord& m);

// The background a cell of this code is drawn on, and its glyph.
std::uint8_t CellBackground(CellCode code);
inline std::uint8_t CellGlyph(CellCode code) {
  return code == kEmpty ? ' ' : static_cast<std::uint8_t>(code);
}

// Places count cells of the code on empty cells picked at random; placed(cell, code)
// is told of each, before the grid holds it. The counters are not changed. A count
// beyond the field's empty cells places only as many as there are, rather than
// picking for ever.
template <typename Placed>
void PlaceSpecies(MeadowRecord& m, std::uint16_t count, CellCode code, Placed placed) {
  int n = std::min<int>(count, EmptyCellsOfField(m));
  while (n > 0) {
    PickRandomCell(m);
    CellCode& cell = m.grid.At(m.current.curX, m.current.curY);
    if (cell == kEmpty) {
      placed(m.current, code);
      cell = code;
      --n;
    }
  }
}

// A fresh field: the grid cleared, then the grass, rabbit and fox cells the counters
// hold placed at random, in that order; placed(cell, code) is told of each.
template <typename Placed>
void PlaceField(MeadowRecord& m, Placed placed) {
  ClearGrid(m);
  PlaceSpecies(m, m.population.grassCount, kGrass, placed);
  PlaceSpecies(m, m.population.rabbitCount, kRabbit, placed);
  PlaceSpecies(m, m.population.foxCount, kFox, placed);
}

// One action: a random cell picked (and kept as the current cell), changed by the
// rules and counted; report(const ActionReport&) is called when the rules changed
// it. In line, so that a loop of actions pays nothing for the report.
template <typename Report>
[[gnu::always_inline]] inline void StepMeadow(MeadowRecord& m, Report report) {
  const auto x = static_cast<std::uint8_t>(m.random.Below(m.fieldWidth) + 1);
  const auto y = static_cast<std::uint8_t>(m.random.Below(m.fieldHeight) + 1);
  m.current = {x, y};
  CellCode& cell = m.grid.At(x, y);
  const CellCode before = cell;
  const rules::Action* const action = rules::RuleFor(
      before, [&] { return rules::GridNeighbours(m.grid, m.fieldWidth, m.fieldHeight, x, y); });
  if (action == nullptr) return;
  rules::Count(m.population, *action);
  cell = action->change.becomes;
  report(ActionReport{{x, y}, before, action->change});
}

// The same action as StepMeadow with nothing reported: the cell picked, changed by
// the rules and counted, for runs without a screen. In line, for the loops that
// make nothing else.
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
        cell = action.change.becomes;
      });
}

}  // namespace grumbolt
