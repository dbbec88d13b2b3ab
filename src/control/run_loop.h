// The program's outermost control: the loop of runs and the closing line.
#pragma once

#include "control/program.h"

namespace grumbolt {

// Runs the program until the user quits; the console is already started.
void RunLoop(Program& p);

// One pass of a run: the round counted, one action, and a key waiting opens the
// pause menu centred.
void RunPass(Program& p);

inline constexpr char kClosingLine[] = "t h e   G R U M B O L T   c o n t i n u e s . . .";

}  // namespace grumbolt
