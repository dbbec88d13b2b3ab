// Interim: nothing is recorded yet; the history's issue builds the recorder.
#include "history/history_recorder.h"

namespace grumbolt {

void RecordSample(Program&) {}
void CompressHistory(Program&) {}

}  // namespace grumbolt
