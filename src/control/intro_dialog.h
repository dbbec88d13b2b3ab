// The intro screen and the settings dialog at the start of every run.
#pragma once

#include "program.h"

namespace grumbolt {

void IntroAndSettings(Program& p);

}  // namespace grumbolt
