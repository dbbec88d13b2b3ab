// SPDX-License-Identifier: MIT
// Number entry: the input line behind every prompt of the settings dialog, which also
// passes the dialog's command keys on to the flags, the switches and the tips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/prompt_state.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

// Reads keys until Enter, Esc or "r", echoing digits; leaves the entered number in
// state.value, or defaultValue when the entry is empty or outside minimum..maximum
// (the default itself is not range-tested). Ends with NewLine.
void ReadNumber(RunRecord& run, ViewRecord& view, PromptState& state, std::uint16_t minimum,
                std::uint16_t maximum, std::uint16_t defaultValue);

// The text without its last character; an empty text stays empty.
std::string DropLastChar(std::string_view text);

}  // namespace grumbolt
