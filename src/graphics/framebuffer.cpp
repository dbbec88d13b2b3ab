// SPDX-License-Identifier: MIT
// The framebuffer and its line drawing.
#include "graphics/framebuffer.h"

#include <cstdlib>

namespace grumbolt {

Framebuffer::Framebuffer(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      colors_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      drawnAt_(colors_.size(), 0) {}

void Framebuffer::Plot(int x, int y, std::uint8_t color) {
  if (!Contains(x, y)) return;
  const std::size_t i = Index(x, y);
  colors_[i] = color;
  drawnAt_[i] = ++drawCount_;
}

void DrawLine(Framebuffer& framebuffer, int x0, int y0, int x1, int y1, std::uint8_t color) {
  // Integer error-term stepping: the error stays within the sum of the two extents,
  // which for 16-bit ends fits easily in an int.
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  int x = x0;
  int y = y0;
  for (;;) {
    framebuffer.Plot(x, y, color);
    if (x == x1 && y == y1) break;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace grumbolt
