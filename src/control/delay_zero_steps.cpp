// SPDX-License-Identifier: MIT
// The run loop's actions at delay 0 by the rule table, in stretches: each action
// made, its cell painted, the history sampled; when the stretch ends the screen
// told of the cells painted and the panel's last update written. An action the
// stretch cannot make so (the one whose sample fills the history, or any while the
// panel's updates cannot be left to the last) ends it and is reported by
// ReportAction, as at any other delay.
#include "control/delay_zero_steps.h"

#include <limits>

#include "control/action_report.h"
#include "field/change_painter.h"
#include "field/field_redraw.h"
#include "field/portrayal.h"
#include "history/history_recorder.h"
#include "panel/last_update.h"

namespace grumbolt {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The panel sits right of this column; the field never reaches it at widths up to 60.
constexpr std::uint32_t kWidestWithPanel = 60;
// The actions per cell of the field from which a stretch draws the field from its
// cells rather than painting each change: below about four, the benchmarks' strides
// at 80 x 24 paint faster.
constexpr std::uint32_t kLeastFromCells = 4;

// The counter of one kind (0 grass, 1 rabbits, 2 foxes) as its packed field holds
// it, bias included.
constexpr std::int64_t PackedField(std::uint64_t counters, int kind) {
  return static_cast<std::int64_t>((counters >> (PackedCounters::kShift * kind)) &
                                   ((std::uint64_t{1} << PackedCounters::kShift) - 1));
}

}  // namespace

// The stretch's last change: its action (counted in the stretch), its cell and its
// rule, noted after every action without a branch on whether it changed.
class DelayZeroSteps::LastChange {
 public:
  [[gnu::always_inline]] void Note(std::int64_t action, std::uint32_t x, std::uint32_t y,
                                   const RuleEntry& entry) {
    const std::uint64_t here = static_cast<std::uint64_t>(action) << 24 | x << 16 | y << 8 |
                               static_cast<std::uint8_t>(entry.rule);
    last_ ^= (last_ ^ here) & (std::uint64_t{0} - entry.changed);
  }
  std::int64_t Action() const { return static_cast<std::int64_t>(last_ >> 24); }
  CurrentCell Cell() const {
    return {static_cast<std::uint8_t>(last_ >> 16), static_cast<std::uint8_t>(last_ >> 8)};
  }
  Rule RuleOf() const { return static_cast<Rule>(last_ & 0xFF); }
  bool Any() const { return last_ != 0; }

 private:
  std::uint64_t last_ = 0;
};

struct DelayZeroSteps::Stretch {
  std::int64_t most;
  std::int64_t roundStep;
  bool takePolls;
  const FieldRedraw& redraw;
  // The change of the stretch's last action when it goes the long way.
  const RuleEntry* longWay = nullptr;
};

DelayZeroSteps::DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view)
    : meadow_(m), run_(run), view_(view), width_(m.fieldWidth), height_(m.fieldHeight) {
  field_.Take(m.grid, static_cast<int>(width_), static_cast<int>(height_));
  FieldRedraw::TakeEmptied(view.console.GetScreen(), field_, width_, height_);
  for (int x = 1; x <= static_cast<int>(width_); ++x) {
    for (int y = 1; y <= static_cast<int>(height_); ++y) {
      const OneHot cell = field_.At(x, y);
      cellsOfKind_[0] += cell == kOneHotGrass;
      cellsOfKind_[1] += cell == kOneHotRabbit;
      cellsOfKind_[2] += cell == kOneHotFox;
    }
  }
}

void DelayZeroSteps::Step() {
  Run(1, 0, false);
}

std::int64_t DelayZeroSteps::Passes(std::int64_t n) {
  return Run(n, 1, true);
}

