// SPDX-License-Identifier: MIT
// The run loop's actions at delay 0 by the fast loop, in stretches. What a stretch
// does, in turn:
// 1. the generator taken anew if the record's is not the one left there, the way
//    the screen is drawn chosen, and the field's unshown cells marked if the screen
//    may have changed under it;
// 2. the actions made by the lanes or the scalar fast loop, with the history
//    sampled and (where the screen is not drawn from the cells) each change painted
//    as it comes; the stretch ends early at a change that goes the long way (the one
//    whose sample fills the history, or any while the panel's updates cannot be left
//    to the last);
// 3. the field, generator, counters, round and current cell written back;
// 4. the field drawn from its cells, and the panel's update of the last change;
// 5. the polls skipped taken from the port's quiet ones, and a change that went the
//    long way reported by ReportAction, as at any other delay.
#include "control/delay_zero_steps.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "control/action_report.h"
#include "field/change_painter.h"
#include "field/field_redraw.h"
#include "field/portrayal.h"
#include "history/history_recorder.h"
#include "meadow/kept_field.h"
#include "panel/last_update.h"

namespace grumbolt {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The panel sits right of this column; the field never reaches it at widths up to 60.
constexpr std::uint32_t kWidestWithPanel = 60;
// The actions per cell of the field from which a stretch draws the field from its
// cells rather than painting each change.
constexpr std::uint32_t kLeastFromCells = 4;
// Below this many actions, and wherever each change is painted (which costs more
// than the addition), the counters are kept action by action where nothing else
// needs them; from it on they are counted from the cells when the stretch ends.
constexpr std::int64_t kCountedFromCells = 1024;
// The last actions of a stretch drawn from its cells in which the last change is
// looked for (see Actions).
constexpr std::int64_t kNotedTail = 64;
// The most changes the counters' word counts before they are taken from it: within
// what its top bits count.
constexpr std::int64_t kChangesInWord = 512;
static_assert(kChangesInWord <= KeptCounters::kMostChanges);

// Each loop makes the actions with the effect; the lanes' leave it out of every
// eight actions that `unseen` tells it need not see.
struct ScalarLoop {
  template <bool kCount, typename Effect, typename Unseen>
  [[gnu::always_inline]] static std::int64_t Run(FastMeadow& f, std::uint64_t& counters,
                                                 std::int64_t n, Effect&& effect, Unseen&&) {
    return ScalarActions<kCount, true>(f, counters, n, effect);
  }
};

struct LaneLoop {
  template <bool kCount, typename Effect, typename Unseen>
  [[gnu::always_inline]] static std::int64_t Run(FastMeadow& f, std::uint64_t& counters,
                                                 std::int64_t n, Effect&& effect, Unseen&& unseen) {
    return LaneActions<kCount, true>(f, counters, n, effect, unseen);
  }
};

CurrentCell CellAt(std::uint32_t offset) {
  return {static_cast<std::uint8_t>(offset / BorderedField::kStride),
          static_cast<std::uint8_t>(offset % BorderedField::kStride)};
}

}  // namespace

struct DelayZeroSteps::Stretch {
  std::int64_t most;
  std::int64_t roundStep;
  bool takePolls;
  // Set by Begin: the field drawn from its cells at the end (else each change
  // painted), the panel shown, and the changes up to the one that goes the long way.
  bool fromCells = false;
  bool panel = false;
  // Whether the field's marks of unshown cells are right, and the foreground in force.
  bool marked = false;
  std::uint8_t foreground = 0;
  std::int64_t changesLeft = kNever;
  // Set by the actions; the counters as KeptCounters packs them.
  std::int64_t made = 0;
  std::int64_t changes = 0;
  std::uint64_t counters = 0;
  bool countedFromCells = false;
  // The last action's place in the field.
  std::uint32_t pick = 0;
  // The last change: its action (counted in the stretch from 1; only with the
  // panel) times 2^32, its place times 2^16 and its kept index; 0 when none.
  std::uint64_t last = 0;
  // The kept index of the change that goes the long way, when one does.
  bool longWay = false;
  std::uint32_t longWayIndex = 0;
};

