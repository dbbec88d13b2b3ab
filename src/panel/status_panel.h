// SPDX-License-Identifier: MIT
// The status panel beside the field: the event, the current cell and the counters.
#pragma once

#include <cstdint>
#include <string_view>

#include "meadow/meadow_record.h"
#include "panel/shown_panel.h"
#include "screen/text_console.h"

namespace grumbolt {

// Rewrites the panel with the message on the background: the meadow's current cell,
// round and counters, and the number of this action.
void ShowStatus(TextConsole& c, ShownPanel& shown, const MeadowRecord& m, std::int64_t action,
                std::string_view message, std::uint8_t background);

// Writes one update into the panel in the full-screen window: against what the
// panel shows, or in full when its area has been written since. The update must cover every one
// since the last written: each of its lines at least as long as theirs.
void ShowUpdate(Screen& screen, ShownPanel& shown, const ShownPanel::Update& update);

}  // namespace grumbolt
