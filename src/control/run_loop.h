// SPDX-License-Identifier: MIT
// The program's outermost control: the loop of runs and the closing line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "control/program.h"
#include "pause/pause_menu.h"
#include "session/session_record.h"

namespace grumbolt {

// Runs the program until the user quits; the console is already started.
void RunLoop(Program& p);

// CSV export: one compare a pass, the row itself written out of line.
inline void WriteRowIfDue(const MeadowRecord& m, RowSchedule& rows) {
  if (m.roundCount == rows.nextRowRound) [[unlikely]]
    WriteDueRow(m, rows);
}

// A key waiting opens the pause menu centred; true when one did.
inline bool TakeKey(Program& p) {
  if (!p.console.KeyPressed()) return false;
  p.lastKey = p.console.ReadKey();
  RunPauseMenu(p, p, p, true);
  return true;
}

// One pass of a run: the round counted, one action, and a key waiting opens the
// pause menu centred.
inline void RunPass(Program& p) {
  ++p.roundCount;
  MakeAction(p);
  WriteRowIfDue(p, p);
  TakeKey(p);
}

// The same passes at delay 0, made by steps as many at a time as the port lets
// pass without a look at the keyboard and no row falls due before the last; true
// when the pause menu opened. At most `limit` passes.
inline bool RunPasses(Program& p, DelayZeroSteps& steps,
                      std::int64_t limit = std::numeric_limits<std::int64_t>::max()) {
  std::int64_t most = std::min(std::int64_t{p.console.GetPort().QuietPollsLeft()} + 1, limit);
  if (p.nextRowRound > p.roundCount) most = std::min(most, p.nextRowRound - p.roundCount);
  steps.Passes(most);
  WriteRowIfDue(p, p);
  return TakeKey(p);
}

inline constexpr char kClosingLine[] = "t h e   G R U M B O L T   c o n t i n u e s . . .";

}  // namespace grumbolt
