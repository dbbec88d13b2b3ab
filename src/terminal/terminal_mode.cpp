// Raw mode and the alternate screen, with their undo in the right order.
#include "terminal/terminal_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/fatal_error.h"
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

bool SetAttributes(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSAFLUSH, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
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
  if (!SetAttributes(in_, raw)) {
    throw FatalError(std::string("Terminal nicht einstellbar: ") + std::strerror(errno));
  }
  rawSet_ = true;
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
  TryWriteAll(out_, undo);  // the terminal may be gone: nothing more to do about it then
  SetAttributes(in_, saved_);
  rawSet_ = false;
  alternateScreen_ = false;
}

TerminalSize TerminalMode::Size() const {
  winsize size{};
  if (::ioctl(out_, TIOCGWINSZ, &size) != 0 && ::ioctl(in_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace grumbolt
