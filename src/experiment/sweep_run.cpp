// SPDX-License-Identifier: MIT
// Running a sweep's runs on worker threads and writing their rows in run order.
#include "experiment/sweep_run.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/ending_signals.h"
#include "base/fatal_error.h"
#include "experiment/batch_run.h"
#include "experiment/run_summary.h"

namespace grumbolt {

namespace {

// The rounds between two looks at the sweep's end and two hand-overs of rows: a
// few milliseconds of work.
constexpr std::int64_t kSlice = 1 << 16;
// The rows a run holds before it waits for the runs before it to be written.
constexpr std::size_t kHeldRows = 1 << 14;
// The rows of one stretch at most, so that frequent rows are handed over often.
constexpr std::int64_t kRowsPerSlice = 1 << 10;
// How long the writing thread waits for rows before it looks at the signals and
// the progress line again.
constexpr auto kWriterWait = std::chrono::milliseconds(20);

// A run's rows: each taken into the run's summary and, when rows are written,
// kept until they are handed over.
class RunRows final : public RowSink {
 public:
  explicit RunRows(bool keep) : keep_(keep) {}
  void Add(const CsvRow& row) override {
    summary.AddRow(row);
    if (keep_) rows.push_back(row);
  }

  std::vector<CsvRow> rows;
  RunSummary summary;

 private:
  bool keep_;
};

// What the writing thread takes of a run at a time.
struct Taken {
  std::uint64_t run = 0;  // 0: nothing yet
  std::vector<CsvRow> rows;
  bool done = false;
  RunSummary summary;
};

// The runs between the workers and the writing thread: which run starts next,
// which is being written, and the rows of those in between.
class Exchange {
 public:
  Exchange(RunRange runs, unsigned jobs)
      : slots_(2 * static_cast<std::size_t>(jobs)),
        head_(runs.first),
        next_(runs.first),
        last_(runs.last) {}

  // The next run for a worker, or 0 when none is left or the sweep stops. A run
  // starts only while the ones not yet written fit in the slots.
  std::uint64_t TakeRun() {
    std::unique_lock lock(mutex_);
    toWorkers_.wait(lock,
                    [&] { return stopped_ || next_ > last_ || next_ - head_ < slots_.size(); });
    if (stopped_ || next_ > last_) return 0;
    Slot& slot = SlotOf(next_);
    slot = Slot{};
    slot.run = next_;
    return next_++;
  }

  // A worker's rows of the run so far, and the summary once it is done. A run waits
  // here while it holds many rows: until it is the one being written and they are
  // taken.
  void HandOver(std::uint64_t run, std::vector<CsvRow>& rows, const RunSummary* done) {
    std::unique_lock lock(mutex_);
    Slot& slot = SlotOf(run);
    if (slot.rows.empty()) {
      slot.rows.swap(rows);
    } else {
      slot.rows.insert(slot.rows.end(), rows.begin(), rows.end());
    }
    rows.clear();
    if (done != nullptr) {
      slot.done = true;
      slot.summary = *done;
    }
    toWriter_.notify_one();
    // The run being written waits too while the writing falls behind: its rows are
    // taken as they come, so the wait is short.
    if (done == nullptr) {
      toWorkers_.wait(lock, [&] { return stopped_ || slot.rows.size() < kHeldRows; });
    }
  }

  // For the writing thread: the rows of the run being written, waiting up to wait
  // for some. False when every run is written or the sweep stopped.
  bool TakeHead(Taken& out, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    toWriter_.wait_for(lock, wait, [&] {
      const Slot& slot = SlotOf(head_);
      return stopped_ || head_ > last_ || (slot.run == head_ && (!slot.rows.empty() || slot.done));
    });
    if (stopped_ || head_ > last_) return false;
    TakeFromHead(out);
    lock.unlock();
    toWorkers_.notify_all();
    return true;
  }

