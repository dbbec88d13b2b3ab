// The batch mode's loop of runs, its ending signals and its progress line.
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

namespace grumbolt {

namespace {

// The rounds between two looks at the signals and the progress line: a few
// milliseconds of work.
constexpr std::int64_t kSlice = 1 << 16;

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

void BatchMeadow::StartRun(const ExperimentOptions& options) {
  MeadowRecord& m = meadow_;
  // Seeded from the fixed seed alone: RunBatch always sets one.
  StartMeadowRun(m, rows_, nullptr);
  m.fieldWidth = options.width;
  m.fieldHeight = options.height;
  m.population.grassCount = options.grass;
  m.population.rabbitCount = options.rabbits;
  m.population.foxCount = options.foxes;
  PlaceField(m, [](CurrentCell, CellCode) {});
  StartRowsOfRun(m, rows_);
}

int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  SessionRecord session;
  // The options name standard output when no file is given.
  if (!OpenSession(session, options)) return 1;
  EndingSignals signals;
  BatchMeadow meadow(session);
  MeadowRecord& p = meadow.meadow();
  // Without a seed the clock gives the first, and run k has that one plus k - 1, so
  // that the batch can be repeated as a whole.
  p.random.fixedSeed = seed ? *seed : ClockNanos();
  const std::int64_t total = options.rounds * static_cast<std::int64_t>(options.runs);
  // Rows on the same terminal would run through the line: it is shown only when the
  // rows go elsewhere.
  const bool rowsOnTerminal = options.csvPath == "-" && ::isatty(STDOUT_FILENO);
  BatchProgress progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1 && !rowsOnTerminal, total,
                         options.runs);
  int status = 0;
  try {
    std::int64_t roundsBefore = 0;
    for (std::uint64_t run = 1; run <= options.runs && signals.Received() == 0; ++run) {
      meadow.StartRun(options);
      while (p.roundCount < options.rounds && signals.Received() == 0) {
        meadow.RunRounds(std::min(options.rounds, p.roundCount + kSlice));
        progress.Update(run, roundsBefore + p.roundCount);
      }
      roundsBefore += p.roundCount;
    }
  } catch (const FatalError& error) {
    progress.Erase();
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    status = 1;
  }
  progress.Erase();
  if (status == 0 && signals.Received() != 0) status = ExitStatusForSignal(signals.Received());
  return EndSession(session, status);
}

}  // namespace grumbolt
