// SPDX-License-Identifier: MIT
// Running a sweep's runs on worker threads and writing their rows in run order.
#include "experiment/sweep_run.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/ending_signals.h"
#include "base/fatal_error.h"
#include "experiment/repetition_stats.h"
#include "experiment/run_hand_over.h"
#include "experiment/run_summary.h"
#include "experiment/spill_file.h"
#include "experiment/sweep_worker.h"

namespace grumbolt {

namespace {

// How long the writing thread waits for rows before it looks at the signals and
// the progress line again.
constexpr auto kWriterWait = std::chrono::milliseconds(20);
// The memory of a sweep's rows: each run's rows before they are handed over, and
// those of the runs not being written that stay in memory.
constexpr std::size_t kJobsRowBytes = std::size_t{8} << 20;
constexpr std::size_t kHeldBytes = std::size_t{12} << 20;
// The bytes read from the temporary file at a time.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// The rows handed to a file at a time: a megabyte a write, since each write of a
// regular file costs its lock, a look at its size and a call of its own, which at
// 64 KiB each held the writing to some two thirds of what it is now.
constexpr std::size_t kRowsAtOnce = std::size_t{1} << 20;
// Threads per processor at most: more jobs than that run in turn on each thread,
// as the system would share the processors among more threads, without the memory
// and the start of a thread each.
constexpr unsigned kThreadsPerProcessor = 4;
constexpr unsigned kLeastThreads = 16;
// More jobs than this run this many at a time: a meadow each, and its rows, within
// the sweep's memory, and far more than the processors can run at once.
constexpr std::uint64_t kMostRunsUnderWay = 1024;

// The rounds of the part's runs in all, a combination at a time.
double TotalRounds(const ExperimentOptions& o, const RunList& runs) {
  double total = 0;
  if (runs.count == 0) return 0;
  for (std::uint64_t c = CombinationOfRun(o, runs.first); c <= CombinationOfRun(o, runs.Last());
       ++c) {
    const std::uint64_t start = FirstRunOfCombination(o, c);
    total += RoundsInRuns(runs.CountWithin(start, start + RunsOfCombination(o, c) - 1),
                          PointOfCombination(o, c).rounds);
  }
  return total;
}

// Whole rows to a file a megabyte at a time, written from where they are; a write
// that fails keeps every whole row it wrote. A run's first row goes out at once, as in a session on
// the terminal: a file that cannot be written is known before the rounds are.
void AddRows(CsvFile* file, std::string_view rows, bool& runStarted) {
  if (file == nullptr) return;
  if (!runStarted && !rows.empty()) {
    const std::size_t first = rows.find('\n') + 1;
    file->AddLine(rows.substr(0, first));
    file->Flush();
    rows.remove_prefix(first);
    runStarted = true;
  }
  while (rows.size() > kRowsAtOnce) {
    const std::size_t cut = rows.rfind('\n', kRowsAtOnce - 1) + 1;
    const std::size_t end = cut > 0 ? cut : rows.find('\n') + 1;
    file->AddRows(rows.substr(0, end));
    rows.remove_prefix(end);
  }
  file->AddRows(rows);
}

// The statistics across repetitions take a run's rows as they are written.
void AddToStats(const SweepRequest& request, std::string_view rows) {
  CsvRow row;
  while (!rows.empty()) {
    const std::size_t end = rows.find('\n');
    if (ParseCsvRow(rows.substr(0, end), row)) {
      request.stats->AddRow(CombinationOfRun(request.options, row.run), row);
    }
    rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
  }
}

// Writes the pieces to their files. Once an output is given up (its reader took
// nothing within the signal's grace), its pieces are passed over unread.
// runStarted: some of the run's rows are written already.
void WritePieces(const SweepRequest& request, const std::vector<OutputPiece>& pieces,
                 std::string& scratch, bool& runStarted) {
  for (const OutputPiece& piece : pieces) {
    CsvFile* file =
        piece.summary ? request.summary : (request.session.csv ? &*request.session.csv : nullptr);
    const bool toStats = !piece.summary && request.stats != nullptr;
    if (file != nullptr && file->GivenUp()) file = nullptr;
    if (file == nullptr && !toStats) continue;
    if (piece.summary) {
      if (piece.inFile) {
        scratch.clear();
        piece.file->Read(piece.offset, piece.length, scratch);
      }
      file->AddLine(piece.inFile ? scratch : piece.bytes);
      continue;
    }
    if (!piece.inFile) {
      if (toStats) AddToStats(request, piece.bytes);
      AddRows(file, piece.bytes, runStarted);
      continue;
    }
    // Read a block at a time, each written up to its last line end.
    scratch.clear();
    for (std::size_t done = 0; done < piece.length && (toStats || !file->GivenUp());) {
      const std::size_t length = std::min(kReadBlock, piece.length - done);
      piece.file->Read(piece.offset + done, length, scratch);
      piece.file->Release(piece.offset + done, length);
      done += length;
      const std::size_t end = done == piece.length ? scratch.size() : scratch.rfind('\n') + 1;
      const std::string_view rows = std::string_view(scratch).substr(0, end);
      if (toStats) AddToStats(request, rows);
      AddRows(file != nullptr && !file->GivenUp() ? file : nullptr, rows, runStarted);
      scratch.erase(0, end);
    }
  }
}

// In a worker as it starts: the ending signals go to the other threads. A signal
// that comes before finds handlers that only record it, in whichever thread.
void BlockEndingSignalsHere() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
}

// The writing thread's loop over the runs in order, until every one is written or
// an ending signal comes (its number returned).
// runStarted: rows of the run being written went out.
int WriteInOrder(const SweepRequest& request, RunHandOver& handOver, const SweepTally& tally,
                 bool& runStarted) {
  std::vector<OutputPiece> pieces;
  std::string scratch;
  std::uint64_t runsWritten = 0;
  bool done = false;
  auto lastFlush = std::chrono::steady_clock::now();
  CsvFile* csv = request.session.csv ? &*request.session.csv : nullptr;
  while (handOver.TakeHead(pieces, done, kWriterWait)) {
    WritePieces(request, pieces, scratch, runStarted);
    if (done) runStarted = false;
    const auto now = std::chrono::steady_clock::now();
    // The rows of a run under way go out as they come, as on the terminal; the
    // rest at least once a second while the writing waits.
    if ((!done && !pieces.empty()) ||
        (pieces.empty() && now - lastFlush >= std::chrono::seconds(1))) {
      if (csv != nullptr) csv->Flush();
      if (request.summary != nullptr && pieces.empty()) request.summary->Flush();
      lastFlush = now;
    }
    if (done) ++runsWritten;
    request.progress.Update(runsWritten, tally.counted.load(),
                            static_cast<double>(tally.run.load()));
    if (const int signalNumber = request.endingSignal(); signalNumber != 0) return signalNumber;
  }
  return 0;
}

}  // namespace

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Every run that began has its seed line, whatever ended the sweep.
void NoteBegunRuns(const SweepRequest& request, const RunList& runs, RunHandOver& handOver) {
  const std::uint64_t head = handOver.Head();
  NoteRunSeed(request.session, runs.first, request.firstSeed + (runs.first - 1), head, runs.step);
  for (const std::uint64_t index : handOver.BegunAfterHead()) {
    NoteRunSeed(request.session, runs.At(index), request.firstSeed + (runs.At(index) - 1), 1,
                runs.step);
  }
}

