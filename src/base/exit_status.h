// SPDX-License-Identifier: MIT
// The exit status of a program ended by a signal, shared by every way the program
// ends on one.
#pragma once

namespace grumbolt {

// The status of a program ended by a signal, as shells report it.
inline constexpr int ExitStatusForSignal(int signalNumber) {
  return 128 + signalNumber;
}

}  // namespace grumbolt
