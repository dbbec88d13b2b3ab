// SPDX-License-Identifier: MIT
// The pause menu: the boxed menu that interrupts a run.
#pragma once

#include <cstdint>

#include "meadow/meadow_record.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

// centred: over the field (columns 19 to 36) with a countdown; otherwise at the
// right edge (columns 63 to 80), as after every action at delay 88.
// A plot chosen here is followed by the next centred menu, and so on for as long as
// the user keeps choosing plots; all of them run in this one call, one after another,
// so any number of plots costs no stack.
void RunPauseMenu(const MeadowRecord& meadow, RunRecord& run, ViewRecord& view, bool centred);

// The countdown of the centred menu: up to 40000 steps of a 1 ms wait and a keyboard
// poll, with the seconds left written at columns 12 and 13 of the box's fifth row
// each full second. True when it ran out without a key.
bool RunCountdown(TextConsole& console);

// Leaves a plot: the key that ends it read into lastKey, the text screen back and
// the field redrawn.
void LeavePlot(const MeadowRecord& meadow, RunRecord& run, ViewRecord& view);

inline constexpr std::uint16_t kCountdownSteps = 40000;
inline constexpr std::uint16_t kMaxMenuDelay = 999;

}  // namespace grumbolt
