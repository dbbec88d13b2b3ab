// SPDX-License-Identifier: MIT
// The request to end the program with a given status, raised by the terminal port
// when a signal or the terminal's going away ends the program.
#pragma once

#include "base/exit_status.h"

namespace grumbolt {

// Thrown from a port call and caught by the entry point after the stack (and with
// it the port, which gives the terminal back) has unwound. Deliberately not a
// std::exception, so that no handler meant for errors can take it for one.
struct TerminalExit {
  int status;
};

}  // namespace grumbolt
