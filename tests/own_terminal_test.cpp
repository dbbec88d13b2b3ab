// SPDX-License-Identifier: MIT
// Telling the program's own terminal among the paths --csv may name.
#include "app/own_terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/pseudo_terminal.h"

namespace grumbolt {
namespace {

TEST(OwnTerminal, IsToldByItsDeviceWhateverThePath) {
  testing::PseudoTerminal pty;
  const std::string file = ::testing::TempDir() + "own_terminal_rows.csv";
  std::ofstream(file) << "run\n";
  struct Case {
    const char* name;
    std::string path;
    bool own;  // with the pseudo-terminal as standard output
  };
  const Case cases[] = {
      {"the controlling terminal", "/dev/tty", true},
      {"the terminal's own path", pty.SlaveName(), true},
      {"standard output by name", "/dev/stdout", true},
      {"standard output by descriptor", "/proc/self/fd/1", true},
      {"another device", "/dev/null", false},
      {"a file", file, false},
      {"a file not there yet", file + ".new", false},
      {"standard output as a dash, refused elsewhere", "-", false},
  };
  for (const Case& c : cases) {
    // In a child whose standard output is the pseudo-terminal, as a session's is.
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pty.Slave(), STDOUT_FILENO);
      ::_exit(NamesOwnTerminal(c.path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status) == 1, c.own) << c.name << ": " << c.path;
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace grumbolt
