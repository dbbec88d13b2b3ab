// SPDX-License-Identifier: MIT
// Peak resident memory of the program itself: started on a pseudo-terminal
// through the dialog's defaults, left running at delay 0, then a curve plot.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "bench_support.h"
#include "support/pseudo_terminal.h"

namespace grumbolt::bench {
namespace {

using namespace std::chrono_literals;

// A field of /proc/PID/status in kibibytes ("VmHWM", the peak resident set), or -1.
long StatusKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0)
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

// In the child of a fork: only calls that are safe between fork and exec.
[[noreturn]] void RunProgramOn(const char* terminal, char* const environment[]) {
  ::setsid();
  const int fd = ::open(terminal, O_RDWR);
  if (fd < 0) ::_exit(126);
  ::ioctl(fd, TIOCSCTTY, 0);
  ::dup2(fd, STDIN_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
  if (fd > STDERR_FILENO) ::close(fd);
  if (::chdir(GRUMBOLT_DATA_DIR) != 0) ::_exit(126);
  ::execle(GRUMBOLT_PROGRAM, GRUMBOLT_PROGRAM, "--seed", "1", static_cast<char*>(nullptr),
           environment);
  ::_exit(127);
}

void Type(int master, std::string_view keys) {
  if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing on the pseudo-terminal failed");
  }
}

void Memory(benchmark::State& state) {
  double peakMiB = 0;
  for (auto _ : state) {
    testing::PseudoTerminal terminal(80, 25, testing::PseudoTerminal::Output::kCounted);
    char term[] = "TERM=xterm-256color";
    char lang[] = "LANG=C.UTF-8";
    char* const environment[] = {term, lang, nullptr};
    const pid_t child = ::fork();
    if (child == 0) RunProgramOn(terminal.SlaveName().c_str(), environment);
    // Enter at the six prompts and at "Go!": the default run, 60 x 25 at delay 0.
    std::this_thread::sleep_for(300ms);
    Type(terminal.Master(), "\r\r\r\r\r\r\r");
    std::this_thread::sleep_for(3s);
    // A key opens the pause menu, "g" plots the curves of all that was recorded.
    Type(terminal.Master(), "x");
    std::this_thread::sleep_for(200ms);
    Type(terminal.Master(), "g");
    std::this_thread::sleep_for(1500ms);
    int status = 0;
    const bool running = ::waitpid(child, &status, WNOHANG) == 0;
    const long peak = running ? StatusKiB(child, "VmHWM") : -1;
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    if (!running || peak < 0) {
      state.SkipWithError("the program did not run on the pseudo-terminal");
      return;
    }
    if (terminal.BytesRead() < 100000) {
      state.SkipWithError("the program drew too little to have run");
      return;
    }
    peakMiB = static_cast<double>(peak) / 1024.0;
  }
  state.counters["peak_rss_MiB"] = peakMiB;
}

BENCHMARK(Memory)->Name("Memory")->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace grumbolt::bench