  // After the workers ended: the rows of the runs started and not yet written, in
  // order. False when none is left.
  bool TakeRest(Taken& out) {
    std::lock_guard lock(mutex_);
    if (head_ >= next_) return false;
    TakeFromHead(out);
    if (!out.done) ++head_;  // a run that failed to end is passed over
    return true;
  }

  // The runs taken so far: first to the one before this.
  std::uint64_t NextRun() {
    std::lock_guard lock(mutex_);
    return next_;
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    toWorkers_.notify_all();
    toWriter_.notify_all();
  }
  // For the workers, between two stretches of rounds: whether the sweep stops.
  bool Stopped() const { return stoppedForWorkers_.load(std::memory_order_acquire); }
  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::move(failure);
    }
    StopAll();
  }
  // Stops the runs under way too. A worker that sees it then finds no run to take:
  // the slots are closed before.
  void StopAll() {
    Stop();
    stoppedForWorkers_.store(true, std::memory_order_release);
  }
  std::exception_ptr Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  struct Slot {
    std::uint64_t run = 0;  // 0: free
    std::vector<CsvRow> rows;
    bool done = false;
    RunSummary summary;
  };
  Slot& SlotOf(std::uint64_t run) { return slots_[run % slots_.size()]; }

  void TakeFromHead(Taken& out) {
    out = Taken{};
    Slot& slot = SlotOf(head_);
    if (slot.run != head_) return;
    out.run = head_;
    out.rows.swap(slot.rows);
    out.done = slot.done;
    if (slot.done) {
      out.summary = slot.summary;
      slot.run = 0;
      ++head_;
    }
  }

  std::mutex mutex_;
  std::condition_variable toWorkers_;
  std::condition_variable toWriter_;
  std::vector<Slot> slots_;
  std::uint64_t head_;
  std::uint64_t next_;
  std::uint64_t last_;
  bool stopped_ = false;
  std::atomic<bool> stoppedForWorkers_{false};
  std::exception_ptr failure_;
};

// The rounds done, for the progress line: those run, and those counted, which
// take a run that ended early as done in full (in a double: the rounds of a whole
// sweep may pass any 64-bit count).
struct Tally {
  std::atomic<std::int64_t> run{0};
  std::atomic<double> counted{0};
};

RunEnd EndOf(StopWhen stop, const Population& population) {
  const bool foxesGone = population.foxCount == 0;
  const bool rabbitsGone = population.rabbitCount == 0;
  switch (stop) {
    case StopWhen::kFoxes:
      return foxesGone ? RunEnd::kFoxes : RunEnd::kRounds;
    case StopWhen::kRabbits:
      return rabbitsGone ? RunEnd::kRabbits : RunEnd::kRounds;
    case StopWhen::kAny:
      return foxesGone ? RunEnd::kFoxes : rabbitsGone ? RunEnd::kRabbits : RunEnd::kRounds;
    case StopWhen::kNever:
      break;
  }
  return RunEnd::kRounds;
}

// One worker: its own meadow, taking runs until none is left.
class SweepWorker {
 public:
  SweepWorker(const SweepRequest& request, Exchange& exchange, Tally& tally)
      : request_(request),
        exchange_(exchange),
        tally_(tally),
        rows_(request.session.csv.has_value() || request.stats != nullptr),
        watchFoxes_(request.summary != nullptr || request.options.stop == StopWhen::kFoxes ||
                    request.options.stop == StopWhen::kAny),
        watchRabbits_(request.summary != nullptr || request.options.stop == StopWhen::kRabbits ||
                      request.options.stop == StopWhen::kAny) {
    session_.every = request.options.every;
    session_.sink = &rows_;
  }

  void Run() {
    while (const std::uint64_t run = exchange_.TakeRun()) RunOne(run);
  }

 private:
  // What a stretch of rounds changes, so that it can be run again.
  struct Copy {
    BatchMeadow::Copy batch;
    std::int64_t lastRowRound;
    std::size_t rows;
    RunSummary summary;
  };

