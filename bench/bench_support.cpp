// SPDX-License-Identifier: MIT
// The meadow set-up and the bare rules.
#include "bench_support.h"

#include <cstdlib>

#include "control/action_report.h"
#include "field/field_view.h"
#include "meadow/meadow.h"
#include "panel/status_panel.h"
#include "scalar_rules.h"

namespace grumbolt::bench {

void SetUpMeadow(Program& p, int width, int height) {
  p.delayMs = 0;
  // The casts keep only eight bits, so a width or height above 255 would wrap.
  p.fieldWidth = static_cast<std::uint8_t>(width);
  p.fieldHeight = static_cast<std::uint8_t>(height);
  // Seeded before anything is placed, so that equal sizes give equal starting fields.
  p.random.Seed(kMeadowSeed);
  p.roundCount = 0;
  p.actionCount = 1;
  p.history.sampleCount = 0;
  p.history.sampleInterval = 1;
  // The dialog's defaults: a quarter and one of the cells grass, a third of the
  // rest rabbits, a fifth of what is left then foxes.
  const auto cells = static_cast<std::uint16_t>(width * height);
  // For 80 x 24, 1920 cells give 481 grass, 1439 / 3 = 479 rabbits and 960 / 5 = 192 foxes; each
  // division rounds down.
  const auto grass = static_cast<std::uint16_t>(cells / 4 + 1);
  const auto rabbits = static_cast<std::uint16_t>((cells - grass) / 3);
  const auto foxes = static_cast<std::uint16_t>((cells - grass - rabbits) / 5);
  p.population = {grass, rabbits, foxes};
  ClearGrid(p);
  p.console.TextBackground(0);
  p.console.ClrScr();
  PlaceSpecies(p, grass, kGrass, DrawingPlaced(p.console));
  PlaceSpecies(p, rabbits, kRabbit, DrawingPlaced(p.console));
  PlaceSpecies(p, foxes, kFox, DrawingPlaced(p.console));
  ReportStatus(p, p, p, "", 0);
  p.console.TextBackground(0);
  p.console.CursorHidden();
}

// Takes over the generator's state with the field, so that its passes draw the same cells as the
// program's. The border, empty from the fill and never drawn by Pass, lets Beside look past the
// edge without a bounds check. For 80 x 24 the stride is 26 and the array 82 * 26 = 2132 cells.
BareMeadow::BareMeadow(const MeadowRecord& p)
    : width_(p.fieldWidth),
      height_(p.fieldHeight),
      stride_(p.fieldHeight + 2u),
      cells_((width_ + 2) * stride_, kEmpty),
      random_(p.random) {
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      cells_[x * stride_ + y] = p.grid.At(static_cast<int>(x), static_cast<int>(y));
    }
  }
}

ScalarRules::ScalarRules(const MeadowRecord& m)
    : grid_(m.grid),
      counters_(PackedCounters::Pack(m.population)),
      random_(m.random.Core()),
      width_(m.fieldWidth),
      height_(m.fieldHeight) {
  for (int x = 1; x <= m.fieldWidth; ++x) {
    for (int y = 1; y <= m.fieldHeight; ++y) cells_[x * kStride + y] = OneHotOf(m.grid.At(x, y));
  }
}

// Compares the inner cells only and stops at the first difference; meaningful once both sides have
// made equally many passes.
bool BareMeadow::SameField(const MeadowGrid& grid) const {
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      if (cells_[x * stride_ + y] != grid.At(static_cast<int>(x), static_cast<int>(y))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace grumbolt::bench
