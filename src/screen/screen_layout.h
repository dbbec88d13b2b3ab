// SPDX-License-Identifier: MIT
// Where the parts of the 80 x 25 screen sit, for every layer that writes there: the
// field from the top-left corner, the status panel right of fields up to 60 columns
// wide, and the colour that makes a cell or a word stand out.
#pragma once

#include <cstdint>

namespace grumbolt::screen_layout {

// The panel's first column (and that of the notices written in its place).
inline constexpr int kPanelLeft = 62;
inline constexpr int kPanelTop = 3;
inline constexpr int kPanelBottom = 24;
// The widest field the panel stands beside; wider ones have no panel.
inline constexpr std::uint8_t kWidestFieldWithPanel = 60;
// Bright white, blinking: the highlighted cell and the dialog's "Go!".
inline constexpr std::uint8_t kBlinkingWhite = 143;

}  // namespace grumbolt::screen_layout
