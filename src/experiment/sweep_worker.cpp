// SPDX-License-Identifier: MIT
// A sweep's worker: its runs started, stepped a stretch of rounds at a time, their
// rows formatted and handed over, their summaries made.
#include "experiment/sweep_worker.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "experiment/batch_run.h"
#include "experiment/run_summary.h"
#include "session/session_record.h"

namespace grumbolt {

namespace {

// The rounds between two looks at the sweep's end: a few milliseconds of work.
constexpr std::int64_t kSlice = 1 << 16;
// The longest row: the run and the round up to 10^15, the seed up to 2^64, and the
// settings; the bytes of a stretch of rounds are that many times its rows at most.
constexpr std::size_t kLongestRow = 96;
// The run being written hands its rows over at least this often, so that a file
// being watched keeps up with a slow run.
constexpr auto kHeadHandOver = std::chrono::milliseconds(50);

// A run's rows: each taken into the run's summary and, when rows are written,
// formatted into its bytes until they are handed over.
class RunRows final : public RowSink {
 public:
  explicit RunRows(bool keep) : keep_(keep) {}
  void Add(const CsvRow& row) override {
    summary.AddRow(row);
    if (keep_) AppendCsvLine(bytes, row);
  }

  std::string bytes;
  RunSummary summary;

 private:
  bool keep_;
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

}  // namespace

// A run under way with all it keeps: its meadow, its rows' record and its rows.
struct SweepWorker::RunInProgress {
  RunInProgress(bool keepRows, BatchLoop loop) : rows(keepRows), meadow(session, loop) {}
  SessionRecord session;
  RunRows rows;
  BatchMeadow meadow;
  bool underWay = false;
  bool indexTaken = false;
  std::uint64_t index = 0;
  SweepPoint point;
  RunEnd end = RunEnd::kRounds;
  std::int64_t slice = 0;
  std::chrono::steady_clock::time_point lastHandOver;
  SpillSpace space;
};

SweepWorker::SweepWorker(const SweepRequest& request, const RunList& runs, RunHandOver& handOver,
                         SweepTally& tally, std::size_t rowBytes, unsigned runsAtOnce,
                         SpillFile& spill)
    : request_(request),
      runs_(runs),
      handOver_(handOver),
      tally_(tally),
      spill_(spill),
      rowBytes_(rowBytes),
      rowsPerSlice_(std::max<std::int64_t>(16, static_cast<std::int64_t>(rowBytes / 256))),
      keepsRows_(request.session.csv.has_value() || request.stats != nullptr),
      watchFoxes_(request.summary != nullptr || request.options.stop == StopWhen::kFoxes ||
                  request.options.stop == StopWhen::kAny),
      watchRabbits_(request.summary != nullptr || request.options.stop == StopWhen::kRabbits ||
                    request.options.stop == StopWhen::kAny) {
  for (unsigned k = 0; k < std::max(1u, runsAtOnce); ++k) {
    // The statistics across repetitions read the rows too.
    auto r = std::make_unique<RunInProgress>(keepsRows_, request.loop);
    r->session.every = request.options.every;
    r->session.sink = &r->rows;
    if (keepsRows_) r->rows.bytes.reserve(rowBytes);
    underWay_.push_back(std::move(r));
  }
}

SweepWorker::~SweepWorker() = default;

bool SweepWorker::TakeIndex(std::uint64_t& index) {
  if (batch_.count == 0) batch_ = handOver_.TakeBatch();
  if (batch_.count == 0) return false;
  index = batch_.first++;
  --batch_.count;
  return true;
}

void SweepWorker::Run() {
  while (true) {
    bool anyUnderWay = false;
    bool anyWaiting = false;
    for (const auto& run : underWay_) {
      RunInProgress& r = *run;
      if (!r.underWay) {
        if (!r.indexTaken && !(r.indexTaken = TakeIndex(r.index))) continue;
        // A place among the runs not yet written: only missing behind a long run.
        if (!handOver_.TryBegin(r.index)) {
          anyWaiting = !handOver_.Stopped();
          continue;
        }
        r.indexTaken = false;
        Start(r);
      }
      anyUnderWay = true;
      if (Step(r)) Finish(r);
    }
    if (!anyUnderWay) {
      if (!anyWaiting) return;
      handOver_.WaitForPlace();
    }
  }
}

void SweepWorker::Start(RunInProgress& r) {
  const std::uint64_t run = runs_.At(r.index);
  r.point = PointOfRun(request_.options, run);
  MeadowRecord& p = r.meadow.meadow();
  // The k-th seeding from the fixed seed gives run k its seed and its number.
  p.random.fixedSeed = request_.firstSeed;
  p.random.runsSeeded = run - 1;
  r.rows.bytes.clear();
  r.rows.summary = RunSummary{};
  r.lastHandOver = {};
  r.space = SpillSpace{&spill_};
  r.session.seeds.clear();
  r.meadow.StartRun(r.point.field);
  RunSummary& summary = r.rows.summary;
  summary.run = run;
  summary.seed = p.random.lastSeed;
  summary.start = r.point.field;
  NoteDeaths(r);
  // Rows kept bound the stretch by the bytes they take; rows only counted into the
  // summary do not, and a long stretch spares the copy of the meadow each takes.
  r.slice = keepsRows_ ? std::min(kSlice, r.session.rowEvery * rowsPerSlice_) : kSlice;
  r.end = EndOf(request_.options.stop, p.population);
  r.underWay = true;
}

// A stretch of rounds of the run; true when it is done.
bool SweepWorker::Step(RunInProgress& r) {
  MeadowRecord& p = r.meadow.meadow();
  if (r.end != RunEnd::kRounds || p.roundCount >= r.point.rounds) return true;
  // An ending signal stops every run at once, not only once the writing sees it.
  if (request_.endingSignal() != 0) handOver_.Stop();
  if (handOver_.Stopped()) {
    r.end = RunEnd::kSignal;
    return true;
  }
  const std::int64_t before = p.roundCount;
  Advance(r, std::min(r.point.rounds, before + r.slice));
  tally_.run += p.roundCount - before;
  tally_.counted += static_cast<double>(p.roundCount - before);
  r.end = EndOf(request_.options.stop, p.population);
  HandOverDue(r);
  return r.end != RunEnd::kRounds || p.roundCount >= r.point.rounds;
}

void SweepWorker::Finish(RunInProgress& r) {
  MeadowRecord& p = r.meadow.meadow();
  tally_.counted += static_cast<double>(r.point.rounds - p.roundCount);
  WriteLastRow(p, r.meadow.rows());
  RunSummary& summary = r.rows.summary;
  summary.rounds = p.roundCount;
  summary.end = r.end;
  std::string line;
  if (request_.summary != nullptr) AppendSummaryLine(line, summary);
  // The writing thread, when it waits for this run, wakes once the batch is done or
  // when the run was long; else it finds the run done when it looks next.
  const bool wake = batch_.count == 0 || p.roundCount >= kSlice;
  handOver_.Finish(r.index, r.rows.bytes, line, r.space, wake);
  r.underWay = false;
}

// The rows so far go to the writing thread when they fill the run's share of
// memory, and from the run being written every so often, so that they are seen soon.
void SweepWorker::HandOverDue(RunInProgress& r) {
  std::string& bytes = r.rows.bytes;
  if (bytes.empty()) return;
  // Handed over before the next stretch could pass the bytes reserved.
  if (bytes.size() + static_cast<std::size_t>(rowsPerSlice_) * kLongestRow < rowBytes_) {
    if (!handOver_.IsHead(r.index)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - r.lastHandOver < kHeadHandOver) return;
    r.lastHandOver = now;
  }
  handOver_.HandOverRows(r.index, bytes, r.space);
}

// The rounds up to target. When a species watched dies out in them, they are run
// again from a copy, round by round, to find the round it happened in: a cheaper
// way than a look after every round, since it happens once a run at most.
void SweepWorker::Advance(RunInProgress& r, std::int64_t target) {
  MeadowRecord& p = r.meadow.meadow();
  const bool foxes = watchFoxes_ && p.population.foxCount > 0;
  const bool rabbits = watchRabbits_ && p.population.rabbitCount > 0;
  if (!foxes && !rabbits) {
    r.meadow.RunRounds(target);
    return;
  }
  const BatchMeadow::Copy copy = r.meadow.Save();
  const std::int64_t lastRowRound = r.session.lastRowRound;
  const std::size_t rowBytes = r.rows.bytes.size();
  const RunSummary summary = r.rows.summary;
  r.meadow.RunRounds(target);
  if ((!foxes || p.population.foxCount > 0) && (!rabbits || p.population.rabbitCount > 0)) return;
  r.meadow.Restore(copy);
  r.session.lastRowRound = lastRowRound;
  r.rows.bytes.resize(rowBytes);
  r.rows.summary = summary;
  while (p.roundCount < target) {
    r.meadow.RunRounds(p.roundCount + 1);
    NoteDeaths(r);
    if (EndOf(request_.options.stop, p.population) != RunEnd::kRounds) return;
  }
}

void SweepWorker::NoteDeaths(RunInProgress& r) {
  const MeadowRecord& p = r.meadow.meadow();
  RunSummary& s = r.rows.summary;
  if (watchFoxes_ && !s.foxesDiedOut && p.population.foxCount == 0) s.foxesDiedOut = p.roundCount;
  if (watchRabbits_ && !s.rabbitsDiedOut && p.population.rabbitCount == 0) {
    s.rabbitsDiedOut = p.roundCount;
  }
}

}  // namespace grumbolt
