// SPDX-License-Identifier: MIT
// The program of a batch: the runs of a session set up as the dialog sets them up
// and stepped by the rules alone, without a screen.
#pragma once

#include <cstdint>
#include <optional>

#include "experiment/experiment_options.h"
#include "meadow/meadow.h"
#include "meadow/meadow_record.h"
#include "meadow/table_steps.h"
#include "session/row_schedule.h"
#include "session/session_record.h"

namespace grumbolt {

// The program of a batch: the runs of the session, one after another, set up as
// the settings dialog sets them up and stepped by the rules alone. It holds the
// meadow and the rows' schedule, and nothing that shows or reads a key.
class BatchMeadow {
 public:
  explicit BatchMeadow(SessionRecord& session);
  MeadowRecord& meadow() { return meadow_; }
  RowSchedule& rows() { return rows_; }
  // All that rounds change, so that a stretch of them can be run again from it: the
  // meadow, the rows' schedule and the one-hot copy of the field.
  struct Copy {
    MeadowRecord meadow;
    RowSchedule rows;
    OneHotField field;
  };
  Copy Save() const { return {meadow_, rows_, field_}; }
  void Restore(const Copy& copy) {
    meadow_ = copy.meadow;
    rows_ = copy.rows;
    field_ = copy.field;
  }
  // The next run: seeded, its counters reset and its field placed as after the
  // dialog with these settings, then the row of round 0.
  void StartRun(const FieldSettings& field);
  // Rounds until the round counter reaches lastRound, each row written as it falls
  // due; the actions are made by the rule table on the one-hot copy of the field,
  // the counters written back before a row reads them. The current cell is not
  // kept, since nothing of a batch reads it. In line: with the actions in line too,
  // the loop is compiled where it runs.
  void RunRounds(std::int64_t lastRound) {
    MeadowRecord& m = meadow_;
    RowSchedule& rows = rows_;
    const std::uint32_t width = m.fieldWidth;
    const std::uint32_t height = m.fieldHeight;
    while (m.roundCount < lastRound) {
      const std::int64_t stop = rows.nextRowRound > m.roundCount && rows.nextRowRound < lastRound
                                    ? rows.nextRowRound
                                    : lastRound;
      // The rules never read the round count: it is set once for the stretch.
      std::uint64_t counters = PackedCounters::Pack(m.population);
      WithDraws(m.random, [&](auto& draws) {
        return MakeActions(
            draws, field_, m.grid, counters, width, height, stop - m.roundCount,
            [](std::uint32_t, std::uint32_t, const RuleEntry&, std::uint64_t) { return true; });
      });
      m.population = PackedCounters::Unpack(counters);
      m.roundCount = stop;
      if (m.roundCount == rows.nextRowRound) WriteDueRow(m, rows);
    }
  }

 private:
  MeadowRecord meadow_;
  RowSchedule rows_;
  // The field of the run, taken when it starts; only the rounds change it then.
  OneHotField field_;
};

}  // namespace grumbolt
