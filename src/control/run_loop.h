// The program's outermost control: the loop of runs and the closing line.
#pragma once

#include "control/action_report.h"
#include "control/program.h"
#include "control/session_record.h"
#include "pause/pause_menu.h"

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

// The same pass at delay 0, the action made by steps; true when the pause menu
// opened. In line: at delay 0 it is all the loop does.
inline bool RunPass(Program& p, DelayZeroSteps& steps) {
  ++p.roundCount;
  steps.Step();
  WriteRowIfDue(p, p);
  return TakeKey(p);
}

inline constexpr char kClosingLine[] = "t h e   G R U M B O L T   c o n t i n u e s . . .";

}  // namespace grumbolt
