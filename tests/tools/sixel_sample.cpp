// SPDX-License-Identifier: MIT
// Writes a sixel test picture to standard output, to look at in a terminal: three
// curves (green, blue, red) on black above a row of all sixteen colours. Without
// arguments a small picture between two lines of text; with a width and a height,
// a picture of that size at the top-left corner and nothing else, as the plot
// would show it.
// Built with the tests (tests/sixel_sample in the build directory), not run by them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/sixel_encoder.h"

namespace {

void Plot(std::vector<std::uint8_t>& pixels, int width, int height, int x, int y,
          std::uint8_t color) {
  for (int dy = -1; dy <= 1; ++dy) {
    const int row = y + dy;
    if (row >= 0 && row < height - 24 && x >= 0 && x < width) {
      pixels[static_cast<std::size_t>(row) * width + x] = color;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool fullScreen = argc == 3;
  const int width = fullScreen ? std::atoi(argv[1]) : 256;
  const int height = fullScreen ? std::atoi(argv[2]) : 144;
  if (width < 16 || height < 48) {
    std::fprintf(stderr, "usage: sixel_sample [WIDTH HEIGHT], at least 16 x 48\n");
    return 2;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
  const double scale = (height - 24) / 120.0;
  const struct {
    std::uint8_t color;
    double level, swing, period;
  } curves[] = {{2, 70, 30, 90}, {1, 55, 35, 60}, {4, 35, 20, 40}};
  for (const auto& c : curves) {
    for (int x = 1; x < width - 1; ++x) {
      const double y = c.level + c.swing * std::sin(x / c.period * 6.2831853);
      Plot(pixels, width, height, x, static_cast<int>(y * scale), c.color);
    }
  }
  // Sixteen swatches of 16 x 18 pixels along the bottom, colour 0 at the left.
  for (int y = height - 18; y < height; ++y) {
    for (int x = 0; x < width && x < 256; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x / 16);
    }
  }
  std::string out = fullScreen ? "\x1b[H" : "sixel sample:\r\n";  // cursor home
  grumbolt::AppendSixelImage(out, grumbolt::PaletteImage{pixels, width, height});
  if (!fullScreen) out += "\r\nend of sample\r\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
