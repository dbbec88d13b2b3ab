// SPDX-License-Identifier: MIT
// The rule table against the rules, and the loops that make actions by it (the
// batch's and the run loop's at delay 0) against StepMeadow one action at a time:
// the same field, counters, current cell, panel, history and screen.
#include "meadow/table_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "field/field_view.h"
#include "meadow/meadow.h"
#include "testing/meadow_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

constexpr CellCode kCodes[] = {kEmpty, kGrass, kRabbit, kFox};

// Every cell of a field of width x height at random, cells outside it rabbits, so
// that a neighbour read from beyond the field's edge would show.
void FillAtRandom(Program& p, int width, int height, std::mt19937& random) {
  p.fieldWidth = static_cast<std::uint8_t>(width);
  p.fieldHeight = static_cast<std::uint8_t>(height);
  for (int x = 0; x < kGridColumns; ++x) {
    for (int y = 1; y <= kGridRows; ++y) {
      const bool inField = x >= 1 && x <= width && y <= height;
      p.grid.At(x, y) = inField ? kCodes[random() % 4] : (x == 0 ? kEmpty : kRabbit);
    }
  }
}

// The rules as StepMeadow applies them, for the cell at (x, y) of the grid.
const rules::Action* RuleInGrid(const MeadowGrid& grid, int width, int height, int x, int y) {
  return rules::RuleFor(grid.At(x, y),
                        [&] { return rules::GridNeighbours(grid, width, height, x, y); });
}

// Every (cell, neighbours) combination: the cell and each of its four sides take
// every kind, and the four diagonals each kind in turn; in the middle of a 3 x 3
// field, at its corners and edges, and on fields of one row, one column and one
// cell, where the border stands in for the missing sides.
TEST(RuleTable, GivesWhatTheRulesGiveForEveryCellAndNeighbours) {
  struct FieldCase {
    int width, height, x, y;
  };
  const FieldCase fields[] = {{3, 3, 2, 2}, {3, 1, 2, 1}, {1, 3, 1, 2}, {1, 1, 1, 1}, {3, 3, 1, 1},
                              {3, 3, 3, 3}, {3, 3, 3, 1}, {3, 3, 1, 3}, {3, 3, 2, 1}};
  for (const FieldCase& f : fields) {
    for (int combination = 0; combination < 4 * 4 * 4 * 4 * 4; ++combination) {
      for (const CellCode diagonal : kCodes) {
        MeadowGrid grid;
        for (int x = 1; x <= f.width; ++x) {
          for (int y = 1; y <= f.height; ++y) grid.At(x, y) = diagonal;
        }
        // The cell, then below, above, right and left where the field has them.
        const int places[5][2] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        int digits = combination;
        for (const auto& [dx, dy] : places) {
          const int x = f.x + dx;
          const int y = f.y + dy;
          if (x >= 1 && x <= f.width && y >= 1 && y <= f.height) grid.At(x, y) = kCodes[digits % 4];
          digits /= 4;
        }
        OneHotField field;
        field.Take(grid, f.width, f.height);
        const OneHot* const cell = field.Cells() + f.x * OneHotField::kStride + f.y;
        const RuleEntry& entry = kRuleTable[OneHotField::IndexAt(cell)];
        const rules::Action* const rule = RuleInGrid(grid, f.width, f.height, f.x, f.y);
        const CellCode code = grid.At(f.x, f.y);
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                     std::to_string(f.x) + "," + std::to_string(f.y) + " combination " +
                     std::to_string(combination) + " diagonals " + diagonal);
        ASSERT_EQ(entry.changed != 0, rule != nullptr);
        if (rule == nullptr) {
          ASSERT_EQ(entry.code, code);
          ASSERT_EQ(entry.becomes, OneHotOf(code));
          ASSERT_EQ(entry.countDelta, 0u);
          continue;
        }
        ASSERT_EQ(entry.code, rule->becomes);
        ASSERT_EQ(entry.becomes, OneHotOf(rule->becomes));
        ASSERT_EQ(entry.rule, rule->rule);
        // The packed change wraps each counter as the rules' counting does, at both ends.
        for (const Population start :
             {Population{0, 0, 0}, Population{65535, 65535, 65535}, Population{1, 0, 65535}}) {
          Population counted = start;
          rules::Count(counted, *rule);
          const Population packed =
              PackedCounters::Unpack(PackedCounters::Pack(start) + entry.countDelta);
          ASSERT_EQ(packed.grassCount, counted.grassCount);
          ASSERT_EQ(packed.rabbitCount, counted.rabbitCount);
          ASSERT_EQ(packed.foxCount, counted.foxCount);
        }
      }
    }
  }
}

