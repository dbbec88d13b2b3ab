// SPDX-License-Identifier: MIT
// When the next CSV row of a run falls due, and the session it goes to: all a run
// without a screen keeps beside the meadow.
#pragma once

#include <cstdint>

namespace grumbolt {

struct SessionRecord;

// The round of the next CSV row when no row is due: the round counter never goes
// below 0.
inline constexpr std::int64_t kNoRowDue = -1;

struct RowSchedule {
  // The round at which the next CSV row falls due (kNoRowDue without export), read
  // on every pass; the session's own record outlives the program's screen.
  std::int64_t nextRowRound = kNoRowDue;
  SessionRecord* session = nullptr;
};

}  // namespace grumbolt
