// The program's outermost control: the loop of runs and the closing line.
#pragma once

#include "control/session_record.h"
#include "meadow/meadow.h"
#include "pause/pause_menu.h"
#include "program.h"

namespace grumbolt {

// Runs the program until the user quits; the console is already started.
void RunLoop(Program& p);

// One pass of a run: the round counted, one action, and a key waiting opens the
// pause menu centred. In line: at delay 0 it is all the loop does.
inline void RunPass(Program& p) {
  ++p.roundCount;
  StepMeadow(p);
  // CSV export: one compare per pass, the row itself written out of line.
  if (p.roundCount == p.nextRowRound) [[unlikely]]
    WriteDueRow(p);
  if (p.console.KeyPressed()) {
    p.lastKey = p.console.ReadKey();
    RunPauseMenu(p, true);
  }
}

inline constexpr char kClosingLine[] = "t h e   G R U M B O L T   c o n t i n u e s . . .";

}  // namespace grumbolt
