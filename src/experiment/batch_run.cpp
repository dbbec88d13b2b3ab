// SPDX-License-Identifier: MIT
// The program of a batch: a run set up as the dialog sets it up, without a screen.
#include "experiment/batch_run.h"

#include "session/run_seeding.h"

namespace grumbolt {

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
  field_.Take(m.grid, field.width, field.height);
  StartRowsOfRun(m, rows_);
}

}  // namespace grumbolt
