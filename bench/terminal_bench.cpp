// SPDX-License-Identifier: MIT
// The real terminal port on a pseudo-terminal: the run loop's passes per second
// at delay 0, and the real time that chains of waits take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "control/action_report.h"
#include "control/run_loop.h"
#include "graphics/graphics_device.h"
#include "meadow/meadow.h"
#include "support/pseudo_terminal.h"
#include "terminal/terminal_port.h"

namespace grumbolt::bench {
namespace {

// The run loop's passes at delay 0, each an action and a poll of the keyboard, as
// the program makes them, side by side with the actions alone on the headless
// console.
void RealTerminal(benchmark::State& state) {
  testing::PseudoTerminal terminal(80, 25, testing::PseudoTerminal::Output::kCounted);
  SignalWatch signals;
  TerminalPort port(terminal.Slave(), terminal.Slave(), signals);
  TextConsole console(port);
  GraphicsDevice graphics(port);
  Program p(console, graphics);
  SetUpMeadow(p, 80, 24);
  HeadlessMeadow headless(80, 24);
  DelayZeroSteps steps(p);
  DelayZeroSteps headlessSteps(headless.program);
  const auto start = std::chrono::steady_clock::now();
  SideBySideTurns(
      state, [&p, &steps] { RunPassesOfTurn(p, steps); },
      [&headlessSteps] {
        for (std::int64_t left = kTurn; left > 0;) left -= headlessSteps.Passes(left);
      });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (p.lastKey != 'x') state.SkipWithError("a key arrived that nobody typed");
  port.Finish();
  state.counters["terminal_MiB_per_s"] =
      static_cast<double>(terminal.BytesRead()) / (1024.0 * 1024.0) / took.count();
}

// Real time of count waits of ms each, a look at the keyboard after every one,
// against the time they ask for.
void Waits(benchmark::State& state, int count, std::uint16_t ms, bool poll) {
  testing::PseudoTerminal terminal(80, 25, testing::PseudoTerminal::Output::kCounted);
  SignalWatch signals;
  TerminalPort port(terminal.Slave(), terminal.Slave(), signals);
  TextConsole console(port);
  console.CursorHidden();
  double ratio = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      console.Delay(ms);
      if (poll && console.KeyPressed()) {
        state.SkipWithError("a key arrived that nobody typed");
        return;
      }
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    ratio = took.count() / (static_cast<double>(count) * ms);
  }
  port.Finish();
  state.counters["real_per_expected"] = ratio;
}

BENCHMARK(RealTerminal)->Name("RealTerminal");
BENCHMARK_CAPTURE(Waits, Delay1, 4000, 1, true)
    ->Name("Timing/4000xDelay1")
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Waits, Delay89, 20, 89, false)
    ->Name("Timing/20xDelay89")
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumbolt::bench
