// The real terminal port on a pseudo-terminal: the run loop's passes per second
// at delay 0, and the real time that chains of waits take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "control/run_loop.h"
#include "history/graphics_device.h"
#include "screen/terminal_port.h"

namespace grumbolt::bench {
namespace {

// The run loop's passes, each an action and a look at the keyboard, as the
// program makes them.
void RealTerminal(benchmark::State& state) {
  DrainedTerminal terminal(80, 25);
  SignalWatch signals;
  TerminalPort port(terminal.Slave(), terminal.Slave(), signals);
  TextConsole console(port);
  GraphicsDevice graphics(port);
  Program p(console, graphics);
  SetUpMeadow(p, 80, 24);
  for (auto _ : state) RunPass(p);
  if (p.lastKey != 'x') state.SkipWithError("a key arrived that nobody typed");
  port.Finish();
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["terminal_MiB_per_s"] = benchmark::Counter(
      static_cast<double>(terminal.BytesRead()) / (1024.0 * 1024.0), benchmark::Counter::kIsRate);
}

// Real time of count waits of ms each, a look at the keyboard after every one,
// against the time they ask for.
void Waits(benchmark::State& state, int count, std::uint16_t ms, bool poll) {
  DrainedTerminal terminal(80, 25);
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
