// SPDX-License-Identifier: MIT
// The run loop's actions at delay 0 by the rule table, with the effects of each
// change (the cell drawn, the panel's update, the history sampled) kept in
// registers and written back when the stretch ends; an action the stretch cannot
// make so goes the long way, by ReportStatus and DrawGlyph as MakeAction makes it,
// and ends it.
#include "control/delay_zero_steps.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "control/action_report.h"

namespace grumbolt {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The panel sits right of this column; the field never reaches it at widths up to 60.
constexpr std::uint32_t kWidestWithPanel = 60;
constexpr std::uint32_t kPanelLeft = 62;
// A figure of the panel below this has at most the four places of its field, so a
// later update never shows it shorter.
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
  // The change of the stretch's last action when it goes the long way.
  const RuleEntry* longWay = nullptr;
};

DelayZeroSteps::DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view)
    : meadow_(m), run_(run), view_(view), width_(m.fieldWidth), height_(m.fieldHeight) {
  field_.Take(m.grid, static_cast<int>(width_), static_cast<int>(height_));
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
  const std::int64_t made = WithDraws(meadow_.random, [this, &s](auto& draws) {
    if (width_ <= kWidestWithPanel) return RunWith<true, false>(draws, s);
    if (width_ >= kPanelLeft) return RunWith<false, true>(draws, s);
    return RunWith<false, false>(draws, s);
  });
  if (s.takePolls && made > 1) {
    // The passes before the last polled as quietly as the stretch assumed, taken
    // before anything of the last one's can look at the keyboard; the last one's
    // poll is the caller's.
    view_.console.GetPort().TakeQuietPolls(static_cast<std::uint32_t>(made - 1));
  }
  if (s.longWay != nullptr) [[unlikely]] {
    // With the generator's state back in its record: what comes now may end the
    // program (a signal seen while the history is compressed).
    // Reported as at any delay: a menu opened by the status update may set a delay
    // above 0, which then brings the highlight and the wait for this action already.
    const rules::Action& rule = kTableRules[s.longWay->rule];
    ReportAction(meadow_, run_, view_,
                 ActionReport{meadow_.current, CodeOfOneHot(CellOfEntry(*s.longWay)), rule.change});
  }
  return made;
}

