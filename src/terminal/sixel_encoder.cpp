// SPDX-License-Identifier: MIT
// Sixel encoding of a framebuffer, band by band, with run-length compression.
#include "terminal/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "base/decimal.h"
#include "terminal/palette.h"

namespace grumbolt {
namespace {

constexpr int kColors = 16;
constexpr int kBandRows = 6;
constexpr char kEmptySixel = '?';  // a sixel with none of its six pixels set

// A register's level in percent, rounded to nearest: 85 -> 33, 170 -> 67.
unsigned Percent(std::uint8_t level) {
  return (level * 100u + 127u) / 255u;
}

// One run of `count` equal sixels, in whichever form is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {  // "!4x" is three bytes against four
    out += '!';
    AppendDecimal(out, static_cast<unsigned>(count));
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The length of AppendRun's text for a run of `count`.
std::size_t RunLength(int count) {
  if (count < 4) return static_cast<std::size_t>(count);
  std::size_t digits = 1;
  for (int rest = count; rest >= 10; rest /= 10) ++digits;
  return 2 + digits;
}

// The sixels of one colour across a band, run-length encoded, with the empty run at
// the end left out (the next "$" or "-" makes it pointless).
void AppendColorRow(std::string& out, const std::uint8_t* bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  int x = 0;
  while (x < end) {
    int run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    AppendRun(out, static_cast<char>(kEmptySixel + bits[x]), run);
    x += run;
  }
}

}  // namespace

void AppendSixelImage(std::string& out, const PaletteImage& frame) {
  const int width = frame.width;
  const int height = frame.height;
  if (width < 0 || height < 0 ||
      frame.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("sixel frame: pixel count does not match its size");
  }

  std::array<bool, kColors> used{};
  for (std::uint8_t pixel : frame.pixels) used[pixel & 0x0F] = true;

  out += "\x1bP0;1q";  // DCS, default aspect, P2 = 1: undrawn pixels stay transparent
  out += "\"1;1;";     // raster attributes: 1:1 pixels, then width and height
  AppendDecimal(out, static_cast<unsigned>(width));
  out += ';';
  AppendDecimal(out, static_cast<unsigned>(height));
  for (int color = 0; color < kColors; ++color) {
    if (!used[color]) continue;
    const Rgb& rgb = kTextModeRgb[color];
    out += '#';
    AppendDecimal(out, static_cast<unsigned>(color));
    out += ";2;";  // colour coordinates in RGB percent
    AppendDecimal(out, Percent(rgb.red));
    out += ';';
    AppendDecimal(out, Percent(rgb.green));
    out += ';';
    AppendDecimal(out, Percent(rgb.blue));
  }

  // bits[color * width + x]: the sixel bits of that colour in column x of the band.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(kColors) * width);
  for (int top = 0; top < height && width > 0; top += kBandRows) {
    if (top > 0) out += '-';  // graphics new line: down one band, back to the left edge
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    std::array<int, kColors> count{};
    const int rows = std::min(kBandRows, height - top);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* line = frame.pixels.data() + static_cast<std::size_t>(top + row) * width;
      const auto bit = static_cast<std::uint8_t>(1u << row);
      for (int x = 0; x < width; ++x) {
        const int color = line[x] & 0x0F;
        bits[static_cast<std::size_t>(color) * width + x] |= bit;
        ++count[color];
      }
    }
    // The band's most frequent colour is painted first, over the whole band where
    // that is shorter than its own sixels, and the others over it: a later colour
    // covers an earlier one, so a black band crossed by curves costs one repeat
    // instead of a black run broken at every curve.
    int base = 0;
    for (int color = 1; color < kColors; ++color) {
      if (count[color] > count[base]) base = color;
    }
    out += '#';
    AppendDecimal(out, static_cast<unsigned>(base));
    const std::size_t ownStart = out.size();
    AppendColorRow(out, bits.data() + static_cast<std::size_t>(base) * width, width);
    if (out.size() - ownStart > RunLength(width)) {
      out.resize(ownStart);
      AppendRun(out, static_cast<char>(kEmptySixel + ((1u << rows) - 1u)), width);
    }
    for (int color = 0; color < kColors; ++color) {
      if (color == base || count[color] == 0) continue;
      out += '$';  // graphics carriage return: back to the band's left edge
      out += '#';
      AppendDecimal(out, static_cast<unsigned>(color));
      AppendColorRow(out, bits.data() + static_cast<std::size_t>(color) * width, width);
    }
  }
  out += "\x1b\\";  // string terminator
}

std::string EncodeSixelImage(const PaletteImage& frame) {
  std::string out;
  AppendSixelImage(out, frame);
  return out;
}

}  // namespace grumbolt
