// SPDX-License-Identifier: MIT
// The run's record: the delay, the flags the keys set, the last key, the count of
// actions, the population history, the schedule of the CSV rows and the dialog's
// presets.
#pragma once

#include <cstdint>

#include "base/keys.h"
#include "history/history.h"
#include "meadow/setting_limits.h"
#include "session/row_schedule.h"

namespace grumbolt {

struct ProgramFlags {
  bool quitRequested = false;
  bool resetRequested = false;
  bool recordingOn = true;
  bool pauseBeforeCompress = false;
};

struct RunRecord : RowSchedule {
  std::uint16_t delayMs = 0;
  ProgramFlags flags;
  std::uint8_t lastKey = keys::kNeutral;
  std::int64_t actionCount = 1;
  History history;
  // The dialog's defaults given on the command line, in place of its own.
  SettingPresets presets;
};

}  // namespace grumbolt
