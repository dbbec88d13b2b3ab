// SPDX-License-Identifier: MIT
// SGR colour parameters for the text-mode colours.
#include "terminal/palette.h"

#include "base/decimal.h"

namespace grumbolt {
namespace {

// ANSI colour index of each of the eight text-mode base colours.
constexpr std::array<std::uint8_t, 8> kAnsiOfTextMode = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool HasDirectColor(std::string_view colorTerm) {
  return colorTerm == "truecolor" || colorTerm == "24bit";
}

void AppendSgrColor(std::string& out, std::uint8_t color, ColorLayer layer, bool directColor) {
  const unsigned index = color & 0x0F;
  const bool foreground = layer == ColorLayer::kForeground;
  if (directColor) {
    const Rgb& rgb = kTextModeRgb[index];
    out += foreground ? "38;2;" : "48;2;";
    AppendDecimal(out, rgb.red);
    out += ';';
    AppendDecimal(out, rgb.green);
    out += ';';
    AppendDecimal(out, rgb.blue);
    return;
  }
  const bool bright = index >= 8;
  unsigned base = foreground ? 30 : 40;
  if (bright) base += 60;  // 90-97 and 100-107: the bright half
  AppendDecimal(out, base + kAnsiOfTextMode[index & 0x07]);
}

std::string SgrColor(std::uint8_t color, ColorLayer layer, bool directColor) {
  std::string out;
  AppendSgrColor(out, color, layer, directColor);
  return out;
}

}  // namespace grumbolt
