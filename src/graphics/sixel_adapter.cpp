// SPDX-License-Identifier: MIT
// The sixel adapter: detection by the port's room for images, and the screen's size.
#include "graphics/sixel_adapter.h"

#include <algorithm>

namespace grumbolt {

bool SixelAdapter::Detect(Port& port) const {
  return port.ImageRoom().has_value();
}

std::optional<DotGeometry> SixelAdapter::ScreenGeometry(const DotGeometry& driver,
                                                        Port& port) const {
  const std::optional<PixelSize> room = port.ImageRoom();
  if (!room) return std::nullopt;
  const int width = std::min(driver.width, room->width);
  int height = std::min(driver.height, room->height);
  height -= height % 6;
  if (width <= 0 || height <= 0) return std::nullopt;
  return DotGeometry{width, height, driver.cellWidth, driver.cellHeight};
}

void SixelAdapter::Present(const Framebuffer& framebuffer, Port& port) const {
  port.ShowImage(PaletteImage{framebuffer.Colors(), framebuffer.Width(), framebuffer.Height()});
}

}  // namespace grumbolt
