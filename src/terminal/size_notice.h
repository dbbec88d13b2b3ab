// SPDX-License-Identifier: MIT
// The notice shown in place of the screen while the terminal is too small for it.
#pragma once

#include <string>

namespace grumbolt {

inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededRows = 25;

inline constexpr bool TerminalLargeEnough(int columns, int rows) {
  return columns >= kNeededColumns && rows >= kNeededRows;
}

// The notice (UTF-8) for a terminal of the given size: the size needed and the
// size it has, and how to go on or out.
std::string SmallTerminalNotice(int columns, int rows);

}  // namespace grumbolt
