// Interim: the panel is not drawn yet; the settings dialog's issue builds it.
#include "screen/status_panel.h"

namespace grumbolt {

void ShowStatus(Program& p, std::string_view, std::uint8_t) {
  ++p.actionCount;
}

}  // namespace grumbolt
