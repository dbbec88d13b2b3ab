// SPDX-License-Identifier: MIT
// The run's record: the delay, the flags the keys set, the last key, the count of
// actions, the population history and the schedule of the CSV rows.
#pragma once

#include <cstdint>

#include "base/keys.h"
#include "history/history.h"

namespace grumbolt {

struct SessionRecord;

// The round of the next CSV row when no row is due: the round counter never goes
// below 0.
inline constexpr std::int64_t kNoRowDue = -1;

struct ProgramFlags {
  bool quitRequested = false;
  bool resetRequested = false;
  bool recordingOn = true;
  bool pauseBeforeCompress = false;
};

// When the next CSV row falls due, and the session it goes to: all a run without a
// screen keeps beside the meadow.
struct RowSchedule {
  // The round at which the next CSV row falls due (kNoRowDue without export), read
  // on every pass; the session's own record outlives the program's screen.
  std::int64_t nextRowRound = kNoRowDue;
  SessionRecord* session = nullptr;
};

struct RunRecord : RowSchedule {
  std::uint16_t delayMs = 0;
  ProgramFlags flags;
  std::uint8_t lastKey = keys::kNeutral;
  std::int64_t actionCount = 1;
  History history;
};

}  // namespace grumbolt
