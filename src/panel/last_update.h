// SPDX-License-Identifier: MIT
// The status panel after a stretch of changes that wrote none of their updates:
// whether the last update alone leaves the panel as all of them would, and that
// update written.
#pragma once

#include <cstdint>
#include <string_view>

#include "meadow/meadow_grid.h"
#include "panel/shown_panel.h"
#include "screen/screen.h"

namespace grumbolt {

// Where a stretch begins: the counters, the cells of each kind in the field and
// the figures of the rounds and the actions.
struct StretchFigures {
  Population counters;
  std::int32_t cellsOfKind[3];  // grass, rabbits, foxes
  std::uint32_t fieldCells;
  std::int64_t round;
  std::int64_t action;
};

// True when the last update covers every one before it in a stretch of actions on
// the field: each of its lines at least as long as the same line of every earlier
// one. The messages are all as long, the rounds and the actions only grow, and the
// figures stay within four places when they differ from the cells of their kinds so
// little that the field's cells added keep them there. Only in the full-screen
// window.
bool LastUpdateCovers(const Screen& screen, const StretchFigures& start);

// The last update of a stretch: the counters after its change, the change's cell,
// round, action number and message, on the background of the change.
struct LastUpdate {
  Population counters;
  std::uint32_t fieldCells;
  CurrentCell cell;
  std::int64_t round;
  std::int64_t action;
  std::string_view message;
  std::uint8_t background;
  std::uint8_t foreground;  // the colour in force: bits 0-3 and 7
};

void ShowLastUpdate(Screen& screen, ShownPanel& shown, const LastUpdate& update);

}  // namespace grumbolt