struct Size {
  int width, height;
};

// The fields the loops must handle: one cell, one column, one row, the sizes with
// and without the panel, the last column, and sizes at random.
std::vector<Size> Fields() {
  std::vector<Size> sizes{{1, 1},   {1, 25},  {80, 1},  {80, 24},
                          {60, 25}, {80, 25}, {61, 25}, {62, 3}};
  std::mt19937 random(5);
  for (int i = 0; i < 6; ++i) {
    sizes.push_back({static_cast<int>(random() % 80 + 1), static_cast<int>(random() % 25 + 1)});
  }
  return sizes;
}

void ExpectSameMeadow(const Program& a, const Program& b) {
  ASSERT_EQ(a.grid.cells, b.grid.cells);
  ASSERT_EQ(a.population.grassCount, b.population.grassCount);
  ASSERT_EQ(a.population.rabbitCount, b.population.rabbitCount);
  ASSERT_EQ(a.population.foxCount, b.population.foxCount);
  ASSERT_EQ(a.current.curX, b.current.curX);
  ASSERT_EQ(a.current.curY, b.current.curY);
}

// The batch's loop: stretches of actions without effects, against StepRules.
TEST(TableSteps, MakeTheActionsOfTheRulesInStretches) {
  std::mt19937 random(17);
  for (const Size size : Fields()) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " seed " +
                   std::to_string(seed));
      testing::TestProgram one;
      testing::TestProgram table;
      for (testing::TestProgram* t : {&one, &table}) {
        std::mt19937 fill(static_cast<std::uint32_t>(seed));
        FillAtRandom(t->program, size.width, size.height, fill);
        t->program.random.Seed(seed);
        // Counters apart from the field's cells, near both ends of their range.
        t->program.population = {65530, 3, static_cast<std::uint16_t>(seed * 20000)};
      }
      OneHotField field;
      field.Take(table.program.grid, size.width, size.height);
      for (int stretch = 0; stretch < 40; ++stretch) {
        const auto n = static_cast<std::int64_t>(random() % 3000);
        for (std::int64_t i = 0; i < n; ++i) StepRules(one.program);
        Program& p = table.program;
        std::uint64_t counters = PackedCounters::Pack(p.population);
        std::uint32_t lastX = p.current.curX, lastY = p.current.curY;
        const std::int64_t made = WithDraws(p.random, [&](auto& draws) {
          return MakeActions(
              draws, TableCells(field, p.grid), counters, size.width, size.height, n,
              [&](std::uint32_t x, std::uint32_t y, const RuleEntry&, std::uint64_t) {
                lastX = x;
                lastY = y;
                return true;
              });
        });
        ASSERT_EQ(made, n);
        p.population = PackedCounters::Unpack(counters);
        p.current = {static_cast<std::uint8_t>(lastX), static_cast<std::uint8_t>(lastY)};
        ExpectSameMeadow(one.program, p);
      }
      EXPECT_EQ(one.program.random.Next(), table.program.random.Next()) << "the same draws";
    }
  }
}

// How a run at delay 0 stands before its steps: what a test may vary.
struct RunCase {
  const char* name;
  std::uint16_t grass, rabbits, foxes;  // placed; the counters start at these
  std::int32_t counterOffset;           // added to the counters after placing
  std::int64_t rounds, actions;
  bool recording;
  std::uint16_t samples;  // already taken
  std::uint8_t interval;
  // With "p" on: the keys typed into the menus, from the first millisecond of the
  // countdown on (nullptr: "p" off).
  const char* menuKeys;
};

