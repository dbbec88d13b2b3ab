// The loop of runs: a dialog, then one action after another until reset or quit.
#include "control/run_loop.h"

#include "control/intro_dialog.h"
#include "meadow/meadow.h"
#include "pause/pause_menu.h"

namespace grumbolt {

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
      RunPasses(p);
    }
    c.CursorNormal();
  }
  c.TextBackground(0);
  c.ClrScr();
  c.WriteText(kClosingLine);
  c.NewLine();
}

}  // namespace grumbolt
