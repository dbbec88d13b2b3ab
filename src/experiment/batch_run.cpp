// SPDX-License-Identifier: MIT
// The program of a batch: a run set up as the dialog sets it up, without a screen,
// and its rounds made by the loop chosen.
#include "experiment/batch_run.h"

#include "session/run_seeding.h"

namespace grumbolt {

BatchLoop BestBatchLoop() {
  return BestFastLoop() == FastLoop::kLanes ? BatchLoop::kLanes : BatchLoop::kScalar;
}

BatchMeadow::BatchMeadow(SessionRecord& session, BatchLoop loop) : loop_(loop) {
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
  if (loop_ == BatchLoop::kTable) {
    field_.Take(m.grid, field.width, field.height);
  } else {
    fast_.Start(m, loop_ == BatchLoop::kLanes ? FastLoop::kLanes : FastLoop::kScalar);
  }
  StartRowsOfRun(m, rows_);
}

void BatchMeadow::MakeActionsOfStretch(std::int64_t n) {
  MeadowRecord& m = meadow_;
  if (loop_ != BatchLoop::kTable) {
    MakeFastActions(fast_, m.population, n);
    return;
  }
  std::uint64_t counters = PackedCounters::Pack(m.population);
  WithDraws(m.random, [&](auto& draws) {
    return MakeActions(
        draws, TableCells(field_, m.grid), counters, m.fieldWidth, m.fieldHeight, n,
        [](std::uint32_t, std::uint32_t, const RuleEntry&, std::uint64_t) { return true; });
  });
  m.population = PackedCounters::Unpack(counters);
}

void BatchMeadow::RunRounds(std::int64_t lastRound) {
  MeadowRecord& m = meadow_;
  RowSchedule& rows = rows_;
  while (m.roundCount < lastRound) {
    const std::int64_t stop = rows.nextRowRound > m.roundCount && rows.nextRowRound < lastRound
                                  ? rows.nextRowRound
                                  : lastRound;
    // The rules never read the round count: it is set once for the stretch.
    MakeActionsOfStretch(stop - m.roundCount);
    m.roundCount = stop;
    if (m.roundCount == rows.nextRowRound) WriteDueRow(m, rows);
  }
}

void BatchMeadow::SyncMeadow() {
  if (loop_ != BatchLoop::kTable) fast_.PutInto(meadow_);
}

}  // namespace grumbolt
