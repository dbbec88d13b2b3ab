// SPDX-License-Identifier: MIT
// Asks the terminal on standard input/output what it is, the way the program will,
// and writes what it learnt to the file named by the first argument: the answers,
// whether it has sixel, the sixel screen chosen, and any keys typed meanwhile.
// Built with the tests (tests/probe_terminal in the build directory), not run by them.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/terminal_probe.h"

namespace {

const char* KindName(grumbolt::TerminalAnswer::Kind kind) {
  switch (kind) {
    case grumbolt::TerminalAnswer::Kind::kDeviceAttributes:
      return "attributes";
    case grumbolt::TerminalAnswer::Kind::kGraphicsAttributes:
      return "graphics";
    case grumbolt::TerminalAnswer::Kind::kWindowReport:
      return "window";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: probe_terminal REPORT-FILE\n");
    return 2;
  }
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    std::perror("tcgetattr");
    return 1;
  }
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  const std::string_view queries = grumbolt::kProbeQueries;
  if (write(STDOUT_FILENO, queries.data(), queries.size()) < 0) return 1;

  grumbolt::KeyDecoder decoder;
  std::vector<grumbolt::TerminalAnswer> answers;
  std::string keys;
  grumbolt::ProbeFindings findings;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!findings.attributesAnswered) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    decoder.Add(std::string_view(buffer, static_cast<std::size_t>(got)));
    for (const grumbolt::TerminalAnswer& answer : decoder.TakeAnswers()) {
      findings.Take(answer);
      answers.push_back(answer);
    }
    keys += decoder.TakeKeys();
  }
  decoder.Timeout(grumbolt::KeyDecoder::kEscTimeoutMs);
  keys += decoder.TakeKeys();
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);

  winsize size{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  const grumbolt::WindowSize window{size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};

  std::ofstream report(argv[1]);
  for (const grumbolt::TerminalAnswer& answer : answers) {
    report << "answer " << KindName(answer.kind) << ' ' << answer.parameters << '\n';
  }
  report << "window " << window.rows << 'x' << window.columns << ' ' << window.widthPixels << 'x'
         << window.heightPixels << '\n';
  report << "sixel " << (findings.sixel ? "yes" : "no") << '\n';
  report << "screen "
         << grumbolt::DescribeSixelScreen(grumbolt::ChooseSixelScreen(findings, window)) << '\n';
  report << "keys " << keys.size() << '\n';
  return 0;
}
