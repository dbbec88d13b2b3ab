// Interim: no menu yet; the key that opened it was read and the run goes on.
#include "pause/pause_menu.h"

namespace grumbolt {

void RunPauseMenu(Program&, bool) {}

}  // namespace grumbolt
