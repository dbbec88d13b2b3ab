// SPDX-License-Identifier: MIT
// Telling the program's own terminal by its device number.
#include "app/own_terminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "base/argument_text.h"

namespace grumbolt {

namespace {

// /dev/tty: character device 5, 0 on this system, the process's controlling terminal.
constexpr unsigned kControllingTerminalMajor = 5;
constexpr unsigned kControllingTerminalMinor = 0;

}  // namespace

bool NamesOwnTerminal(const std::string& path) {
  struct stat named {};
  if (path == "-" || ::stat(path.c_str(), &named) != 0 || !S_ISCHR(named.st_mode)) return false;
  if (major(named.st_rdev) == kControllingTerminalMajor &&
      minor(named.st_rdev) == kControllingTerminalMinor) {
    return true;
  }
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat standard {};
    if (::isatty(fd) == 1 && ::fstat(fd, &standard) == 0 && S_ISCHR(standard.st_mode) &&
        standard.st_rdev == named.st_rdev) {
      return true;
    }
  }
  return false;
}

std::string OwnTerminalRefusal(const std::string& path) {
  return "--csv \"" + Printable(path) + "\" (das Terminal des Programms) gibt es nur mit --batch";
}

}  // namespace grumbolt
