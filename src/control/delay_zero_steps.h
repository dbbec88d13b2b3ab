// SPDX-License-Identifier: MIT
// The run loop's actions at delay 0, made by the rule table in stretches: the same
// actions, counters, panel, history and screen as StepMeadow one at a time.
#pragma once

#include <cstdint>

#include "control/program.h"
#include "history/history_recorder.h"
#include "meadow/meadow_record.h"
#include "meadow/table_steps.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

// The copy of the field is taken when the steps begin; nothing else may change the
// grid while they last (during a run nothing does).
class DelayZeroSteps {
 public:
  DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view);
  explicit DelayZeroSteps(Program& p) : DelayZeroSteps(p, p, p) {}

  // Up to n passes of the run loop, each the round counted and one action as
  // StepMeadow makes it at delay 0. The key polls after every pass but the last are
  // taken from the port's quiet ones, so n may be at most QuietPollsLeft() + 1; the
  // caller polls after the last. Returns the passes made: fewer than n when an
  // action took the long way, as one that fills the history does.
  std::int64_t Passes(std::int64_t n);
  // One action, the round not counted.
  void Step();

 private:
  struct Stretch;
  class LastChange;
  std::int64_t Run(std::int64_t n, std::int64_t roundStep, bool takePolls);
  // A stretch that paints each change as it comes.
  template <bool kPanel, typename Draws>
  std::int64_t RunWith(Draws& draws, Stretch& s);
  // A stretch that draws the field from its cells when it ends.
  template <bool kPanel, typename Draws>
  std::int64_t RunFromCells(Draws& draws, Stretch& s);
  // What every stretch leaves when it ends: the counters, the round and the current
  // cell written back, and the panel's update of its last change.
  void EndStretch(const Stretch& s, std::int64_t made, std::uint64_t startCounters,
                  std::uint64_t counters, std::int64_t changes, const LastChange& last,
                  CurrentCell pick, std::uint8_t foreground);
  // The field drawn from its cells at the stretch's end.
  void DrawFromCells(const Stretch& s, const LastChange& last, CurrentCell pick);
  // The changes up to the first that goes the long way: 1 when the panel's updates
  // cannot be left to the stretch's last, else the one that fills the history.
  std::int64_t ChangesBeforeLongWay(const StretchSamples& samples) const;
  // The panel's update for the stretch's last change, and the actions counted.
  void ShowLastChange(std::int64_t changes, const LastChange& last, std::uint64_t counters,
                      std::int64_t startRound, std::int64_t roundStep, std::uint8_t foreground);

  MeadowRecord& meadow_;
  RunRecord& run_;
  ViewRecord& view_;
  std::uint32_t width_;
  std::uint32_t height_;
  OneHotField field_;
  // The cells of each kind in the field, kept as the actions change them: the
  // panel's figures are told from them to stay short (see Run).
  std::int32_t cellsOfKind_[3] = {};
  // The screen's version and attribute when a stretch last drew the field from its
  // cells: the same still, and the screen still shows them.
  std::uint64_t drawnVersion_ = ~std::uint64_t{0};
  std::uint8_t drawnAttribute_ = 0;
  // Where the screen last showed a cell other than the field's (see FieldRedraw).
  std::uint32_t lastAmiss_ = 0;
};

}  // namespace grumbolt
