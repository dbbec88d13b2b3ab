// SPDX-License-Identifier: MIT
// The run loop's actions at delay 0, made by the fast loop in stretches: the same
// actions, counters, panel, history and screen as StepMeadow one at a time.
#pragma once

#include <cstdint>

#include "control/program.h"
#include "field/change_painter.h"
#include "history/history_recorder.h"
#include "meadow/fast_actions.h"
#include "meadow/meadow_record.h"
#include "meadow/random.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

// The field is taken when the steps begin; nothing else may change the grid while
// they last (during a run nothing does). The generator is taken anew whenever the
// record's is not the one the last stretch left there.
class DelayZeroSteps {
 public:
  DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view, FastLoop loop = BestFastLoop());
  explicit DelayZeroSteps(Program& p, FastLoop loop = BestFastLoop())
      : DelayZeroSteps(p, p, p, loop) {}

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
  struct Tally;
  std::int64_t Run(std::int64_t n, std::int64_t roundStep, bool takePolls);
  // The stretch's start: the generator, how the field is drawn, the counters.
  void Begin(Stretch& s);
  // The actions, by the record's loop.
  void MakeActions(Stretch& s);
#if defined(__x86_64__) || defined(__i386__)
  [[gnu::target("avx2")]] static void ByLanes(DelayZeroSteps& steps, Stretch& s);
#endif
  static void ByScalar(DelayZeroSteps& steps, Stretch& s);
  template <typename Loop>
  [[gnu::always_inline]] void ByLoop(Stretch& s);
  template <typename Loop, bool kPanel, bool kPaint, bool kCount>
  [[gnu::always_inline]] void Actions(Stretch& s);
  template <typename Loop, bool kPanel, bool kPaint, bool kCount, bool kNote>
  [[gnu::always_inline]] std::int64_t Part(Tally& tally, StretchSamples& samples,
                                           ChangePainter& painter, std::uint64_t& counters,
                                           std::int64_t n);
  // The field, generator, counters, round and current cell back into the record.
  void PutBack(const Stretch& s);
  // The field drawn from its cells at the stretch's end.
  void DrawFromCells(const Stretch& s);
  // The changes up to the first that goes the long way: 1 when the panel's updates
  // cannot be left to the stretch's last, else the one that fills the history.
  std::int64_t ChangesBeforeLongWay(std::int64_t changesToFull, bool fit) const;
  // The panel's update for the stretch's last change, and the changes counted.
  void ShowLastChange(const Stretch& s);

  MeadowRecord& meadow_;
  RunRecord& run_;
  ViewRecord& view_;
  std::uint32_t width_;
  std::uint32_t height_;
  FastMeadow fast_;
  // The field as a stretch began, for one made again (see Actions).
  BorderedField startField_;
  // The generator as the last stretch left it in the record.
  RandomCore given_;
  // The screen's version and attribute when the last stretch ended with the field's
  // marks of unshown cells right (see FieldRedraw::Mark): the same still, and they
  // are right still.
  std::uint64_t markedVersion_ = ~std::uint64_t{0};
  std::uint8_t markedAttribute_ = 0;
};

}  // namespace grumbolt
