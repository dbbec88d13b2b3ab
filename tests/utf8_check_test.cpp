// SPDX-License-Identifier: MIT
// The check that the terminal shows UTF-8: the cursor report read and judged, and
// the program on a pseudo-terminal that answers as a terminal without UTF-8 would.
#include "terminal/utf8_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/terminal_entry.h"
#include "support/pseudo_terminal.h"
#include "terminal/terminal_probe.h"

namespace grumbolt {
namespace {

TEST(Utf8Check, CursorReportsAreReadWholeOrNotAtAll) {
  const struct {
    const char* reply;
    std::optional<CursorPosition> expected;
  } cases[] = {
      {"\x1b[2;2R", CursorPosition{2, 2}},
      {"\x1b[2;3R", CursorPosition{2, 3}},
      {"\x1b[25;80R", CursorPosition{25, 80}},
      {"\x1b[2;R", std::nullopt},
      {"\x1b[;2R", std::nullopt},
      {"\x1b[2R", std::nullopt},
      {"\x1b[0;2R", std::nullopt},
      {"\x1b[2;2;1R", std::nullopt},
      {"\x1b[?2;2R", std::nullopt},
      {"\x1b[2;2c", std::nullopt},
      {"\x1b[2;-2R", std::nullopt},
      {"\x1b[99999;2R", std::nullopt},
      {"2;2R", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCursorReport(c.reply), c.expected) << c.reply + 1;
  }
}

TEST(Utf8Check, OneColumnForTheTwoByteCharacterIsUtf8AndAnythingElseIsNot) {
  const struct {
    CursorPosition report;
    Utf8Verdict verdict;
  } cases[] = {
      {{2, 2}, Utf8Verdict::kShowsUtf8},
      {{2, 3}, Utf8Verdict::kNoUtf8},  // two characters, as under a Latin-1 locale
      {{2, 4}, Utf8Verdict::kNoUtf8},
      {{2, 1}, Utf8Verdict::kNoUtf8},  // nothing shown at all
      {{1, 2}, Utf8Verdict::kNotThisCheck},
      {{5, 3}, Utf8Verdict::kNotThisCheck},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeUtf8(c.report), c.verdict) << c.report.row << ";" << c.report.column;
  }
  for (char c : std::string_view(kNoUtf8Message)) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "plain ASCII only";
  }
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct ProgramEnd {
  int status = -1;
  std::string errors;  // what the program wrote on standard error
  std::string output;  // what it wrote to the terminal
  bool settingsBack = false;
};

// The whole program (as main runs it after its checks) on a pseudo-terminal, in the
// foreground there; once the UTF-8 check's query has come, the terminal answers with
// answer, then with device attributes, then with keys.
ProgramEnd RunProgramAnswering(const std::string& answer, const std::string& keys) {
  testing::PseudoTerminal pty;
  termios before{};
  ::tcgetattr(pty.Slave(), &before);
  int errors[2];
  if (::pipe(errors) != 0) throw std::runtime_error("no pipe");
  const std::string slaveName = ::ptsname(pty.Master());
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(errors[0]);
    ::setsid();
    const int fd = ::open(slaveName.c_str(), O_RDWR);
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::_exit(RunInTerminal(1, ExperimentOptions{}));
  }
  ::close(errors[1]);
  ProgramEnd end;
  pty.WaitFor(kUtf8CheckQuery);
  pty.Type(answer + "\x1b[?1;2c" + keys);
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
    end.errors.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  end.output = pty.Take();
  termios after{};
  ::tcgetattr(pty.Slave(), &after);
  end.settingsBack = SameSettings(before, after);
  return end;
}

constexpr char kRestore[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

TEST(Utf8Check, ATerminalWithoutUtf8GetsOneSentenceAndIsGivenBack) {
  // Esc after the answers: a program that let the answer pass would end with 0.
  const ProgramEnd end = RunProgramAnswering("\x1b[2;3R", "\x1b");
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.errors, std::string("grumbolt: ") + kNoUtf8Message + "\n");
  EXPECT_TRUE(end.settingsBack) << "the terminal settings came back";
  ASSERT_GE(end.output.size(), std::strlen(kRestore));
  EXPECT_EQ(end.output.substr(end.output.size() - std::strlen(kRestore)), kRestore)
      << "the alternate screen left, last";
  // The queries went out in one piece: the check first, the probe after it.
  EXPECT_NE(end.output.find(std::string(kUtf8CheckQuery) + std::string(kProbeQueries)),
            std::string::npos);
}

// A terminal that shows UTF-8, or answers nothing to the cursor query, runs on: Esc in
// the dialog ends the program normally.
TEST(Utf8Check, ATerminalThatShowsUtf8OrDoesNotAnswerRunsOn) {
  for (const char* answer : {"\x1b[2;2R", ""}) {
    const ProgramEnd end = RunProgramAnswering(answer, "\x1b");
    EXPECT_EQ(end.status, 0) << end.errors;
    EXPECT_EQ(end.errors, "Lauf 1: --seed 1\n") << "nothing but the seed of the run shown";
    EXPECT_TRUE(end.settingsBack);
  }
}

}  // namespace
}  // namespace grumbolt
