// SPDX-License-Identifier: MIT
// The intro screen and the settings dialog at the start of every run.
#pragma once

#include <cstdint>

#include "control/program.h"
#include "control/run_start.h"

namespace grumbolt {

void IntroAndSettings(Program& p);

}  // namespace grumbolt
