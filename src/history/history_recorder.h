// SPDX-License-Identifier: MIT
// The history recorder: samples of the three counters, compressed when full.
#pragma once

#include <cstdint>

#include "history/history.h"
#include "meadow/meadow_grid.h"
#include "screen/text_console.h"

namespace grumbolt {

// Stores a sample of the counters when recording is on and one is due at this
// action's number (the last step of every status update). True when the series are
// full now: the caller then compresses them, after the pause menu if asked for.
bool RecordSample(History& h, bool recordingOn, std::int64_t actionCount, const Population& pop);
// Keeps every second sample of the full series, a dot on the console per thousand.
void CompressHistory(History& h, TextConsole& c);
// The compression of full series as the panel shows it: its notice on row 3, the
// dots, the notice erased; then half the samples kept and the interval grown.
void CompressWithNotice(History& h, TextConsole& c);

}  // namespace grumbolt
