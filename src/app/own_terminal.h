// SPDX-License-Identifier: MIT
// Whether a path names the terminal the program runs on, which an interactive
// session's CSV rows would write over the field.
#pragma once

#include <string>

namespace grumbolt {

// True for /dev/tty (the controlling terminal, whichever it is) and for any path
// that leads to the terminal device of standard input, output or error (its pts
// path, /dev/stdout, /proc/self/fd/1, a link to one of them).
bool NamesOwnTerminal(const std::string& path);

// The sentence for a usage error when an interactive session's --csv names it.
std::string OwnTerminalRefusal(const std::string& path);

}  // namespace grumbolt
