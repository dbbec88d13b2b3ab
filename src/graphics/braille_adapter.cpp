// SPDX-License-Identifier: MIT
// The Braille adapter: detection, and the conversion of dots to Braille cells.
#include "graphics/braille_adapter.h"

#include <array>

#include "screen/screen.h"

namespace grumbolt {

bool BrailleAdapter::Detect(Port& port) const {
  // Without a terminal type, or on a terminal that declares no abilities, nothing
  // beyond plain text can be relied on.
  const std::string_view type = port.TerminalType();
  return !type.empty() && type != "dumb";
}

void BrailleAdapter::Present(const Framebuffer& framebuffer, Port& port) const {
  port.ShowGraphics(BrailleScreen(framebuffer));
}

int BrailleDotBit(int x, int y) {
  static constexpr std::array<std::array<int, 2>, 4> kBits{{{0, 3}, {1, 4}, {2, 5}, {6, 7}}};
  return kBits[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

GlyphScreen BrailleScreen(const Framebuffer& framebuffer) {
  constexpr char32_t kBlankPattern = U'\u2800';
  GlyphScreen cells{};
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      unsigned bits = 0;
      std::uint64_t latest = 0;
      std::uint8_t color = 0;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x) {
          const int dotX = 2 * column + x;
          const int dotY = 4 * row + y;
          if (!framebuffer.Contains(dotX, dotY)) continue;
          const std::uint8_t dot = framebuffer.At(dotX, dotY);
          if (dot == 0) continue;
          bits |= 1u << BrailleDotBit(x, y);
          if (framebuffer.DrawnAt(dotX, dotY) >= latest) {
            latest = framebuffer.DrawnAt(dotX, dotY);
            color = dot;
          }
        }
      }
      if (bits != 0) {
        cells[static_cast<std::size_t>(row * kScreenColumns + column)] =
            GlyphCell{kBlankPattern + bits, color};
      }
    }
  }
  return cells;
}

}  // namespace grumbolt
