// The batch mode's loop of runs, its ending signals and its progress line.
#include "control/batch_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "base/ending_signals.h"
#include "base/exit_status.h"
#include "base/fatal_error.h"
#include "control/batch_progress.h"
#include "control/run_start.h"

namespace grumbolt {

namespace {

// The rounds between two looks at the signals and the progress line: a few
// milliseconds of work.
constexpr std::int64_t kSlice = 1 << 16;

// After the seed lines: the end a shell expects of a program whose reader went away
// (`seq | head`), by SIGPIPE's own default action.
void EndAsAClosedPipeDoes() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGPIPE, &byDefault, nullptr);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  ::raise(SIGPIPE);
}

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
  field_.Take(m.grid, options.width, options.height);
  StartRowsOfRun(m, rows_);
}

int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  // From before the file is opened (a named pipe's opening waits for its reader) to
  // the last seed line: a signal ends the batch at once, and a second one cannot cut
  // the way out short.
  EndingSignals signals(EndingSignals::Afterwards::kHoldToTheEnd);
  SessionRecord session;
  // The options name standard output when no file is given.
  if (!OpenSession(session, options)) return StatusOfFailedOpen();
  BatchMeadow meadow(session);
  MeadowRecord& p = meadow.meadow();
  // Without a seed the clock gives the first, and run k has that one plus k - 1, so
  // that the batch can be repeated as a whole.
  p.random.fixedSeed = seed ? *seed : ClockNanos();
  // Rows on the same terminal would run through the line: it is shown only when the
  // rows go elsewhere.
  const bool rowsOnTerminal = options.csvPath == "-" && ::isatty(STDOUT_FILENO);
  BatchProgress progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1 && !rowsOnTerminal,
                         options.rounds, options.runs);
  int status = 0;
  try {
    for (std::uint64_t run = 1; run <= options.runs && EndingSignal() == 0; ++run) {
      meadow.StartRun(options);
      while (p.roundCount < options.rounds && EndingSignal() == 0) {
        meadow.RunRounds(std::min(options.rounds, p.roundCount + kSlice));
        progress.Update(run, p.roundCount);
      }
    }
  } catch (const CsvReaderGone&) {
    // Told by the end alone, after the seed lines.
  } catch (const FatalError& error) {
    progress.Erase();
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    status = 1;
  }
  progress.Erase();
  if (status == 0 && EndingSignal() != 0) status = ExitStatusForSignal(EndingSignal());
  status = EndSession(session, status);
  // A reader that went away was seen as a failed write (the file ignores SIGPIPE),
  // so that the seed lines went out first.
  if (session.readerGone && EndingSignal() == 0) EndAsAClosedPipeDoes();
  return status;
}

}  // namespace grumbolt