void SetUpRun(Program& p, Size size, const RunCase& c, std::uint64_t seed) {
  p.delayMs = 0;
  p.fieldWidth = static_cast<std::uint8_t>(size.width);
  p.fieldHeight = static_cast<std::uint8_t>(size.height);
  p.random.Seed(seed);
  ClearGrid(p);
  p.console.TextBackground(0);
  p.console.ClrScr();
  const int cells = size.width * size.height;
  const auto part = [cells](std::uint16_t n) {
    return static_cast<std::uint16_t>(std::min<int>(n, cells / 3));
  };
  p.population = {part(c.grass), part(c.rabbits), part(c.foxes)};
  PlaceField(p, DrawingPlaced(p.console));
  Population& pop = p.population;
  pop.grassCount = static_cast<std::uint16_t>(pop.grassCount + c.counterOffset);
  pop.foxCount = static_cast<std::uint16_t>(pop.foxCount - c.counterOffset);
  p.roundCount = c.rounds;
  p.actionCount = c.actions;
  p.flags.recordingOn = c.recording;
  p.history.sampleCount = c.samples;
  p.history.sampleInterval = c.interval;
  for (int i = 1; i <= c.samples; ++i) p.history.grassSeries[static_cast<std::size_t>(i)] = 7;
  ReportStatus(p, p, p, "", 0);
  p.console.CursorHidden();
}

// The same meadow, counters, history and screen after a stretch; and the stretch's
// screen counted as changed whenever its cells changed since the last look, so that
// a port shows it.
void ExpectSameRun(Program& a, Program& b, const Screen& before) {
  ExpectSameMeadow(a, b);
  for (int word = 0; word < 4; ++word) {
    ASSERT_EQ(a.random.Core().state[word], b.random.Core().state[word]) << "the generator";
  }
  ASSERT_EQ(a.roundCount, b.roundCount);
  ASSERT_EQ(a.actionCount, b.actionCount);
  ASSERT_EQ(a.history.sampleCount, b.history.sampleCount);
  ASSERT_EQ(a.history.sampleInterval, b.history.sampleInterval);
  ASSERT_EQ(a.history.grassSeries, b.history.grassSeries);
  ASSERT_EQ(a.history.rabbitSeries, b.history.rabbitSeries);
  ASSERT_EQ(a.history.foxSeries, b.history.foxSeries);
  const Screen& sa = a.console.GetScreen();
  const Screen& sb = b.console.GetScreen();
  ASSERT_EQ(sa.CursorColumn(), sb.CursorColumn());
  ASSERT_EQ(sa.CursorRow(), sb.CursorRow());
  ASSERT_EQ(sa.Attribute(), sb.Attribute());
  ASSERT_EQ(sa.Cells(), sb.Cells());
  if (sb.Cells() != before.Cells()) {
    ASSERT_GT(sb.Version(), before.Version());
  }
}

