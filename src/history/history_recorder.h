// SPDX-License-Identifier: MIT
// The history recorder: samples of the three counters, compressed when full.
#pragma once

#include <cstdint>
#include <limits>

#include "history/history.h"
#include "meadow/meadow_grid.h"
#include "screen/text_console.h"

namespace grumbolt {

// Stores a sample of the counters when recording is on and one is due at this
// action's number (the last step of every status update). True when the series are
// full now: the caller then compresses them, after the pause menu if asked for.
bool RecordSample(History& h, bool recordingOn, std::int64_t actionCount, const Population& pop);
// Keeps every second sample of the full series, a dot on the console per thousand.
void CompressHistory(History& h, TextConsole& c);
// The compression of full series as the panel shows it: its notice on row 3, the
// dots, the notice erased; then half the samples kept and the interval grown.
void CompressWithNotice(History& h, TextConsole& c);

// The samples of a stretch of changes made without a status update each: taken in
// the loop as RecordSample would take them after each change's update, up to the
// change whose sample fills the series, which is left to an update of its own.
class StretchSamples {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // From the action count of the stretch's first change (its update's number).
  StretchSamples(History& h, bool recordingOn, std::int64_t actionCount) : history_(h) {
    if (recordingOn && h.sampleInterval > 0) {
      untilSample_ = h.sampleInterval - actionCount % h.sampleInterval;
    }
  }
  // Whether the samples can be taken so: the series not full already.
  bool Fit() const {
    return history_.sampleInterval > 0 && history_.sampleCount < kHistoryCapacity;
  }
  // The changes up to the one whose sample fills the series, that one included.
  std::int64_t ChangesToFull() const {
    if (untilSample_ == kNever) return kNever;
    return untilSample_ + (kHistoryCapacity - history_.sampleCount - 1) * history_.sampleInterval;
  }
  // The changes up to the one whose sample is due next, that one included.
  std::int64_t ChangesToSample() const { return untilSample_; }
  // After a run of changes that ends at the due one or before it, the counters as
  // its last change left them.
  void Advance(std::int64_t changes, const Population& pop) {
    if (untilSample_ == kNever || changes == 0) return;
    untilSample_ -= changes - 1;
    Count(1, pop);
  }
  // After each action: changed is 1 when it changed a cell, pop the counters as it
  // left them.
  [[gnu::always_inline]] void Count(std::uint32_t changed, const Population& pop) {
    untilSample_ -= changed;
    if (untilSample_ == 0) [[unlikely]] {
      untilSample_ = history_.sampleInterval;
      const auto at = static_cast<std::size_t>(++history_.sampleCount);
      history_.grassSeries[at] = pop.grassCount;
      history_.rabbitSeries[at] = pop.rabbitCount;
      history_.foxSeries[at] = pop.foxCount;
    }
  }

 private:
  History& history_;
  std::int64_t untilSample_ = kNever;
};

}  // namespace grumbolt
