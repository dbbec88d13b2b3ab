// The run loop's actions at delay 0 by the rule table, with the effects of each
// change (the cell drawn, the panel held back, the history sampled) kept in
// registers and written back when the stretch ends; an action the stretch cannot
// make so goes the long way, by ShowStatus and DrawGlyph, and ends it.
#include "control/delay_zero_steps.h"

#include <array>
#include <cstring>
#include <limits>

#include "screen/status_panel.h"

namespace grumbolt {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The panel sits right of this column; the field never reaches it at widths up to 60.
constexpr std::uint32_t kWidestWithPanel = 60;
constexpr std::uint32_t kPanelLeft = 62;
// A figure of the panel below this has at most the four places of its field, so a
// later update never shows it shorter (which would make the panel settle).
constexpr int kShortFigure = 10000;

// The counter of one kind (0 grass, 1 rabbits, 2 foxes) as its packed field holds
// it, bias included.
constexpr std::int64_t PackedField(std::uint64_t counters, int kind) {
  return static_cast<std::int64_t>((counters >> (PackedCounters::kShift * kind)) &
                                   ((std::uint64_t{1} << PackedCounters::kShift) - 1));
}

}  // namespace

struct DelayZeroSteps::Stretch {
  std::int64_t most;
  std::int64_t roundStep;
  bool takePolls;
  std::int64_t pollsTaken = 0;
};

DelayZeroSteps::DelayZeroSteps(Program& p)
    : p_(p), width_(p.settings.fieldWidth), height_(p.settings.fieldHeight) {
  field_.Take(p.grid, static_cast<int>(width_), static_cast<int>(height_));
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
  Stretch s{n, roundStep, takePolls};
  const std::int64_t made = WithDraws(p_.random, [this, &s](auto& draws) {
    if (width_ <= kWidestWithPanel) return RunWith<true, false>(draws, s);
    if (width_ >= kPanelLeft) return RunWith<false, true>(draws, s);
    return RunWith<false, false>(draws, s);
  });
  if (s.takePolls && made > s.pollsTaken + 1) {
    p_.console.GetPort().TakeQuietPolls(static_cast<std::uint32_t>(made - 1 - s.pollsTaken));
  }
  return made;
}

