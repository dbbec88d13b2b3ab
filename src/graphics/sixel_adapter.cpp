// The sixel adapter: detection from the terminal's answers, and the screen's size.
#include "graphics/sixel_adapter.h"

#include <algorithm>

#include "terminal/sixel_encoder.h"
#include "terminal/terminal_probe.h"

namespace grumbolt {

bool SixelAdapter::Detect(Port& port) const {
  return ChooseSixelScreen(port.TerminalFindings(), port.TerminalWindow()).has_value();
}

std::optional<DotGeometry> SixelAdapter::ScreenGeometry(const DotGeometry& driver,
                                                        Port& port) const {
  const std::optional<PixelSize> room =
      ChooseSixelScreen(port.TerminalFindings(), port.TerminalWindow());
  if (!room) return std::nullopt;
  const int width = std::min(driver.width, room->width);
  int height = std::min(driver.height, room->height);
  height -= height % 6;
  if (width <= 0 || height <= 0) return std::nullopt;
  return DotGeometry{width, height, driver.cellWidth, driver.cellHeight};
}

void SixelAdapter::Present(const Framebuffer& framebuffer, Port& port) const {
  port.ShowImage(SixelFrame{framebuffer.Colors(), framebuffer.Width(), framebuffer.Height()});
}

}  // namespace grumbolt