DelayZeroSteps::DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view, FastLoop loop)
    : meadow_(m), run_(run), view_(view), width_(m.fieldWidth), height_(m.fieldHeight) {
  fast_.Start(m, loop);
  given_ = m.random.Core();
}

void DelayZeroSteps::Step() {
  Run(1, 0, false);
}

std::int64_t DelayZeroSteps::Passes(std::int64_t n) {
  return Run(n, 1, true);
}

std::int64_t DelayZeroSteps::Run(std::int64_t n, std::int64_t roundStep, bool takePolls) {
  Stretch s{n, roundStep, takePolls};
  Begin(s);
  MakeActions(s);
  PutBack(s);
  if (s.fromCells) DrawFromCells(s);
  if (s.panel) ShowLastChange(s);
  const Screen& screen = view_.console.GetScreen();
  // Drawn from the cells or painted change by change, marks that held hold still.
  markedVersion_ = s.marked ? screen.Version() : ~std::uint64_t{0};
  markedAttribute_ = screen.Attribute();
  if (s.takePolls && s.made > 1) {
    // The passes before the last polled as quietly as the stretch assumed, taken
    // before anything of the last one's can look at the keyboard; the last one's
    // poll is the caller's.
    view_.console.GetPort().TakeQuietPolls(static_cast<std::uint32_t>(s.made - 1));
  }
  if (s.longWay) [[unlikely]] {
    // With the generator's state back in its record: what comes now may end the
    // program (a signal seen while the history is compressed). Reported as at any
    // delay: a menu opened by the status update may set a delay above 0, which then
    // brings the highlight and the wait for this action already.
    const RuleEntry& entry = KeptEntryOf(s.longWayIndex);
    ReportAction(
        meadow_, run_, view_,
        ActionReport{meadow_.current, CodeOfOneHot(entry.was & kKindBits), entry.code, entry.rule});
  }
  return s.made;
}

void DelayZeroSteps::Begin(Stretch& s) {
  MeadowRecord& m = meadow_;
  if (std::memcmp(m.random.Core().state, given_.state, sizeof given_.state) != 0) {
    fast_.core = m.random.Core();
    if (fast_.loop == FastLoop::kLanes) fast_.lanes.Start(fast_.core, width_, height_);
    given_ = m.random.Core();
  }
  const Screen& screen = view_.console.GetScreen();
  // Not with the last row's last column in the field, whose glyph scrolls the screen.
  s.fromCells = screen.FullWindow() && !(width_ == kScreenColumns && height_ == kScreenRows) &&
                s.most >= kLeastFromCells * width_ * height_;
  s.marked = screen.Version() == markedVersion_ && screen.Attribute() == markedAttribute_;
  if (s.fromCells && !s.marked) {
    FieldRedraw(screen, width_, height_).Mark(screen, fast_.field);
    s.marked = true;
  }
  s.foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  s.panel = width_ <= kWidestWithPanel;
  s.counters = KeptCounters::Pack(m.population);
  if (s.panel) {
    const StretchSamples samples(run_.history, run_.flags.recordingOn, run_.actionCount);
    s.changesLeft = ChangesBeforeLongWay(samples.ChangesToFull(), samples.Fit());
  }
  s.countedFromCells = !s.panel && s.fromCells && s.most >= kCountedFromCells;
  if (s.countedFromCells) {
    const Population cells = fast_.field.Count();
    fast_.excess = {static_cast<std::uint16_t>(m.population.grassCount - cells.grassCount),
                    static_cast<std::uint16_t>(m.population.rabbitCount - cells.rabbitCount),
                    static_cast<std::uint16_t>(m.population.foxCount - cells.foxCount)};
  }
  s.pick = BorderedField::Offset(m.current.curX, m.current.curY);
}

