// SPDX-License-Identifier: MIT
// The program of a batch: the runs of a session set up as the dialog sets them up
// and stepped by the rules alone, without a screen.
#pragma once

#include <cstdint>
#include <optional>

#include "experiment/experiment_options.h"
#include "meadow/fast_actions.h"
#include "meadow/meadow.h"
#include "meadow/meadow_record.h"
#include "meadow/table_steps.h"
#include "session/row_schedule.h"
#include "session/session_record.h"

namespace grumbolt {

// How a batch makes its actions: by the fast loop, its lanes (where the CPU has
// AVX2) or its scalar loop, or by the rule table's loop on the one-hot field, the
// one the run on a terminal makes (kept to compare with). All make the same actions.
enum class BatchLoop { kLanes, kScalar, kTable };
// The lanes where the CPU runs them, else the scalar loop.
BatchLoop BestBatchLoop();

// The program of a batch: the runs of the session, one after another, set up as
// the settings dialog sets them up and stepped by the rules alone. It holds the
// meadow and the rows' schedule, and nothing that shows or reads a key.
class BatchMeadow {
 public:
  explicit BatchMeadow(SessionRecord& session, BatchLoop loop = BestBatchLoop());
  // The meadow's counters and rounds. Its grid and generator stand where the run
  // started while the fast loop holds them: SyncMeadow brings them up to date.
  MeadowRecord& meadow() { return meadow_; }
  RowSchedule& rows() { return rows_; }
  // All that rounds change, so that a stretch of them can be run again from it: the
  // meadow, the rows' schedule and the loop's copy of the field and generator.
  struct Copy {
    MeadowRecord meadow;
    RowSchedule rows;
    OneHotField field;
    FastMeadow fast;
  };
  Copy Save() const { return {meadow_, rows_, field_, fast_}; }
  void Restore(const Copy& copy) {
    meadow_ = copy.meadow;
    rows_ = copy.rows;
    field_ = copy.field;
    fast_ = copy.fast;
  }
  // The next run: seeded, its counters reset and its field placed as after the
  // dialog with these settings, then the row of round 0.
  void StartRun(const FieldSettings& field);
  // Rounds until the round counter reaches lastRound, each row written as it falls
  // due, the counters brought up to date before a row reads them. The current cell
  // is not kept, since nothing of a batch reads it.
  void RunRounds(std::int64_t lastRound);
  // The meadow's grid and generator as the rounds so far left them.
  void SyncMeadow();

 private:
  void MakeActionsOfStretch(std::int64_t n);

  BatchLoop loop_;
  MeadowRecord meadow_;
  RowSchedule rows_;
  // The field of the run, taken when it starts; only the rounds change it then.
  // The one-hot field for the table's loop, the fast meadow for the fast loop.
  OneHotField field_;
  FastMeadow fast_;
};

}  // namespace grumbolt
