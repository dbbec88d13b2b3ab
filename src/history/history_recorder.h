// The history recorder: samples of the three counters, compressed when full.
#pragma once

#include "control/program.h"

namespace grumbolt {

// Stores a sample when one is due; the last step of every status update.
void RecordSample(Program& p);
// Keeps every second sample of the full series.
void CompressHistory(Program& p);

}  // namespace grumbolt