void DelayZeroSteps::MakeActions(Stretch& s) {
#if defined(__x86_64__) || defined(__i386__)
  if (fast_.loop == FastLoop::kLanes) {
    ByLanes(*this, s);
    return;
  }
#endif
  ByScalar(*this, s);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void DelayZeroSteps::ByLanes(DelayZeroSteps& steps, Stretch& s) {
  steps.ByLoop<LaneLoop>(s);
}
#endif

void DelayZeroSteps::ByScalar(DelayZeroSteps& steps, Stretch& s) {
  steps.ByLoop<ScalarLoop>(s);
}

template <typename Loop>
inline void DelayZeroSteps::ByLoop(Stretch& s) {
  if (s.panel) {
    s.fromCells ? Actions<Loop, true, false, true>(s) : Actions<Loop, true, true, true>(s);
  } else if (s.countedFromCells) {
    s.fromCells ? Actions<Loop, false, false, false>(s) : Actions<Loop, false, true, false>(s);
  } else {
    s.fromCells ? Actions<Loop, false, false, true>(s) : Actions<Loop, false, true, true>(s);
  }
}

// What the actions of a stretch tell as they go, kept from one part of it to the next.
struct DelayZeroSteps::Tally {
  // The changes so far, but those the counters' word has counted since (see
  // TakeChanges); the count of the one that goes the long way, of the next one
  // whose sample is due, and of the last one told to the samples.
  std::int64_t changes = 0;
  std::int64_t longWayAt = kNever;
  std::int64_t sampleAt = kNever;
  std::int64_t sampled = 0;
  // The count at which the actions stop to look (see Part), the counters' word
  // from which its changes reach it, and the one below which eight more actions
  // cannot reach it.
  std::int64_t stopAt = kNever;
  std::uint64_t stopWord = 0;
  std::uint64_t farWord = 0;
  // The actions made, counted only where the changes are noted.
  std::int64_t action = 0;
  std::uint32_t pick = 0;
  // As Stretch's.
  std::uint64_t last = 0;
  bool longWay = false;
  std::uint32_t longWayIndex = 0;

  Tally(const Stretch& s, const StretchSamples& samples)
      : longWayAt(s.changesLeft), sampleAt(samples.ChangesToSample()), pick(s.pick) {}
  // After `sampled` changes told to the samples.
  void NextSample(const StretchSamples& samples) {
    sampled = changes;
    const std::int64_t next = samples.ChangesToSample();
    sampleAt = next == kNever ? kNever : changes + next;
  }
  // Noted, the actions stop at the change that goes the long way; unnoted at the one
  // before, noted as the last (its action told by the caller), so that the noted ones
  // after it need not hold one.
  void StopAt(bool noted) {
    stopAt = std::min(sampleAt, noted ? longWayAt : longWayAt - 1);
    const std::int64_t ahead = std::clamp<std::int64_t>(stopAt - changes, 0, kChangesInWord);
    stopWord = static_cast<std::uint64_t>(ahead) << KeptCounters::kChangesShift;
    farWord = static_cast<std::uint64_t>(std::max<std::int64_t>(ahead - 8, 0))
              << KeptCounters::kChangesShift;
  }
  // The changes the counters' word has counted added to the count, and taken off it.
  void TakeChanges(std::uint64_t& counters) {
    changes += static_cast<std::int64_t>(KeptCounters::Changes(counters));
    counters &= KeptCounters::kCountersBits;
  }
};

// Up to n actions, after each: with the panel, the change counted, and where the
// count reaches a sample due or the part's end (see Tally::StopAt), the sample taken
// or the actions ended; with kNote, the change noted as the last, by a mask, not by
// a branch on the change, which is random (its action only with the panel); with
// kPaint, the change painted. With the panel and nothing noted or painted, eight
// actions whose changes cannot reach the stop are made without a look (by the
// lanes' loop).
template <typename Loop, bool kPanel, bool kPaint, bool kCount, bool kNote>
inline std::int64_t DelayZeroSteps::Part(Tally& tally, StretchSamples& samples,
                                         ChangePainter& painter, std::uint64_t& counters,
                                         std::int64_t n) {
  constexpr bool kUnseenEights = kPanel && !kPaint && !kNote;
  Tally t = tally;
  t.StopAt(kNote);
  const auto effect = [&](std::uint32_t offset, std::uint32_t index, std::uint64_t & packed)
      __attribute__((always_inline)) {
    if constexpr (kNote || kPaint) {
      ++t.action;
      t.pick = offset;
    }
    if constexpr (kPanel) {
      // The changes, counted in the word's top bits, reach the stop or the most the
      // word counts.
      if (packed >= t.stopWord) [[unlikely]] {
        t.TakeChanges(packed);
        if (t.changes == t.stopAt) {
          t.pick = offset;
          if (t.changes == t.longWayAt) {
            t.longWay = true;
            t.longWayIndex = index;
            return false;
          }
          samples.Advance(t.changes - t.sampled, KeptCounters::Unpack(packed));
          t.NextSample(samples);
          if (!kNote && t.changes == t.longWayAt - 1) {
            t.last = offset << 16 | index;
            return false;
          }
        }
        t.StopAt(kNote);
      }
    }
    if constexpr (kNote) {
      const std::uint32_t changed = kKeptNeighbourhoodTable.changed[index];
      const std::uint64_t here =
          (kPanel ? static_cast<std::uint64_t>(t.action) << 32 : 0) | offset << 16 | index;
      t.last ^= (t.last ^ here) & (std::uint64_t{0} - changed);
    }
    if constexpr (kPaint) {
      painter.Paint(offset / BorderedField::kStride, offset % BorderedField::kStride,
                    KeptEntryOf(index));
    }
    return true;
  };
  const auto far = [&t](std::uint64_t packed) __attribute__((always_inline)) {
    return kUnseenEights && packed < t.farWord;
  };
  const std::int64_t made = Loop::template Run<kCount>(fast_, counters, n, effect, far);
  t.TakeChanges(counters);
  tally = t;
  return made;
}

// Painting each change, every action noted. Drawn from the cells, all but the last
// kNotedTail actions with their changes only counted and the rest noted: a stretch
// whose noted actions hold no change its panel or drawing needs is made again from
// the field and the generator it began with, every action noted.
template <typename Loop, bool kPanel, bool kPaint, bool kCount>
inline void DelayZeroSteps::Actions(Stretch& s) {
  Screen& screen = view_.console.GetScreen();
  ChangePainter painter(screen, width_, height_);
  StretchSamples samples(run_.history, run_.flags.recordingOn, run_.actionCount);
  Tally t(s, samples);
  const std::uint64_t startCounters = s.counters;
  if constexpr (kPaint) {
    s.made = Part<Loop, kPanel, true, kCount, kPanel>(t, samples, painter, s.counters, s.most);
  } else {
    // Where the first change goes the long way, all noted.
    const std::int64_t counted =
        s.changesLeft > 1 ? std::max<std::int64_t>(s.most - kNotedTail, 0) : 0;
    const std::uint16_t startSamples = run_.history.sampleCount;
    if (counted > 0) startField_ = fast_.field;
    s.made = Part<Loop, kPanel, false, kCount, false>(t, samples, painter, s.counters, counted);
    if (t.last != 0) t.last |= static_cast<std::uint64_t>(s.made) << 32;
    t.action = s.made;
    s.made +=
        Part<Loop, kPanel, false, kCount, true>(t, samples, painter, s.counters, s.most - s.made);
    const bool anyChange = !kPanel || t.changes - (t.longWay ? 1 : 0) > 0;
    if (counted > 0 && anyChange && t.last == 0) [[unlikely]] {
      fast_.field = startField_;
      fast_.core = given_;
      s.counters = startCounters;
      run_.history.sampleCount = startSamples;
      StretchSamples again(run_.history, run_.flags.recordingOn, run_.actionCount);
      t = Tally(s, again);
      s.made = Part<ScalarLoop, kPanel, false, kCount, true>(t, again, painter, s.counters, s.most);
      if (fast_.loop == FastLoop::kLanes) fast_.lanes.Start(fast_.core, width_, height_);
    }
  }
  painter.Finish();
  s.pick = t.pick;
  s.last = t.last;
  s.longWay = t.longWay;
  s.longWayIndex = t.longWayIndex;
  if constexpr (kPanel) s.changes = t.changes - (t.longWay ? 1 : 0);
}

void DelayZeroSteps::PutBack(const Stretch& s) {
  MeadowRecord& m = meadow_;
  fast_.PutInto(m);
  given_ = m.random.Core();
  m.population = s.countedFromCells ? fast_.CountedPopulation() : KeptCounters::Unpack(s.counters);
  m.roundCount += s.made * s.roundStep;
  m.current = CellAt(s.pick);
}

std::int64_t DelayZeroSteps::ChangesBeforeLongWay(std::int64_t changesToFull, bool fit) const {
  const Population cells = fast_.field.Count();
  const StretchFigures start{meadow_.population,
                             {cells.grassCount, cells.rabbitCount, cells.foxCount},
                             width_ * height_,
                             meadow_.roundCount,
                             run_.actionCount};
  if (!LastUpdateCovers(view_.console.GetScreen(), start) || !fit) return 1;
  return changesToFull;
}

void DelayZeroSteps::ShowLastChange(const Stretch& s) {
  if (s.changes == 0) return;
  const auto index = static_cast<std::uint32_t>(s.last & 0xFFFF);
  const RuleEntry& entry = KeptEntryOf(index);
  const ChangePortrayal& shown = PortrayalOf(entry.rule);
  // As the changes before the long way left the counters.
  const std::uint64_t counters =
      s.longWay ? s.counters - kKeptNeighbourhoodTable.countDelta[s.longWayIndex] : s.counters;
  const std::int64_t lastAction = static_cast<std::int64_t>(s.last >> 32);
  const std::int64_t startRound = meadow_.roundCount - s.made * s.roundStep;
  const LastUpdate update{KeptCounters::Unpack(counters),
                          width_ * height_,
                          CellAt(static_cast<std::uint32_t>(s.last >> 16) & 0xFFFF),
                          startRound + lastAction * s.roundStep,
                          run_.actionCount + s.changes - 1,
                          shown.message,
                          shown.background,
                          s.foreground};
  ShowLastUpdate(view_.console.GetScreen(), view_.shownPanel, update);
  run_.actionCount += s.changes;
}

void DelayZeroSteps::DrawFromCells(const Stretch& s) {
  Screen& screen = view_.console.GetScreen();
  const FieldRedraw redraw(screen, width_, height_);
  // The cell of a change that goes the long way as it was: its report draws it.
  const CurrentCell pick = CellAt(s.pick);
  redraw.Draw(screen, fast_.field, s.longWay ? pick.curX : 0, s.longWay ? pick.curY : 0,
              static_cast<FastCell>(s.longWayIndex & 0xFF));
  // The cursor and the attribute as the last change's own drawing leaves them.
  if (s.last != 0) {
    const ChangePortrayal& shown = PortrayalOf(KeptEntryOf(s.last & 0xFFFF).rule);
    const CurrentCell at = CellAt(static_cast<std::uint32_t>(s.last >> 16) & 0xFFFF);
    screen.DrawGlyph(at.curX, at.curY, shown.glyph, shown.background);
  }
}

}  // namespace grumbolt