template <bool kPanel, bool kAreaMeets, typename Draws>
std::int64_t DelayZeroSteps::RunWith(Draws& draws, Stretch& s) {
  Program& p = p_;
  Screen& screen = p.console.GetScreen();
  ShownPanel& shown = p.shownPanel;
  History& history = p.history;
  const bool fullWindow = screen.FullWindow();
  // A field that meets the panel's area has the panel's held-back writes made
  // first, as its first cell drawn there would have them made.
  if (kAreaMeets && fullWindow) screen.Settle();

  // The cell each entry draws, in the foreground in force: nothing in a stretch
  // changes it.
  const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  std::array<Cell, kRuleTableSize> drawnCell;
  for (int i = 0; i < kRuleTableSize; ++i) {
    drawnCell[static_cast<std::size_t>(i)] = {
        kRuleTable[static_cast<std::size_t>(i)].glyph,
        static_cast<std::uint8_t>(foreground |
                                  (kRuleTable[static_cast<std::size_t>(i)].background & 0x07) << 4)};
  }
  Cell* const cells = screen.CellsToDraw();
  Cell sink;
  std::uint64_t drawn = 0;
  std::uint64_t inArea = 0;
  std::size_t lastAt = 0;
  std::size_t lastIndex = 0;

  const std::uint64_t startCounters = PackedCounters::Pack(p.population);
  std::uint64_t counters = startCounters;
  std::int64_t round = p.roundCount;
  std::uint32_t pickX = p.current.curX;
  std::uint32_t pickY = p.current.curY;
  const std::uint32_t cellCount = width_ * height_;

  // The panel's changes made here, which the held-back update of the last one and
  // the action counter take when the stretch ends.
  std::int64_t changes = 0;
  std::int64_t lastChangeRound = 0;
  std::uint64_t lastChangeCounters = counters;
  std::int64_t untilSample = kNever;
  std::int64_t interval = history.sampleInterval;
  std::int64_t sampleCount = history.sampleCount;
  std::uint16_t* const series[3] = {history.grassSeries.data(), history.rabbitSeries.data(),
                                    history.foxSeries.data()};
  // Element 0, never read, takes the samples not due; it is put back afterwards.
  const std::uint16_t slotZero[3] = {series[0][0], series[1][0], series[2][0]};
  // The changes until one that must go the long way.
  std::int64_t changesLeft = fullWindow ? kNever : 1;
  if constexpr (kPanel) {
    const ShownPanel::Update& held = shown.pending;
    // The figures stay short for the whole stretch when they differ from the cells
    // of their kinds by so little that the field's cells added keep them short.
    bool short_ = true;
    std::uint16_t kindsOffset = 0;
    const std::uint16_t counts[3] = {p.population.grassCount, p.population.rabbitCount,
                                     p.population.foxCount};
    for (int kind = 0; kind < 3; ++kind) {
      const auto offset = static_cast<std::uint16_t>(counts[kind] - cellsOfKind_[kind]);
      short_ = short_ && offset + cellCount < kShortFigure;
      kindsOffset = static_cast<std::uint16_t>(kindsOffset + offset);
    }
    const auto emptyOffset = static_cast<std::uint16_t>(0 - kindsOffset);
    short_ = short_ && emptyOffset + cellCount < kShortFigure;
    const bool heldCovered = held.empty < kShortFigure && held.grass < kShortFigure &&
                             held.rabbits < kShortFigure && held.foxes < kShortFigure &&
                             held.round >= 0 && held.round <= p.roundCount && held.action >= 0 &&
                             held.action < p.actionCount;
    // Only while an update is held back can the next one simply take its place.
    const bool fast = fullWindow && shown.deferring && screen.Deferring() && short_ &&
                      heldCovered && interval > 0 && sampleCount < kHistoryCapacity;
    std::int64_t changesToFull = kNever;
    if (p.flags.recordingOn && interval > 0) {
      untilSample = interval - p.actionCount % interval;
      changesToFull = untilSample + (kHistoryCapacity - sampleCount - 1) * interval;
    }
    changesLeft = fast ? changesToFull : 1;
  }

  // What the changes made here leave, written back: the cells drawn, the update
  // held back and the counts of the last one, the samples.
  const auto writeBack = [&] {
    screen.DrawnDirectly(drawn, inArea, static_cast<int>(lastAt % kScreenColumns) + 1,
                         static_cast<int>(lastAt / kScreenColumns) + 1, drawnCell[lastIndex].attr);
    drawn = 0;
    inArea = 0;
    if constexpr (kPanel) {
      if (changes > 0) {
        const Population pop = PackedCounters::Unpack(lastChangeCounters);
        const CellChange& change = kTableRules[kRuleTable[lastIndex].rule]->change;
        const std::uint8_t attr = drawnCell[lastIndex].attr;
        ShownPanel::Update next;
        next.cellAttr = attr;
        next.foreground = foreground;
        next.curX = static_cast<std::uint8_t>(lastAt % kScreenColumns + 1);
        next.curY = static_cast<std::uint8_t>(lastAt / kScreenColumns + 1);
        next.empty = static_cast<std::uint16_t>(cellCount - pop.grassCount - pop.rabbitCount -
                                                pop.foxCount);
        next.grass = pop.grassCount;
        next.rabbits = pop.rabbitCount;
        next.foxes = pop.foxCount;
        next.round = lastChangeRound;
        next.action = p.actionCount + changes - 1;
        std::memcpy(next.message.data(), change.message.data(), change.message.size());
        next.messageLength = static_cast<std::uint8_t>(change.message.size());
        next.messageAttr = attr;
        shown.pending = next;
        p.actionCount += changes;
        changes = 0;
      }
      history.sampleCount = static_cast<std::uint16_t>(sampleCount);
      for (int kind = 0; kind < 3; ++kind) series[kind][0] = slotZero[kind];
    }
  };

  const RuleEntry* longWay = nullptr;
  const std::int64_t made = MakeActions(
      draws, field_, p.grid, counters, width_, height_, s.most,
      [&](std::uint32_t x, std::uint32_t y, const RuleEntry& entry, std::uint64_t packed)
          __attribute__((always_inline)) {
            round += s.roundStep;
            pickX = x;
            pickY = y;
            const std::uint32_t changed = entry.changed;
            changesLeft -= changed;
            if (changesLeft == 0) [[unlikely]] {
              // Everything as the actions before left it, then this one as
              // StepMeadow makes it.
              writeBack();
              p.population = PackedCounters::Unpack(packed);
              p.current = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
              p.roundCount = round;
              longWay = &entry;
              return false;
            }
            if constexpr (kAreaMeets) {
              if (x == kScreenColumns && changed != 0) [[unlikely]] {
                // The last column wraps the cursor: DrawGlyph's own way.
                writeBack();
                screen.DrawGlyph(static_cast<int>(x), static_cast<int>(y), entry.glyph,
                                 entry.background);
                return true;
              }
            }
            const auto index = static_cast<std::size_t>(&entry - kRuleTable.data());
            const std::size_t at = (y - 1) * kScreenColumns + (x - 1);
            Cell* const target = changed != 0 ? cells + at : &sink;
            *target = drawnCell[index];
            drawn += changed;
            if constexpr (kAreaMeets) {
              inArea += changed & static_cast<std::uint32_t>(
                                      screen.InWatchedArea(static_cast<int>(x), static_cast<int>(y)));
            }
            lastAt = changed != 0 ? at : lastAt;
            lastIndex = changed != 0 ? index : lastIndex;
            if constexpr (kPanel) {
              lastChangeRound = changed != 0 ? round : lastChangeRound;
              lastChangeCounters = packed;
              changes += changed;
              untilSample -= changed;
              const bool due = untilSample == 0;
              untilSample += due ? interval : 0;
              sampleCount += due;
              const std::size_t slot = due ? static_cast<std::size_t>(sampleCount) : 0;
              series[0][slot] = static_cast<std::uint16_t>(packed);
              series[1][slot] = static_cast<std::uint16_t>(packed >> PackedCounters::kShift);
              series[2][slot] = static_cast<std::uint16_t>(packed >> (2 * PackedCounters::kShift));
            }
            return true;
          });

  for (int kind = 0; kind < 3; ++kind) {
    cellsOfKind_[kind] +=
        static_cast<std::int32_t>(PackedField(counters, kind) - PackedField(startCounters, kind));
  }
  if (longWay != nullptr) [[unlikely]] {
    // The passes before this one polled as quietly as the stretch assumed, before
    // anything of this one's can look at the keyboard; this one's poll is the
    // caller's.
    if (s.takePolls && made > 1) {
      p.console.GetPort().TakeQuietPolls(static_cast<std::uint32_t>(made - 1));
      s.pollsTaken = made - 1;
    }
    const rules::Action& action = *kTableRules[longWay->rule];
    if constexpr (kPanel) ShowStatus(p, action.change.message, action.change.background);
    screen.DrawGlyph(static_cast<int>(pickX), static_cast<int>(pickY), longWay->glyph,
                     longWay->background);
  } else {
    writeBack();
    p.population = PackedCounters::Unpack(counters);
    p.current = {static_cast<std::uint8_t>(pickX), static_cast<std::uint8_t>(pickY)};
    p.roundCount = round;
  }
  return made;
}

}  // namespace grumbolt
