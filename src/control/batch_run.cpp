// The batch mode: its files, its ending signals and its progress line around the
// sweep of its runs.
#include "control/batch_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "base/exit_status.h"
#include "base/fatal_error.h"
#include "control/batch_progress.h"
#include "control/run_start.h"
#include "control/run_summary.h"
#include "control/sweep_run.h"

namespace grumbolt {

namespace {

volatile std::sig_atomic_t endingSignal = 0;

extern "C" void RecordEndingSignal(int signalNumber) {
  if (endingSignal == 0) endingSignal = signalNumber;
}

// SIGINT, SIGTERM and SIGHUP only recorded while it lives, so that the loop ends
// after the rows due; a signal inherited as ignored (nohup, a background job)
// stays ignored.
class EndingSignals {
 public:
  EndingSignals() {
    endingSignal = 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = RecordEndingSignal;
      sigemptyset(&action.sa_mask);
      ::sigaction(kSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
    }
  }
  ~EndingSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  int Received() const { return endingSignal; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[std::size(kSignals)]{};
};

}  // namespace

// The time of day in nanoseconds, the seed of a batch given none.
static std::uint64_t ClockNanos() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

BatchMeadow::BatchMeadow(SessionRecord& session) {
  rows_.session = &session;
}

void BatchMeadow::StartRun(const FieldSettings& field) {
  MeadowRecord& m = meadow_;
  // Seeded from the fixed seed alone: the sweep always sets one.
  StartMeadowRun(m, rows_, nullptr);
  m.fieldWidth = field.width;
  m.fieldHeight = field.height;
  m.population.grassCount = field.grass;
  m.population.rabbitCount = field.rabbits;
  m.population.foxCount = field.foxes;
  PlaceField(m, [](CurrentCell, CellCode) {});
  StartRowsOfRun(m, rows_);
}

int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  std::optional<CsvFile> summary;
  if (options.summaryPath) {
    try {
      summary.emplace(*options.summaryPath, kSummaryHeader);
    } catch (const FatalError& error) {
      std::fprintf(stderr, "grumbolt: %s\n", error.what());
      return 1;
    }
  }
  SessionRecord session;
  // The options name standard output when no file is given.
  if (!OpenSession(session, options)) return 1;
  EndingSignals signals;
  // Without a seed the clock gives the first, and run k has that one plus k - 1, so
  // that the batch can be repeated as a whole.
  const std::uint64_t firstSeed = seed ? *seed : ClockNanos();
  // Rows on the same terminal would run through the line: it is shown only when
  // nothing else goes there.
  const bool rowsOnTerminal =
      (options.csvPath == "-" || options.summaryPath == "-") && ::isatty(STDOUT_FILENO) == 1;
  BatchProgress progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1 && !rowsOnTerminal);
  int status = 0;
  try {
    const int received = RunSweep({options, firstSeed, options.jobs.value_or(AvailableProcessors()),
                                   session, summary ? &*summary : nullptr, progress,
                                   [&signals] { return signals.Received(); }});
    if (received != 0) status = ExitStatusForSignal(received);
  } catch (const FatalError& error) {
    progress.Erase();
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    status = 1;
  }
  progress.Erase();
  if (summary) {
    const std::string error = summary->Finish();
    if (!error.empty()) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  return EndSession(session, status);
}

}  // namespace grumbolt
