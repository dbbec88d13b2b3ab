// SPDX-License-Identifier: MIT
// The program's records together: the meadow's, the run's and the view's, as the
// run on a terminal holds them. Each procedure takes only the records it touches,
// which a Program passes as it is; a test starts from a fresh one.
#pragma once

#include "meadow/meadow_record.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

struct Program : MeadowRecord, RunRecord, ViewRecord {
  Program(TextConsole& textConsole, GraphicsDevice& graphicsDevice)
      : ViewRecord(textConsole, graphicsDevice) {}
};

}  // namespace grumbolt
