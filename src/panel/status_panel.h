// The status panel beside the field: the event, the current cell and the counters.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/program.h"

namespace grumbolt {

// Rewrites the panel with the message on the background, counts the update in
// actionCount and hands over to the history recorder.
void ShowStatus(Program& p, std::string_view message, std::uint8_t background);

}  // namespace grumbolt