// Stopped by a signal: the runs under way ended at once; their rows are due.
void WriteRest(const SweepRequest& request, RunHandOver& handOver, bool runStarted) {
  std::vector<OutputPiece> pieces;
  std::string scratch;
  std::uint64_t index = 0;
  while (handOver.TakeRest(pieces, index)) {
    WritePieces(request, pieces, scratch, runStarted);
    runStarted = false;
  }
}

}  // namespace

int RunSweep(const SweepRequest& request) {
  RunList runs = PartRuns(request.options);
  runs.Skip(request.skip);
  if (runs.count == 0) return request.endingSignal();
  // The runs under way at once: the jobs asked for, up to the bound that keeps the
  // memory of their meadows (some 24 KiB each) and rows within the sweep's share.
  const auto jobs = static_cast<unsigned>(
      std::min<std::uint64_t>({std::max(1u, request.jobs), runs.count, kMostRunsUnderWay}));
  RunHandOver handOver(runs.count, jobs, kHeldBytes);
  SweepTally tally;
  const unsigned threadCount =
      std::min(jobs, std::max(kLeastThreads, kThreadsPerProcessor * AvailableProcessors()));
  // A temporary file for each worker, made when it first needs it.
  const std::string beside = request.session.csv && request.options.csvPath
                                 ? DirectoryOf(*request.options.csvPath)
                                 : std::string(".");
  std::vector<std::unique_ptr<SpillFile>> spills;
  for (unsigned t = 0; t < threadCount; ++t) spills.push_back(std::make_unique<SpillFile>(beside));
  const std::size_t rowBytes = std::clamp<std::size_t>(kJobsRowBytes / jobs, 4096, 256 << 10);
  std::exception_ptr workerFailure;
  std::mutex failureMutex;
  int signalNumber = 0;
  std::exception_ptr failure;
  bool runStarted = false;
  {
    std::vector<std::jthread> threads;
    threads.reserve(threadCount);
    // Started one by one, each blocking the ending signals itself, with a look at
    // them between two: a signal while many start ends the sweep at once. The first
    // always starts, so that a signal that came while the files were opened still
    // finds the first run begun, with its seed line and its row of round 0.
    for (unsigned t = 0;
         t < threadCount && (t == 0 || (signalNumber = request.endingSignal()) == 0); ++t) {
      const unsigned runsAtOnce = jobs / threadCount + (t < jobs % threadCount ? 1 : 0);
      threads.emplace_back([&, runsAtOnce, spill = spills[t].get()] {
        BlockEndingSignalsHere();
        try {
          SweepWorker(request, runs, handOver, tally, rowBytes, runsAtOnce, *spill).Run();
        } catch (const std::exception& error) {
          {
            std::lock_guard lock(failureMutex);
            if (!workerFailure) {
              workerFailure = dynamic_cast<const FatalError*>(&error) != nullptr
                                  ? std::current_exception()
                                  : std::make_exception_ptr(FatalError(
                                        std::string("interner Fehler: ") + error.what()));
            }
          }
          handOver.Stop();
        }
      });
    }
    request.progress.Start(TotalRounds(request.options, runs), runs.count);
    try {
      signalNumber =
          signalNumber != 0 ? signalNumber : WriteInOrder(request, handOver, tally, runStarted);
    } catch (...) {
      failure = std::current_exception();
    }
    handOver.Stop();
  }  // the workers joined
  NoteBegunRuns(request, runs, handOver);
  if (!failure) failure = workerFailure;
  if (failure) std::rethrow_exception(failure);
  WriteRest(request, handOver, runStarted);
  if (signalNumber == 0) signalNumber = request.endingSignal();
  if (signalNumber != 0) {
    SpillFile::CloseAside(spills);
  }
  return signalNumber;
}

}  // namespace grumbolt