std::int64_t DelayZeroSteps::Run(std::int64_t n, std::int64_t roundStep, bool takePolls) {
  const Screen& screen = view_.console.GetScreen();
  const FieldRedraw redraw(screen, width_, height_);
  // Whether the screen shows the field's cells as they are: nothing written since a
  // stretch left it so, or every cell seen to be so (worth a look only before a
  // stretch long enough to be drawn from the cells). Not with the last row's last
  // column in the field, whose glyph scrolls the screen.
  const bool showsCells =
      screen.FullWindow() && !(width_ == kScreenColumns && height_ == kScreenRows) &&
      ((screen.Version() == drawnVersion_ && screen.Attribute() == drawnAttribute_) ||
       (n >= kLeastFromCells * width_ * height_ && redraw.Shows(screen, field_, lastAmiss_)));
  // Drawn from its cells when the stretch ends, if the stretch is long enough for
  // that to cost less than painting each change.
  const bool fromCells = showsCells && n >= kLeastFromCells * width_ * height_;
  Stretch s{n, roundStep, takePolls, redraw};
  const std::int64_t made = WithDraws(meadow_.random, [this, &s, fromCells](auto& draws) {
    if (width_ <= kWidestWithPanel) {
      return fromCells ? RunFromCells<true>(draws, s) : RunWith<true>(draws, s);
    }
    return fromCells ? RunFromCells<false>(draws, s) : RunWith<false>(draws, s);
  });
  if (showsCells) {
    // Drawn from the cells or painted change by change, the field shows them still.
    drawnVersion_ = screen.Version();
    drawnAttribute_ = screen.Attribute();
  }
  if (s.takePolls && made > 1) {
    // The passes before the last polled as quietly as the stretch assumed, taken
    // before anything of the last one's can look at the keyboard; the last one's
    // poll is the caller's.
    view_.console.GetPort().TakeQuietPolls(static_cast<std::uint32_t>(made - 1));
  }
  if (s.longWay != nullptr) [[unlikely]] {
    // With the generator's state back in its record: what comes now may end the
    // program (a signal seen while the history is compressed). Reported as at any
    // delay: a menu opened by the status update may set a delay above 0, which then
    // brings the highlight and the wait for this action already.
    ReportAction(meadow_, run_, view_,
                 ActionReport{meadow_.current, CodeOfOneHot(s.longWay->was & kKindBits),
                              s.longWay->code, s.longWay->rule});
  }
  return made;
}

std::int64_t DelayZeroSteps::ChangesBeforeLongWay(const StretchSamples& samples) const {
  const StretchFigures start{meadow_.population,
                             {cellsOfKind_[0], cellsOfKind_[1], cellsOfKind_[2]},
                             width_ * height_,
                             meadow_.roundCount,
                             run_.actionCount};
  if (!LastUpdateCovers(view_.console.GetScreen(), start) || !samples.Fit()) return 1;
  return samples.ChangesToFull();
}

void DelayZeroSteps::ShowLastChange(std::int64_t changes, const LastChange& last,
                                    std::uint64_t counters, std::int64_t startRound,
                                    std::int64_t roundStep, std::uint8_t foreground) {
  if (changes == 0) return;
  const ChangePortrayal& shown = PortrayalOf(last.RuleOf());
  const LastUpdate update{PackedCounters::Unpack(counters),
                          width_ * height_,
                          last.Cell(),
                          startRound + last.Action() * roundStep,
                          run_.actionCount + changes - 1,
                          shown.message,
                          shown.background,
                          foreground};
  ShowLastUpdate(view_.console.GetScreen(), view_.shownPanel, update);
  run_.actionCount += changes;
}

void DelayZeroSteps::DrawFromCells(const Stretch& s, const LastChange& last, CurrentCell pick) {
  Screen& screen = view_.console.GetScreen();
  // The cell of a change that goes the long way as it was: its report draws it.
  const bool longWay = s.longWay != nullptr;
  s.redraw.Draw(screen, field_, longWay ? pick.curX : 0, longWay ? pick.curY : 0,
                longWay ? s.longWay->was : kOneHotEmpty);
  // The cursor and the attribute as the last change's own drawing leaves them.
  if (last.Any()) {
    const ChangePortrayal& shown = PortrayalOf(last.RuleOf());
    const CurrentCell at = last.Cell();
    screen.DrawGlyph(at.curX, at.curY, shown.glyph, shown.background);
  }
}