// The run loop's passes at delay 0 in stretches of every length against the passes
// of StepMeadow and its report one by one: after every stretch the same meadow, counters, panel,
// history and screen, and the polls the stretch skipped taken from the port's quiet ones.
TEST(TableSteps, PassesAtDelayZeroAreStepMeadowsPasses) {
  const RunCase cases[] = {
      {"a run's start", 400, 300, 60, 0, 0, 1, true, 0, 1, nullptr},
      {"counters of hours", 400, 300, 60, 0, 10000000000, 5000000000, true, 0, 3, nullptr},
      {"a history about to fill", 400, 300, 60, 0, 5000, 4999, true, 9990, 1, nullptr},
      // The menu before the compression leaves a delay of 0 or sets one above it,
      // which then holds for the action that filled the history: its highlight and
      // the menu at the right edge (whose Enter and 0 go back to delay 0).
      {"a history about to fill, paused", 400, 300, 60, 0, 5000, 4999, true, 9990, 1, "x"},
      {"a history about to fill, the delay set to 88", 400, 300, 60, 0, 5000, 4999, true, 9990, 1,
       "\r88\r\r0\r"},
      {"a history about to fill, the delay set to 3", 400, 300, 60, 0, 5000, 4999, true, 9990, 1,
       "\r3\r"},
      // Samples far enough apart that most actions go by unseen between them.
      {"samples every 37 changes", 400, 300, 60, 0, 0, 1, true, 0, 37, nullptr},
      {"the longest interval, the history about to fill", 400, 300, 60, 0, 5000, 4999, true, 9990,
       255, nullptr},
      {"recording off", 400, 300, 60, 0, 0, 1, false, 0, 1, nullptr},
      {"a full history, recording off", 400, 300, 60, 0, 0, 1, false, kHistoryCapacity, 1, nullptr},
      {"counters far from the cells", 400, 300, 60, 9000, 0, 1, true, 0, 2, nullptr},
      {"counters wrapped below 0", 5, 5, 5, -20, 0, 1, true, 0, 1, nullptr},
      {"an empty field", 0, 0, 0, 0, 0, 1, true, 0, 1, nullptr},
  };
  std::mt19937 random(23);
  std::vector<FastLoop> loops{FastLoop::kScalar};
  if (LanesAvailable()) loops.push_back(FastLoop::kLanes);
  for (const RunCase& c : cases) {
    for (const Size size : Fields()) {
      for (const auto& [loop, seed] :
           {std::pair{0, 11u}, std::pair{1, 12u}, std::pair{0, 12u}, std::pair{1, 11u}}) {
        if (static_cast<std::size_t>(loop) >= loops.size()) continue;
        SCOPED_TRACE(
            std::string(c.name) + " " + std::to_string(size.width) + "x" +
            std::to_string(size.height) + " seed " + std::to_string(seed) +
            (loops[static_cast<std::size_t>(loop)] == FastLoop::kLanes ? " lanes" : " scalar"));
        testing::TestProgram one;
        testing::StridedProgram stretched;
        SetUpRun(one.program, size, c, seed);
        SetUpRun(stretched.program, size, c, seed);
        Program& a = one.program;
        Program& b = stretched.program;
        // The screen shown while the first menu waits, as the user sees it (the ports
        // see a key typed into it after different waits).
        std::vector<std::array<Cell, kScreenColumns * kScreenRows>> shownOne, shownStretched;
        if (c.menuKeys != nullptr) {
          a.flags.pauseBeforeCompress = b.flags.pauseBeforeCompress = true;
          one.port.AddKeys(c.menuKeys, 1);
          stretched.port.AddKeys(c.menuKeys, 1);
          one.port.SetDelayObserver([&](std::uint16_t) {
            if (shownOne.empty()) shownOne.push_back(one.screen().Cells());
          });
          stretched.port.SetDelayObserver([&](std::uint16_t) {
            if (shownStretched.empty()) shownStretched.push_back(stretched.screen().Cells());
          });
        }
        DelayZeroSteps steps(b, loops[static_cast<std::size_t>(loop)]);
        ASSERT_FALSE(b.console.KeyPressed());  // the port's stride of quiet polls begins
        for (int stretch = 0; stretch < 24; ++stretch) {
          // Lengths of one and two, where a stretch may end at once, longer ones, and
          // some of a whole stride, long enough to draw even the widest field from its
          // cells.
          const auto want = static_cast<std::int64_t>(stretch % 5 == 0   ? 1 + random() % 2
                                                      : stretch % 5 == 3 ? 5000
                                                                         : random() % 1500 + 1);
          const std::uint32_t quietBefore = b.console.GetPort().QuietPollsLeft();
          const std::int64_t most = std::min<std::int64_t>(want, quietBefore + 1);
          // A colour set between two stretches holds for the changes after it only.
          if (stretch == 12) {
            for (Program* p : {&a, &b}) p->console.TextColor(14);
          }
          const Screen before = b.console.GetScreen();
          const std::uint64_t keysBefore = stretched.port.KeysRead();
          const std::uint64_t delaysBefore = stretched.port.DelayCalls();
          const std::int64_t made = steps.Passes(most);
          ASSERT_GE(made, 1);
          ASSERT_LE(made, most);
          // A menu looks at the keyboard itself, for a key or in its countdown, which
          // starts the port's stride anew.
          if (stretched.port.KeysRead() == keysBefore &&
              stretched.port.DelayCalls() == delaysBefore) {
            ASSERT_EQ(b.console.GetPort().QuietPollsLeft(), quietBefore - (made - 1));
          }
          for (std::int64_t i = 0; i < made; ++i) {
            ++a.roundCount;
            MakeAction(a);
          }
          ExpectSameRun(a, b, before);
          // A delay above 0 ends the passes at delay 0.
          if (b.delayMs != 0) break;
          if (b.console.GetPort().QuietPollsLeft() == 0) {
            ASSERT_FALSE(b.console.KeyPressed());
          }
        }
        ASSERT_EQ(shownOne.size(), shownStretched.size());
        for (std::size_t frame = 0; frame < shownOne.size(); ++frame) {
          for (std::size_t i = 0; i < shownOne[frame].size(); ++i) {
            ASSERT_EQ(shownOne[frame][i], shownStretched[frame][i])
                << "frame " << frame << " at " << i % kScreenColumns + 1 << ","
                << i / kScreenColumns + 1;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace grumbolt