  void RunOne(std::uint64_t run);
  void Advance(std::int64_t target);
  void NoteDeaths();

  const SweepRequest& request_;
  Exchange& exchange_;
  Tally& tally_;
  RunRows rows_;
  bool watchFoxes_;
  bool watchRabbits_;
  SessionRecord session_;
  BatchMeadow meadow_{session_, request_.loop};
};

void SweepWorker::RunOne(std::uint64_t run) {
  const SweepPoint point = PointOfRun(request_.options, run);
  MeadowRecord& p = meadow_.meadow();
  // The k-th seeding from the fixed seed gives run k its seed and its number.
  p.random.fixedSeed = request_.firstSeed;
  p.random.runsSeeded = run - 1;
  rows_.rows.clear();
  rows_.summary = RunSummary{};
  meadow_.StartRun(point.field);
  RunSummary& summary = rows_.summary;
  summary.run = run;
  summary.seed = p.random.lastSeed;
  summary.start = point.field;
  NoteDeaths();
  const std::int64_t slice = std::min(kSlice, session_.rowEvery * kRowsPerSlice);
  RunEnd end = EndOf(request_.options.stop, p.population);
  while (end == RunEnd::kRounds && p.roundCount < point.rounds) {
    if (exchange_.Stopped()) {
      end = RunEnd::kSignal;
      break;
    }
    const std::int64_t before = p.roundCount;
    Advance(std::min(point.rounds, before + slice));
    tally_.run += p.roundCount - before;
    tally_.counted += static_cast<double>(p.roundCount - before);
    end = EndOf(request_.options.stop, p.population);
    if (!rows_.rows.empty()) exchange_.HandOver(run, rows_.rows, nullptr);
  }
  tally_.counted += static_cast<double>(point.rounds - p.roundCount);
  WriteLastRow(p, meadow_.rows());
  summary.rounds = p.roundCount;
  summary.end = end;
  exchange_.HandOver(run, rows_.rows, &summary);
}

// The rounds up to target. When a species watched dies out in them, they are run
// again from a copy, round by round, to find the round it happened in: a cheaper
// way than a look after every round, since it happens once a run at most.
void SweepWorker::Advance(std::int64_t target) {
  MeadowRecord& p = meadow_.meadow();
  const bool foxes = watchFoxes_ && p.population.foxCount > 0;
  const bool rabbits = watchRabbits_ && p.population.rabbitCount > 0;
  if (!foxes && !rabbits) {
    meadow_.RunRounds(target);
    return;
  }
  const Copy copy{meadow_.Save(), session_.lastRowRound, rows_.rows.size(), rows_.summary};
  meadow_.RunRounds(target);
  if ((!foxes || p.population.foxCount > 0) && (!rabbits || p.population.rabbitCount > 0)) return;
  meadow_.Restore(copy.batch);
  session_.lastRowRound = copy.lastRowRound;
  rows_.rows.resize(copy.rows);
  rows_.summary = copy.summary;
  while (p.roundCount < target) {
    meadow_.RunRounds(p.roundCount + 1);
    NoteDeaths();
    if (EndOf(request_.options.stop, p.population) != RunEnd::kRounds) return;
  }
}

void SweepWorker::NoteDeaths() {
  const MeadowRecord& p = meadow_.meadow();
  RunSummary& s = rows_.summary;
  if (watchFoxes_ && !s.foxesDiedOut && p.population.foxCount == 0) s.foxesDiedOut = p.roundCount;
  if (watchRabbits_ && !s.rabbitsDiedOut && p.population.rabbitCount == 0) {
    s.rabbitsDiedOut = p.roundCount;
  }
}

