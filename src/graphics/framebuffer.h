// SPDX-License-Identifier: MIT
// The graphics screen's memory: one colour number per dot, and the order in which
// the dots were last drawn; solid one-pixel lines are drawn into it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace grumbolt {

class Framebuffer {
 public:
  Framebuffer() = default;
  // A black screen of width x height dots.
  Framebuffer(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  // The colour number of a dot on the screen (0 black).
  std::uint8_t At(int x, int y) const { return colors_[Index(x, y)]; }
  // Every dot's colour number, row by row from the top-left corner.
  std::span<const std::uint8_t> Colors() const { return colors_; }
  // When the dot was last drawn: 0 never, a larger number later than a smaller one.
  // Adapters that show several dots in one colour take the latest.
  std::uint64_t DrawnAt(int x, int y) const { return drawnAt_[Index(x, y)]; }

  // Sets one dot; a dot off the screen is left out.
  void Plot(int x, int y, std::uint8_t color);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> colors_;
  std::vector<std::uint64_t> drawnAt_;
  std::uint64_t drawCount_ = 0;
};

// A solid line one dot wide from (x0, y0) to (x1, y1), both ends included, with one
// dot per step along the longer axis; the part off the screen is left out.
void DrawLine(Framebuffer& framebuffer, int x0, int y0, int x1, int y1, std::uint8_t color);

}  // namespace grumbolt
