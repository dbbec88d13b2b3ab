// SPDX-License-Identifier: MIT
// Runs a program on a pseudo-terminal of its own between it and the terminal this
// relay runs in, so that an end-to-end test can type keys into a terminal window
// it has no keyboard for. Everything passes through unchanged both ways (the
// program's output to the terminal, the terminal's answers to the program), the
// program's output is also appended to a log file, and whatever is written into
// the key pipe reaches the program as typed keys. The window size, pixels
// included, is handed on. When the program ends, its exit status (or 128 + the
// signal that ended it) is written to the status file.
// Usage: pty_relay KEY-FIFO LOG-FILE STATUS-FILE PROGRAM [ARGUMENTS...]
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: pty_relay KEY-FIFO LOG-FILE STATUS-FILE PROGRAM [ARGS...]\n");
    return 2;
  }
  const int keys = ::open(argv[1], O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never at its end
  const int log = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (keys < 0 || log < 0) {
    std::perror("pty_relay: key pipe or log");
    return 1;
  }

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::perror("pty_relay: pseudo-terminal");
    return 1;
  }
  const std::string slaveName = ::ptsname(master);
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) ::ioctl(master, TIOCSWINSZ, &size);

  const pid_t child = ::fork();
  if (child == 0) {
    // A session of its own with the new terminal as its controlling terminal, so
    // that the program is in the foreground there.
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0) ::_exit(127);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    ::execvp(argv[4], argv + 4);
    ::_exit(127);
  }

  // The outer terminal raw: bytes pass as they are, nothing is echoed twice.
  termios saved{};
  const bool outerIsTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (outerIsTerminal) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  char buffer[65536];
  for (;;) {
    pollfd fds[3] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {keys, POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program and all it started have closed the terminal
      const auto got = static_cast<std::size_t>(n);
      if (!WriteAll(STDOUT_FILENO, buffer, got)) break;
      WriteAll(log, buffer, got);
    }
    for (int i : {1, 2}) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) WriteAll(master, buffer, static_cast<std::size_t>(n));
    }
  }

  int status = 0;
  ::waitpid(child, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (outerIsTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  const std::string text = std::to_string(code) + "\n";
  const std::string temporary = std::string(argv[3]) + ".tmp";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    WriteAll(out, text.data(), text.size());
    ::close(out);
    ::rename(temporary.c_str(), argv[3]);
  }
  return 0;
}
