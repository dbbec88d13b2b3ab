// SPDX-License-Identifier: MIT
// The text console's own set-up: the screen it draws on, attached to its port.
#include "screen/text_console.h"

namespace grumbolt {

TextConsole::TextConsole(Port& port) : port_(port) {
  port_.Attach(screen_);
}

}  // namespace grumbolt