// The rounds of the part's runs in all.
double TotalRounds(const ExperimentOptions& o, RunRange runs) {
  double total = 0;
  if (runs.Count() == 0) return 0;
  for (std::uint64_t c = CombinationOfRun(o, runs.first); c <= CombinationOfRun(o, runs.last);
       ++c) {
    const std::uint64_t start = FirstRunOfCombination(o, c);
    const std::uint64_t first = std::max(runs.first, start);
    const std::uint64_t last = std::min(runs.last, start + RunsOfCombination(o, c) - 1);
    total += RoundsInRuns(last - first + 1, PointOfCombination(o, c).rounds);
  }
  return total;
}

// The statistics across repetitions take a run's rows as they are written.
void AddToStats(const SweepRequest& request, const Taken& taken) {
  if (request.stats == nullptr || taken.rows.empty()) return;
  const std::uint64_t combination = CombinationOfRun(request.options, taken.run);
  for (const CsvRow& row : taken.rows) request.stats->AddRow(combination, row);
}

void Write(const SweepRequest& request, const Taken& taken) {
  AddToStats(request, taken);
  SessionRecord& session = request.session;
  if (session.csv) {
    for (const CsvRow& row : taken.rows) {
      session.csv->Add(row);
      // A run's first row goes out at once, as in a session on the terminal: a file
      // that cannot be written is known before the rounds are.
      if (row.round == 0) session.csv->Flush();
    }
  }
  if (!taken.done) return;
  if (request.summary != nullptr) {
    std::string line;
    AppendSummaryLine(line, taken.summary);
    request.summary->AddLine(line);
  }
}

// The ending signals blocked in this thread while it lives, so that the threads
// started meanwhile inherit the mask and leave the signals to this one.
class BlockedEndingSignals {
 public:
  BlockedEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signalNumber : kEndingSignals) {
      sigaddset(&ending, signalNumber);
    }
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  ~BlockedEndingSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  BlockedEndingSignals(const BlockedEndingSignals&) = delete;
  BlockedEndingSignals& operator=(const BlockedEndingSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

int RunSweep(const SweepRequest& request) {
  const RunRange runs = PartRuns(request.options);
  if (runs.Count() == 0) return request.endingSignal();
  const auto jobs =
      static_cast<unsigned>(std::min<std::uint64_t>(std::max(1u, request.jobs), runs.Count()));
  Exchange exchange(runs, jobs);
  Tally tally;
  std::vector<std::unique_ptr<SweepWorker>> workers;
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.push_back(std::make_unique<SweepWorker>(request, exchange, tally));
  }
  {
    BlockedEndingSignals blocked;
    for (const auto& worker : workers) {
      threads.emplace_back([&exchange, w = worker.get()] {
        try {
          w->Run();
        } catch (const std::exception& error) {
          exchange.Fail(
              std::make_exception_ptr(FatalError(std::string("interner Fehler: ") + error.what())));
        }
      });
    }
  }
  const double totalRounds = TotalRounds(request.options, runs);
  request.progress.Start(totalRounds, runs.Count());
  int signalNumber = 0;
  std::exception_ptr failure;
  std::uint64_t runsWritten = 0;
  try {
    Taken taken;
    while (exchange.TakeHead(taken, kWriterWait)) {
      Write(request, taken);
      if (taken.done) ++runsWritten;
      request.progress.Update(runsWritten, tally.counted.load(),
                              static_cast<double>(tally.run.load()));
      if ((signalNumber = request.endingSignal()) != 0) break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  exchange.StopAll();
  for (std::thread& thread : threads) thread.join();
  // Every run that began has its seed line, whatever ended the sweep.
  NoteRunSeed(request.session, runs.first, request.firstSeed + (runs.first - 1),
              exchange.NextRun() - runs.first);
  if (!failure) failure = exchange.Failure();
  if (failure) std::rethrow_exception(failure);
  // Stopped by a signal: the runs under way ended at once; their rows are due.
  Taken taken;
  while (exchange.TakeRest(taken)) Write(request, taken);
  return signalNumber != 0 ? signalNumber : request.endingSignal();
}

}  // namespace grumbolt
