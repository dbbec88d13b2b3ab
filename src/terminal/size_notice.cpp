// SPDX-License-Identifier: MIT
// The wording of the small-terminal notice.
#include "terminal/size_notice.h"

namespace grumbolt {

// The sizes are joined by no-break spaces, so that a wrap never tears them apart.
std::string SmallTerminalNotice(int columns, int rows) {
  const std::string times = "\u00a0×\u00a0";
  return "Grumbolt braucht ein Terminal von mindestens " + std::to_string(kNeededColumns) + times +
         std::to_string(kNeededRows) + " Zeichen; dieses hat " + std::to_string(columns) + times +
         std::to_string(rows) + ". Bitte vergrößern – Strg+C beendet.";
}

}  // namespace grumbolt
