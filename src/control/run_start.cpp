// SPDX-License-Identifier: MIT
// The start of a run, with and without a screen.
#include "control/run_start.h"

#include "control/action_report.h"
#include "field/field_view.h"
#include "meadow/meadow.h"

namespace grumbolt {

std::uint8_t StartRun(Program& p) {
  p.actionCount = 1;
  p.lastKey = keys::kNeutral;
  p.history.sampleInterval = 1;
  p.history.sampleCount = 0;
  return StartMeadowRun(p, p, &p.console.GetPort());
}

void SetUpField(Program& p) {
  TextConsole& c = p.console;
  // Cleared before placing, since PlaceField draws the cells as it sets them and a later clear
  // would wipe them.
  c.ClrScr();
  PlaceField(p, DrawingPlaced(c));
  ReportStatus(p, p, p, "", 0);
}

}  // namespace grumbolt
