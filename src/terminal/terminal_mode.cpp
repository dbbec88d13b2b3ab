// SPDX-License-Identifier: MIT
// Raw mode and the alternate screen, with their undo in the right order.
#include "terminal/terminal_mode.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "base/bounded_write.h"
#include "base/ending_signals.h"
#include "base/fatal_error.h"
#include "terminal/terminal_exit.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_signals.h"

namespace grumbolt {

namespace {

// Undo, in this order: attributes, cursor shape, cursor visibility.
constexpr char kResetCursorAndAttributes[] =
    "\x1b[0m"     // attributes off
    "\x1b[0 q"    // the terminal's own cursor shape
    "\x1b[?25h";  // cursor visible
constexpr char kEnterAlternateScreen[] = "\x1b[?1049h";
constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";

// After the output has drained, input waiting dropped (TCSAFLUSH) or kept
// (TCSADRAIN); an ending signal that cuts the wait for the drain short has them set
// at once.
bool SetAttributes(int fd, const termios& settings, int when = TCSAFLUSH) {
  while (::tcsetattr(fd, when, &settings) != 0) {
    if (errno != EINTR) return false;
    if (EndingSignal() != 0) return ::tcsetattr(fd, TCSANOW, &settings) == 0;
  }
  return true;
}

// After an ending signal the terminal is given back as far as it takes it now: the
// undo written without blocking (a terminal that reads nothing cannot hold the way
// out), the settings put back at once instead of after the output has drained,
// input waiting dropped.
void GiveBackWithoutBlocking(int in, int out, std::string_view undo, const termios& saved) {
  const int flags = ::fcntl(out, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(out, F_SETFL, flags | O_NONBLOCK);
  WriteWhatFits(out, undo);
  // The descriptor is shared with the shell, which must find it as it left it.
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(out, F_SETFL, flags);
  ::tcsetattr(in, TCSANOW, &saved);
  ::tcflush(in, TCIFLUSH);
}

}  // namespace

TerminalMode::TerminalMode(int inFd, int outFd) : in_(inFd), out_(outFd) {
  if (::tcgetattr(in_, &saved_) != 0) {
    throw FatalError(std::string("Terminal nicht einstellbar: ") + std::strerror(errno));
  }
}

void TerminalMode::Enter() {
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // ISIG stays: Ctrl-C, Ctrl-\ and Ctrl-Z still raise their signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Input typed before the program took the terminal was not meant for it; keys
  // typed while it was stopped were (they wait as keys typed ahead do).
  if (!SetAttributes(in_, raw, enteredBefore_ ? TCSADRAIN : TCSAFLUSH)) {
    // A terminal that has gone away (hung up while the hang-up signal was ignored,
    // and found so on the continue that came with it) answers EIO: the same end as
    // the signal.
    if (errno == EIO) throw TerminalExit{ExitStatusForSignal(SIGHUP)};
    throw FatalError(std::string("Terminal nicht einstellbar: ") + std::strerror(errno));
  }
  rawSet_ = true;
  enteredBefore_ = true;
  ArmEmergencyRestore(out_, in_, saved_, kResetCursorAndAttributes);
  WriteAll(out_, kEnterAlternateScreen);
  alternateScreen_ = true;
  ArmEmergencyRestore(out_, in_, saved_,
                      std::string(kResetCursorAndAttributes) + kLeaveAlternateScreen);
}

void TerminalMode::Leave() noexcept {
  if (!rawSet_) return;
  DisarmEmergencyRestore();
  std::string undo = kResetCursorAndAttributes;
  if (alternateScreen_) undo += kLeaveAlternateScreen;
  if (EndingSignal() != 0) {
    GiveBackWithoutBlocking(in_, out_, undo, saved_);
  } else {
    TryWriteAll(out_, undo);  // the terminal may be gone: nothing more to do about it then
    SetAttributes(in_, saved_);
  }
  rawSet_ = false;
  alternateScreen_ = false;
}

TerminalSize TerminalMode::Size() const {
  winsize size{};
  if (::ioctl(out_, TIOCGWINSZ, &size) != 0 && ::ioctl(in_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace grumbolt
