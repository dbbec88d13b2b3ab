// SPDX-License-Identifier: MIT
// The meadow's procedures: clearing and filling the grid, the random choice of a
// cell and one action by the four rules, each telling what it changed rather than
// showing it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "meadow/meadow_record.h"
#include "meadow/meadow_rules.h"
#include "meadow/rule_table.h"
#include "meadow/table_steps.h"

namespace grumbolt {

// What one action changed: the cell, the code it held, the code it holds now and
// the rule that changed it.
struct ActionReport {
  CurrentCell cell;
  CellCode before;
  CellCode becomes;
  Rule rule;
};

void ClearGrid(MeadowRecord& m);
void PickRandomCell(MeadowRecord& m);
// The empty cells of the field.
int EmptyCellsOfField(const MeadowRecord& m);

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
// it. The loop of actions with one action; in line, so that a loop of actions pays
// nothing for the report.
template <typename Report>
[[gnu::always_inline]] inline void StepMeadow(MeadowRecord& m, Report report) {
  std::uint64_t counters = PackedCounters::Pack(m.population);
  const RuleEntry* made = nullptr;
  WithDraws(m.random, [&](auto& draws) {
    return MakeActions(
        draws, GridCellsOnly{&m.grid, m.fieldWidth, m.fieldHeight}, counters, m.fieldWidth,
        m.fieldHeight, 1,
        [&](std::uint32_t x, std::uint32_t y, const RuleEntry& entry, std::uint64_t) {
          m.current = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
          made = &entry;
          return true;
        });
  });
  m.population = PackedCounters::Unpack(counters);
  if (made->changed == 0) return;
  report(ActionReport{m.current, CodeOfOneHot(made->was), made->code, made->rule});
}

}  // namespace grumbolt
