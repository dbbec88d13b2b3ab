// SPDX-License-Identifier: MIT
// The sixel adapter: real pixels on a terminal that shows sixel images, the
// graphics screen as one image of up to 640 x 480 pixels above the bottom row.
#pragma once

#include "graphics/graphics_adapter.h"

namespace grumbolt {

inline constexpr std::int16_t kSixelDriver = 2;
// What its driver file gives: the largest screen, and no cell size of its own
// (the terminal's font sets how many pixels a text cell holds).
inline constexpr DotGeometry kSixelDriverGeometry{640, 480, 0, 0};

class SixelAdapter : public GraphicsAdapter {
 public:
  std::string_view Name() const override { return "SIXEL"; }
  std::int16_t DriverNumber() const override { return kSixelDriver; }
  std::int16_t Mode() const override { return 0; }
  // The terminal announced sixel graphics and told enough of its sizes in pixels.
  bool Detect(Port& port) const override;
  bool Supports(const DotGeometry& geometry) const override {
    return geometry == kSixelDriverGeometry;
  }
  // As large as the driver file allows and the terminal has room for above its
  // bottom row, the height in whole bands of six pixels.
  std::optional<DotGeometry> ScreenGeometry(const DotGeometry& driver, Port& port) const override;
  void Present(const Framebuffer& framebuffer, Port& port) const override;
};

}  // namespace grumbolt
