// The meadow's procedures: clearing and filling the grid, the random choice of a
// cell, the drawing of cells and one action by the four rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "meadow/meadow_rules.h"
#include "program.h"
#include "screen/status_panel.h"

namespace grumbolt {

void ClearGrid(Program& p);
void PickRandomCell(Program& p);
// Places count cells of the code on empty cells picked at random, drawing each.
// The counters are not changed. A count beyond the field's empty cells places only
// as many as there are, rather than picking for ever.
void PlaceSpecies(Program& p, std::uint16_t count, CellCode code);
// Draws the glyph at the current cell on the background, in the foreground in force.
void DrawCell(Program& p, std::uint8_t glyph, std::uint8_t background);
// Clears the whole screen and draws every cell of the field; the current cell is kept.
void RedrawField(Program& p);
// One action: a random cell changed by the rules, counted, reported and drawn.
void StepMeadow(Program& p);

// The action of StepRules, with or without the current cell kept (see below).
template <bool kKeepCurrent>
[[gnu::always_inline]] inline void StepRulesWith(Program& p) {
  const std::uint32_t width = p.settings.fieldWidth;
  const std::uint32_t height = p.settings.fieldHeight;
  // Both draws before the cell is stored, so that the generator's state need not be
  // read back in between.
  const std::uint32_t x = p.random.Below(width) + 1;
  const std::uint32_t y = p.random.Below(height) + 1;
  if constexpr (kKeepCurrent) {
    p.current = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
  }
  CellCode& cell = p.grid.cells[kGridRows * x + (y - 1)];
  rules::ApplyRule(
      cell,
      [&]() __attribute__((always_inline)) {
        return rules::GridNeighbours(p.grid, static_cast<int>(width), static_cast<int>(height),
                                     static_cast<int>(x), static_cast<int>(y));
      },
      [&](const rules::Action& action) __attribute__((always_inline)) {
        rules::Count(p.population, action);
        cell = action.change.becomes;
      });
}

// The same action as StepMeadow with nothing drawn or reported: the cell picked,
// changed by the rules and counted, exactly as StepMeadow would, for runs without a
// screen. In line, for the loops that make nothing else.
inline void StepRules(Program& p) {
  StepRulesWith<true>(p);
}
// StepRules leaving the current cell as it was, for a loop of nothing but actions in
// which nothing reads it: its two bytes may alias any other record, so storing them
// makes every action read the generator and the settings anew.
inline void StepRulesLeavingCurrentCell(Program& p) {
  StepRulesWith<false>(p);
}

// The change the rules give for the current cell and its four neighbours, or none.
std::optional<CellChange> RuleForCurrentCell(const Program& p);

// The background a cell of this code is drawn on.
std::uint8_t CellBackground(CellCode code);

}  // namespace grumbolt
