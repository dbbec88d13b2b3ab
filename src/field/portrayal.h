// SPDX-License-Identifier: MIT
// How the field shows its cells and the rules' changes: glyphs, backgrounds and the
// event's message, fixed at compile time and indexed as the model names the rules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "meadow/meadow_grid.h"
#include "meadow/meadow_rules.h"

namespace grumbolt {

// A rule's change as it shows: the glyph drawn on its background, and the event's
// message in the status panel on the same background.
struct ChangePortrayal {
  std::uint8_t glyph;
  std::uint8_t background;
  std::string_view message;
};

// In the order of Rule.
inline constexpr std::array<ChangePortrayal, kRuleCount> kChangePortrayals{{
    {'G', 2, "Gras gewachsen... "},
    {'K', 1, "Gras gefressen... "},
    {'F', 4, "Kaninchen tot...  "},
    {'k', 0, "Kaninchen tot...  "},
    {'f', 0, "Fuchs verhungert.."},
}};

constexpr const ChangePortrayal& PortrayalOf(Rule rule) {
  return kChangePortrayals[static_cast<std::size_t>(rule)];
}

// The background a placed cell of this code is drawn on, and its glyph.
constexpr std::uint8_t CellBackground(CellCode code) {
  return code == kGrass ? 2 : code == kRabbit ? 1 : code == kFox ? 4 : 0;
}
constexpr std::uint8_t CellGlyph(CellCode code) {
  return code == kEmpty ? ' ' : static_cast<std::uint8_t>(code);
}

}  // namespace grumbolt
