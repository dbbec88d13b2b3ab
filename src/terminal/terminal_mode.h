// SPDX-License-Identifier: MIT
// Taking the terminal over (raw input, the alternate screen) and giving it back
// exactly as it was found.
#pragma once

#include <termios.h>

namespace grumbolt {

struct TerminalSize {
  int columns = 0;  // 0 when the terminal cannot tell
  int rows = 0;
  int widthPixels = 0;  // the window's inside in pixels, where the terminal tells it
  int heightPixels = 0;
};

class TerminalMode {
 public:
  // Saves the settings of the terminal on inFd as found; throws FatalError when
  // inFd is no terminal.
  TerminalMode(int inFd, int outFd);
  ~TerminalMode() { Leave(); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // Raw input without echo (the keyboard's signal keys kept), then the alternate
  // screen; input waiting is dropped. Again after a stop: the settings as found are
  // never read a second time, so whatever a shell left behind meanwhile is not
  // mistaken for them, and the keys typed while stopped are kept. Throws
  // TerminalExit with the hang-up's status when the terminal has gone away,
  // FatalError when it cannot be set up otherwise.
  void Enter();
  // Attributes reset, cursor shape reset, cursor visible, the alternate screen left
  // (last, and only if entered), then the settings as found, pending input dropped.
  // Never throws; does nothing when not entered.
  void Leave() noexcept;
  bool Entered() const { return rawSet_; }

  TerminalSize Size() const;

 private:
  int in_;
  int out_;
  termios saved_{};
  bool rawSet_ = false;
  bool alternateScreen_ = false;
  bool enteredBefore_ = false;
};

}  // namespace grumbolt
