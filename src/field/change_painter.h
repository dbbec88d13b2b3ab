// SPDX-License-Identifier: MIT
// The changes of a stretch of actions painted into the screen as DrawChange draws
// them one by one, in the foreground in force when the stretch began.
#pragma once

#include <array>
#include <cstdint>

#include "field/portrayal.h"
#include "meadow/rule_table.h"
#include "screen/screen.h"

namespace grumbolt {

class ChangePainter {
 public:
  ChangePainter(Screen& screen, std::uint32_t width, std::uint32_t height)
      : screen_(screen),
        bulk_(screen, 1, 1, static_cast<int>(width), static_cast<int>(height)),
        // DrawGlyph itself draws from its last column on, which wraps the cursor, and
        // every cell outside the full-screen window.
        byRulesFrom_(screen.FullWindow() ? kScreenColumns : 1) {
    const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
    for (std::size_t rule = 0; rule < cellOf_.size(); ++rule) {
      const ChangePortrayal& shown = kChangePortrayals[rule];
      cellOf_[rule] = {shown.glyph, static_cast<std::uint8_t>(foreground | shown.background << 4)};
    }
  }

  // The action's cell painted when it changed, without a branch on the change.
  [[gnu::always_inline]] void Paint(std::uint32_t x, std::uint32_t y, const RuleEntry& entry) {
    const std::uint32_t changed = entry.changed;
    // The column of an unchanged cell counts as 0: one comparison, where a branch of
    // its own on the change, which is random, would be mispredicted every other time.
    if ((x & (0u - changed)) >= byRulesFrom_) [[unlikely]] {
      bulk_.Finish();
      const ChangePortrayal& shown = PortrayalOf(entry.rule);
      screen_.DrawGlyph(static_cast<int>(x), static_cast<int>(y), shown.glyph, shown.background);
      return;
    }
    bulk_.PutIf(x, y, cellOf_[static_cast<std::size_t>(entry.rule)], changed);
  }
  // The screen as the changes painted so far leave it, before anything else looks.
  [[gnu::always_inline]] void Finish() { bulk_.Finish(); }

 private:
  Screen& screen_;
  Screen::BulkWrite bulk_;
  const std::uint32_t byRulesFrom_;
  std::array<Cell, kRuleCount> cellOf_{};
};

}  // namespace grumbolt
