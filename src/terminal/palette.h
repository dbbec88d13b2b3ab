// SPDX-License-Identifier: MIT
// The 16 text-mode colours as terminals are told them: exact RGB where the terminal
// takes direct colour, the nearest of the 16 ANSI colours elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace grumbolt {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The text-mode colours by number, as the video hardware shows them; 6 is brown,
// not a dark yellow.
inline constexpr std::array<Rgb, 16> kTextModeRgb = {{
    {0, 0, 0},        // 0 black
    {0, 0, 170},      // 1 blue
    {0, 170, 0},      // 2 green
    {0, 170, 170},    // 3 cyan
    {170, 0, 0},      // 4 red
    {170, 0, 170},    // 5 magenta
    {170, 85, 0},     // 6 brown
    {170, 170, 170},  // 7 light grey
    {85, 85, 85},     // 8 dark grey
    {85, 85, 255},    // 9 light blue
    {85, 255, 85},    // 10 light green
    {85, 255, 255},   // 11 light cyan
    {255, 85, 85},    // 12 light red
    {255, 85, 255},   // 13 light magenta
    {255, 255, 85},   // 14 yellow
    {255, 255, 255},  // 15 white
}};

enum class ColorLayer : std::uint8_t { kForeground, kBackground };

// Whether the terminal takes 24-bit colour, from the value of COLORTERM (the caller
// reads the environment): "truecolor" or "24bit".
bool HasDirectColor(std::string_view colorTerm);

// Appends the SGR parameters (no "ESC [" and no "m") that select text-mode colour
// `color` (taken modulo 16) for the given layer: "38;2;r;g;b" / "48;2;r;g;b" with
// direct colour, else the ANSI numbers 30-37 and 90-97 (foreground) or 40-47 and
// 100-107 (background). The text-mode order (blue 1, red 4) differs from the ANSI
// one (red 1, blue 4), so the numbers are mapped, not copied.
void AppendSgrColor(std::string& out, std::uint8_t color, ColorLayer layer, bool directColor);

// The same as a string, for callers that do not build a frame.
std::string SgrColor(std::uint8_t color, ColorLayer layer, bool directColor);

}  // namespace grumbolt