template <bool kPanel, bool kAreaMeets, typename Draws>
std::int64_t DelayZeroSteps::RunWith(Draws& draws, Stretch& s) {
  MeadowRecord& m = meadow_;
  RunRecord& run = run_;
  Screen& screen = view_.console.GetScreen();
  ShownPanel& shown = view_.shownPanel;
  History& history = run.history;
  const bool fullWindow = screen.FullWindow();

  // The cell each entry draws, in the foreground in force (nothing in a stretch
  // changes it), as the 16 bits of a Cell.
  const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  std::array<std::uint16_t, kRuleTableSize> drawnCell;
  for (std::size_t i = 0; i < drawnCell.size(); ++i) {
    const Cell cell{kRuleTable[i].glyph,
                    static_cast<std::uint8_t>(foreground | (kRuleTable[i].background & 0x07) << 4)};
    drawnCell[i] = std::bit_cast<std::uint16_t>(cell);
  }
  const auto attrOf = [&drawnCell](std::size_t index) {
    return std::bit_cast<Cell>(drawnCell[index]).attr;
  };
  static_assert(sizeof(Cell) == sizeof(std::uint16_t));
  Cell* const cells = screen.CellsToDraw();
  // Cells drawn in the low half, those of them in the watched area in the high.
  std::uint64_t drawn = 0;
  // The last cell drawn: its place on the screen times 64 plus its table index.
  std::uint64_t lastDrawn = 0;
  constexpr int kIndexBits = 6;
  static_assert(kRuleTableSize <= 1 << kIndexBits);
  // Columns from which a change is drawn by DrawGlyph itself: its last one, which
  // wraps the cursor; all of them (from 1) outside the full-screen window.
  const std::uint32_t drawnByScreenFrom = fullWindow ? kScreenColumns : 1;

  const std::uint64_t startCounters = PackedCounters::Pack(m.population);
  std::uint64_t counters = startCounters;
  const std::int64_t startRound = m.roundCount;
  const std::int64_t roundStep = s.roundStep;
  // The last pick, as x * 256 + y.
  std::uint32_t lastPick = m.current.curX * 256u + m.current.curY;
  const std::uint32_t cellCount = width_ * height_;

  // For the panel: the action (counted in the stretch) of the last change, the
  // changes to the next sample and the samples taken.
  std::int64_t lastChange = 0;
  std::int64_t untilSample = kNever;
  const std::int64_t interval = history.sampleInterval;
  std::int64_t sampleCount = history.sampleCount;
  std::uint16_t* const grassSeries = history.grassSeries.data();
  std::uint16_t* const rabbitSeries = history.rabbitSeries.data();
  std::uint16_t* const foxSeries = history.foxSeries.data();
  // Element 0 of each, which nothing reads, takes the samples not due, so that a
  // sample costs no branch; what it held is put back when the stretch ends.
  const std::uint16_t slotZero[3] = {grassSeries[0], rabbitSeries[0], foxSeries[0]};
  // The changes until one that goes the long way.
  std::int64_t changesLeft = kNever;
  if constexpr (kPanel) {
    // The figures stay short for the whole stretch when they differ from the cells
    // of their kinds by so little that the field's cells added keep them short.
    bool figuresShort = true;
    std::uint16_t kindsOffset = 0;
    const std::uint16_t counts[3] = {m.population.grassCount, m.population.rabbitCount,
                                     m.population.foxCount};
    for (int kind = 0; kind < 3; ++kind) {
      const auto offset = static_cast<std::uint16_t>(counts[kind] - cellsOfKind_[kind]);
      figuresShort = figuresShort && offset + cellCount < kShortFigure;
      kindsOffset = static_cast<std::uint16_t>(kindsOffset + offset);
    }
    const auto emptyOffset = static_cast<std::uint16_t>(0 - kindsOffset);
    figuresShort = figuresShort && emptyOffset + cellCount < kShortFigure;
    // Only the stretch's last update is written, when it ends: it leaves the cells
    // that the updates one by one would, as long as each of its lines is as long as
    // the same line of every update before it in the stretch. The messages are all
    // as long, the rounds and the actions only grow, and the figures stay short.
    const bool fast = fullWindow && figuresShort && m.roundCount >= 0 && run.actionCount >= 0 &&
                      interval > 0 && sampleCount < kHistoryCapacity;
    std::int64_t changesToFull = kNever;
    if (run.flags.recordingOn && interval > 0) {
      untilSample = interval - run.actionCount % interval;
      changesToFull = untilSample + (kHistoryCapacity - sampleCount - 1) * interval;
    }
    changesLeft = fast ? changesToFull : 1;
  }

  // What the changes made here leave, written back: the cells drawn, the panel's
  // update for the last one, the action counter, the samples. counters: as the last
  // change left them.
  const auto writeBack = [&](std::uint64_t countersOfLast) {
    const auto cellsDrawn = static_cast<std::uint32_t>(drawn);
    const auto at = static_cast<std::size_t>(lastDrawn >> kIndexBits);
    const auto index = static_cast<std::size_t>(lastDrawn & ((1u << kIndexBits) - 1));
    const int column = static_cast<int>(at % kScreenColumns) + 1;
    const int row = static_cast<int>(at / kScreenColumns) + 1;
    screen.DrawnDirectly(cellsDrawn, drawn >> 32, column, row, attrOf(index));
    drawn = 0;
    if constexpr (kPanel) {
      if (cellsDrawn > 0) {
        const Population pop = PackedCounters::Unpack(countersOfLast);
        const CellChange& change = kTableRules[kRuleTable[index].rule].change;
        ShownPanel::Update next;
        next.cellAttr = attrOf(index);
        next.foreground = foreground;
        next.curX = static_cast<std::uint8_t>(column);
        next.curY = static_cast<std::uint8_t>(row);
        next.empty =
            static_cast<std::uint16_t>(cellCount - pop.grassCount - pop.rabbitCount - pop.foxCount);
        next.grass = pop.grassCount;
        next.rabbits = pop.rabbitCount;
        next.foxes = pop.foxCount;
        next.round = startRound + lastChange * roundStep;
        next.action = run.actionCount + cellsDrawn - 1;
        std::memcpy(next.message.data(), change.message.data(), change.message.size());
        next.messageLength = static_cast<std::uint8_t>(change.message.size());
        next.messageAttr = attrOf(index);
        ShowUpdate(screen, shown, next);
        run.actionCount += cellsDrawn;
      }
      history.sampleCount = static_cast<std::uint16_t>(sampleCount);
      grassSeries[0] = slotZero[0];
      rabbitSeries[0] = slotZero[1];
      foxSeries[0] = slotZero[2];
    }
  };

  const RuleEntry* longWay = nullptr;
  std::int64_t action = 0;
  const std::int64_t made = MakeActions(
      draws, field_, m.grid, counters, width_, height_, s.most,
      [&](std::uint32_t x, std::uint32_t y, const RuleEntry& entry,
          std::uint64_t packed) __attribute__((always_inline)) {
        ++action;
        lastPick = x * 256 + y;
        const std::uint32_t changed = entry.changed;
        if constexpr (kPanel) {
          changesLeft -= changed;
          if (changesLeft == 0) [[unlikely]] {
            // Everything as the actions before left it; this one is reported as
            // MakeAction reports it once the stretch has ended.
            writeBack(packed - entry.countDelta);
            longWay = &entry;
            return false;
          }
        } else if ((x & (0u - changed)) >= drawnByScreenFrom) [[unlikely]] {
          // A changed cell from that column on, in one comparison: the column of an
          // unchanged one counts as 0. A branch of its own on the change, which is
          // random, would be mispredicted every other time.
          writeBack(packed);
          screen.DrawGlyph(static_cast<int>(x), static_cast<int>(y), entry.glyph, entry.background);
          return true;
        }
        const auto index = static_cast<std::uint64_t>(&entry - kRuleTable.data());
        const std::uint64_t at = (y - 1) * kScreenColumns + (x - 1);
        // Every action stores into its cell: the one drawn when it changed, the
        // one there when not. No branch on a change, which the random pick would
        // make a guess.
        const std::uint16_t keep = std::uint16_t{0} - static_cast<std::uint16_t>(changed);
        const auto old = std::bit_cast<std::uint16_t>(cells[at]);
        cells[at] = std::bit_cast<Cell>(
            static_cast<std::uint16_t>(old ^ ((old ^ drawnCell[index]) & keep)));
        std::uint64_t counted = changed;
        if constexpr (kAreaMeets) {
          counted |= std::uint64_t{changed & static_cast<std::uint32_t>(screen.InWatchedArea(
                                                 static_cast<int>(x), static_cast<int>(y)))}
                     << 32;
        }
        drawn += counted;
        const std::uint64_t select = std::uint64_t{0} - changed;
        const std::uint64_t drawnHere = at << kIndexBits | index;
        lastDrawn ^= (lastDrawn ^ drawnHere) & select;
        if constexpr (kPanel) {
          lastChange ^= (lastChange ^ action) & static_cast<std::int64_t>(select);
          untilSample -= changed;
          const std::int64_t due = untilSample == 0;
          untilSample += interval & -due;
          sampleCount += due;
          const auto slot = static_cast<std::size_t>(sampleCount & -due);
          grassSeries[slot] = static_cast<std::uint16_t>(packed);
          rabbitSeries[slot] = static_cast<std::uint16_t>(packed >> PackedCounters::kShift);
          foxSeries[slot] = static_cast<std::uint16_t>(packed >> (2 * PackedCounters::kShift));
        }
        return true;
      });

  for (int kind = 0; kind < 3; ++kind) {
    cellsOfKind_[kind] +=
        static_cast<std::int32_t>(PackedField(counters, kind) - PackedField(startCounters, kind));
  }
  if (longWay == nullptr) writeBack(counters);
  m.population = PackedCounters::Unpack(counters);
  m.current = {static_cast<std::uint8_t>(lastPick >> 8), static_cast<std::uint8_t>(lastPick)};
  m.roundCount = startRound + made * roundStep;
  s.longWay = longWay;
  return made;
}

}  // namespace grumbolt
