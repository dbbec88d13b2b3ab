// SPDX-License-Identifier: MIT
// Test helper: a strict decoder of sixel images, so tests can read back the pixels
// an encoder wrote. It knows the introducer, raster attributes, colour registers
// in RGB, repeats, "$", "-" and the string terminator, and refuses anything else.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grumbolt::testing {

// A malformed image, or one that relies on what the decoder will not guess (a
// register used before it is defined, a pixel outside the declared size).
class SixelDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A register's colour as the image gives it, in percent.
struct RgbPercent {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const RgbPercent&, const RgbPercent&) = default;
};

struct DecodedSixel {
  static constexpr int kUndrawn = -1;

  std::string introducer;              // the parameters between ESC P and q, e.g. "0;1"
  bool transparentBackground = false;  // the second introducer parameter is 1
  bool hasRaster = false;              // a raster-attribute command came first
  int declaredWidth = 0;
  int declaredHeight = 0;
  // The pixel grid: the declared size when raster attributes were given (drawing
  // outside it is an error), else just large enough for every sixel drawn.
  int width = 0;
  int height = 0;
  std::vector<int> registers;  // per pixel, row by row: the register drawn, or kUndrawn
  std::map<int, RgbPercent> palette;
  int redrawnPixels = 0;          // pixels drawn more than once
  bool endsWithBandFeed = false;  // a "-" just before the terminator

  int RegisterAt(int x, int y) const { return registers[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes one whole image, ESC P ... ESC \, and nothing before or after it.
DecodedSixel DecodeSixel(std::string_view text);

}  // namespace grumbolt::testing
