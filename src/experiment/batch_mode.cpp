// SPDX-License-Identifier: MIT
// The batch mode: its files, its ending signals and its progress line around the
// sweep of its runs.
#include "experiment/batch_mode.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "base/bounded_write.h"
#include "base/clock.h"
#include "base/ending_signals.h"
#include "base/exit_status.h"
#include "base/fatal_error.h"
#include "experiment/batch_files.h"
#include "experiment/batch_progress.h"
#include "experiment/repetition_stats.h"
#include "experiment/run_summary.h"
#include "experiment/sweep_resume.h"
#include "experiment/sweep_run.h"
#include "session/session_record.h"

namespace grumbolt {

namespace {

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

// The seed of run 1 and the part's runs already done: a sweep resumed goes on with
// the runs its files lack, from their seed; without a seed the clock gives the
// first, and run k has that one plus k - 1, so that the batch can be repeated as a
// whole. False, said on standard error, when the files cannot be resumed.
bool FirstSeedAndSkip(std::optional<std::uint64_t> seed, const ExperimentOptions& options,
                      std::uint64_t& firstSeed, std::uint64_t& skip) {
  if (options.resume) {
    if (const std::string error = ResumeSweepFiles(options, seed, skip); !error.empty()) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      return false;
    }
  }
  firstSeed = seed ? *seed : TimeOfDayNanos();
  return true;
}

}  // namespace

int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  // From before the files are opened (a named pipe's opening waits for its reader)
  // to the last seed line: a signal ends the batch at once, and a second one cannot
  // cut the way out short.
  EndingSignals signals(EndingSignals::Afterwards::kHoldToTheEnd);
  std::uint64_t firstSeed = 0;
  std::uint64_t skip = 0;
  if (!FirstSeedAndSkip(seed, options, firstSeed, skip)) return 1;
  std::optional<CsvFile> summary;
  std::optional<CsvFile> statsFile;
  RepetitionStats stats([&](std::string_view lines) { statsFile->AddLine(lines); });
  SessionRecord session;
  if (const int refused = OpenBatchFiles(options, summary, statsFile, session); refused != 0) {
    return refused;
  }
  // Opened, the new files are still empty: each gets its record. Without one the
  // sweep still runs; only a later --resume or --join lacks it, and says so.
  if (const std::string error = RecordSweepFiles(options, firstSeed); !error.empty()) {
    std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
  }
  // Rows on the same terminal would run through the line: it is shown only when
  // nothing else goes there.
  const bool rowsOnTerminal =
      (options.csvPath == "-" || options.summaryPath == "-" || options.statsPath == "-") &&
      ::isatty(STDOUT_FILENO) == 1;
  const bool errorsOnTerminal = ::isatty(STDERR_FILENO) == 1;
  BatchProgress progress(STDERR_FILENO, errorsOnTerminal && !rowsOnTerminal);
  ProgressLog log(STDERR_FILENO);
  if (options.progress && !errorsOnTerminal) progress.LogTo(log);
  // The combinations left out, named before the runs.
  if (const std::string skipped = SkippedLines(options); !skipped.empty()) {
    WriteWhole(STDERR_FILENO, skipped, AfterEndingSignal::kGrace);
  }
  int status = 0;
  try {
    const int received =
        RunSweep({options, firstSeed, options.jobs.value_or(AvailableProcessors()), session,
                  summary ? &*summary : nullptr, progress, [] { return EndingSignal(); },
                  statsFile ? &stats : nullptr, BestBatchLoop(), skip});
    if (received != 0) status = ExitStatusForSignal(received);
    if (statsFile) stats.Finish();
  } catch (const CsvReaderGone&) {
    // Told by the end alone, after the seed lines.
  } catch (const FatalError& error) {
    progress.Erase();
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    status = 1;
  }
  progress.Erase();
  if (options.progress && !errorsOnTerminal && status == 0) log.Finish();
  bool readerGone = false;
  for (std::optional<CsvFile>* file : {&summary, &statsFile}) {
    if (!*file) continue;
    const std::string error = (*file)->Finish();
    readerGone = readerGone || (*file)->ReaderGone();
    if (!error.empty() && !(*file)->ReaderGone()) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  if (status == 0 && EndingSignal() != 0) status = ExitStatusForSignal(EndingSignal());
  status = EndSession(session, status);
  // A reader that went away was seen as a failed write (the files ignore SIGPIPE),
  // so that the seed lines went out first.
  if ((readerGone || session.readerGone) && EndingSignal() == 0) EndAsAClosedPipeDoes();
  return status;
}

}  // namespace grumbolt