template <bool kPanel, typename Draws>
std::int64_t DelayZeroSteps::RunWith(Draws& draws, Stretch& s) {
  MeadowRecord& m = meadow_;
  Screen& screen = view_.console.GetScreen();
  const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  const std::uint64_t startCounters = PackedCounters::Pack(m.population);
  std::uint64_t counters = startCounters;
  ChangePainter painter(screen, width_, height_);
  StretchSamples samples(run_.history, run_.flags.recordingOn, run_.actionCount);
  // The changes up to one that goes the long way; without the panel, none does.
  std::int64_t changesLeft = kPanel ? ChangesBeforeLongWay(samples) : kNever;
  LastChange last;
  std::int64_t changes = 0;
  // The last pick, as x * 256 + y.
  std::uint32_t lastPick = m.current.curX * 256u + m.current.curY;
  std::int64_t action = 0;

  const std::int64_t made = MakeActions(
      draws, KeptCells(field_, m.grid), counters, width_, height_, s.most,
      [&](std::uint32_t x, std::uint32_t y, const RuleEntry& entry, std::uint64_t packed)
          __attribute__((always_inline)) {
            ++action;
            lastPick = x * 256 + y;
            if constexpr (kPanel) {
              changesLeft -= entry.changed;
              if (changesLeft == 0) [[unlikely]] {
                s.longWay = &entry;
                return false;
              }
              changes += entry.changed;
              last.Note(action, x, y, entry);
              samples.Count(entry.changed, packed);
            }
            painter.Paint(x, y, entry);
            return true;
          });

  painter.Finish();
  const CurrentCell pick{static_cast<std::uint8_t>(lastPick >> 8),
                         static_cast<std::uint8_t>(lastPick)};
  EndStretch(s, made, startCounters, counters, changes, last, pick, foreground);
  return made;
}

template <bool kPanel, typename Draws>
std::int64_t DelayZeroSteps::RunFromCells(Draws& draws, Stretch& s) {
  MeadowRecord& m = meadow_;
  const auto foreground = static_cast<std::uint8_t>(view_.console.GetScreen().Attribute() & 0x8F);
  const std::uint64_t startCounters = PackedCounters::Pack(m.population);
  std::uint64_t counters = startCounters;
  StretchSamples samples(run_.history, run_.flags.recordingOn, run_.actionCount);
  // The changes up to one that goes the long way; without the panel, none does.
  std::int64_t changesLeft = kPanel ? ChangesBeforeLongWay(samples) : kNever;
  LastChange last;
  std::int64_t changes = 0;
  std::int64_t made = 0;
  CurrentCell pick = m.current;
  // Runs of actions up to the next sample due, each taken when its run ends, and
  // short of the change that goes the long way, which a run of one change makes.
  while (made < s.most) {
    const bool longWayNext = changesLeft == 1;
    const std::int64_t stopAt = !kPanel ? kNever
                                : longWayNext
                                    ? 1
                                    : std::min(samples.ChangesToSample(), changesLeft - 1);
    const ActionsRun run = RunActions(draws, KeptCells(field_, m.grid), counters, width_, height_,
                                      s.most - made, stopAt);
    pick = {static_cast<std::uint8_t>(run.pickX), static_cast<std::uint8_t>(run.pickY)};
    if (longWayNext && run.changes != 0) {
      s.longWay = run.last;
      made += run.actions;
      break;
    }
    if (run.changes != 0) last.Note(made + run.lastAction, run.lastX, run.lastY, *run.last);
    made += run.actions;
    changes += run.changes;
    changesLeft -= run.changes;
    if constexpr (kPanel) samples.Advance(run.changes, counters);
  }
  DrawFromCells(s, last, pick);
  EndStretch(s, made, startCounters, counters, changes, last, pick, foreground);
  return made;
}

void DelayZeroSteps::EndStretch(const Stretch& s, std::int64_t made, std::uint64_t startCounters,
                                std::uint64_t counters, std::int64_t changes,
                                const LastChange& last, CurrentCell pick, std::uint8_t foreground) {
  MeadowRecord& m = meadow_;
  for (int kind = 0; kind < 3; ++kind) {
    cellsOfKind_[kind] +=
        static_cast<std::int32_t>(PackedField(counters, kind) - PackedField(startCounters, kind));
  }
  const std::int64_t startRound = m.roundCount;
  m.population = PackedCounters::Unpack(counters);
  m.roundCount = startRound + made * s.roundStep;
  if (width_ <= kWidestWithPanel) {
    // As the changes before the long way left the counters.
    const std::uint64_t countersOfLast =
        s.longWay != nullptr ? counters - s.longWay->countDelta : counters;
    ShowLastChange(changes, last, countersOfLast, startRound, s.roundStep, foreground);
  }
  m.current = pick;
}

}  // namespace grumbolt
