// SPDX-License-Identifier: MIT
// The loop of runs: a dialog, then one action after another until reset or quit.
#include "control/run_loop.h"

#include "control/intro_dialog.h"

namespace grumbolt {

// Passes until the run is reset. At delay 0 they go by DelayZeroSteps, taken anew
// after each pause menu, where the delay may change.
static void RunPassesUntilReset(Program& p) {
  while (!p.flags.resetRequested) {
    if (p.delayMs != 0) {
      RunPass(p);
      continue;
    }
    DelayZeroSteps steps(p);
    // The menu before a compression may change the delay too, or reset.
    bool menuOpened = false;
    while (!menuOpened && p.delayMs == 0 && !p.flags.resetRequested) {
      menuOpened = RunPasses(p, steps);
    }
  }
}

void RunLoop(Program& p) {
  TextConsole& c = p.console;
  p.flags.quitRequested = false;
  p.flags.recordingOn = true;
  p.flags.pauseBeforeCompress = false;
  while (!p.flags.quitRequested) {
    p.flags.resetRequested = false;
    c.TextBackground(0);
    IntroAndSettings(p);
    if (!p.flags.quitRequested) {
      c.CursorHidden();
      RunPassesUntilReset(p);
    }
    c.CursorNormal();
  }
  c.TextBackground(0);
  c.ClrScr();
  c.WriteText(kClosingLine);
  c.NewLine();
}

}  // namespace grumbolt
