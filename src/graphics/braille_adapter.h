// SPDX-License-Identifier: MIT
// The Braille adapter: the 80 x 25 text screen as Unicode Braille patterns, 2 x 4
// dots a cell (160 x 100 dots), each cell in the colour of its last dot drawn.
#pragma once

#include "graphics/graphics_adapter.h"

namespace grumbolt {

inline constexpr std::int16_t kBrailleDriver = 1;
inline constexpr DotGeometry kBrailleGeometry{160, 100, 2, 4};

class BrailleAdapter : public GraphicsAdapter {
 public:
  std::string_view Name() const override { return "BRAILLE"; }
  std::int16_t DriverNumber() const override { return kBrailleDriver; }
  std::int16_t Mode() const override { return 0; }
  bool Detect(Port& port) const override;
  bool Supports(const DotGeometry& geometry) const override { return geometry == kBrailleGeometry; }
  void Present(const Framebuffer& framebuffer, Port& port) const override;
};

// The Braille pattern bit of the dot at (x, y) of a cell, x 0..1 and y 0..3: the
// eight dots of U+2800 + bits are numbered down the left column (bits 0-2), down the
// right column (bits 3-5), then the bottom row left and right (bits 6 and 7).
int BrailleDotBit(int x, int y);

// The glyph screen for a framebuffer: each text cell shows its 2 x 4 dots as a
// Braille pattern in the colour of the dot drawn last among those lit (colour other
// than 0); a cell with no dot lit is a blank on black.
GlyphScreen BrailleScreen(const Framebuffer& framebuffer);

}  // namespace grumbolt
