// SPDX-License-Identifier: MIT
// The SGR colour text of each text-mode colour, with and without direct colour.
#include "terminal/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace grumbolt {
namespace {

struct SgrCase {
  std::uint8_t color;
  ColorLayer layer;
  bool direct;
  const char* expected;
};

constexpr auto kFg = ColorLayer::kForeground;
constexpr auto kBg = ColorLayer::kBackground;

// Expected texts come from the colours' names: ANSI numbers red 1, green 2,
// yellow 3, blue 4, magenta 5, cyan 6, white 7.
const SgrCase kSgrCases[] = {
    // Sixteen ANSI colours as foreground.
    {0, kFg, false, "30"},   // black
    {1, kFg, false, "34"},   // blue
    {2, kFg, false, "32"},   // green
    {3, kFg, false, "36"},   // cyan
    {4, kFg, false, "31"},   // red
    {5, kFg, false, "35"},   // magenta
    {6, kFg, false, "33"},   // brown: the ANSI yellow slot
    {7, kFg, false, "37"},   // light grey
    {8, kFg, false, "90"},   // dark grey
    {9, kFg, false, "94"},   // light blue
    {10, kFg, false, "92"},  // light green
    {11, kFg, false, "96"},  // light cyan
    {12, kFg, false, "91"},  // light red
    {13, kFg, false, "95"},  // light magenta
    {14, kFg, false, "93"},  // yellow
    {15, kFg, false, "97"},  // white
    // The eight background colours of an attribute byte, and a bright one.
    {0, kBg, false, "40"},
    {1, kBg, false, "44"},
    {2, kBg, false, "42"},
    {3, kBg, false, "46"},
    {4, kBg, false, "41"},
    {5, kBg, false, "45"},
    {6, kBg, false, "43"},
    {7, kBg, false, "47"},
    {9, kBg, false, "104"},
    // Only the low four bits name a colour.
    {0x8F, kFg, false, "97"},
    {0x14, kBg, false, "41"},
    // Direct colour: the exact hardware values.
    {0, kFg, true, "38;2;0;0;0"},
    {1, kBg, true, "48;2;0;0;170"},
    {2, kBg, true, "48;2;0;170;0"},
    {4, kBg, true, "48;2;170;0;0"},
    {6, kFg, true, "38;2;170;85;0"},
    {6, kBg, true, "48;2;170;85;0"},
    {7, kFg, true, "38;2;170;170;170"},
    {8, kFg, true, "38;2;85;85;85"},
    {11, kFg, true, "38;2;85;255;255"},
    {14, kFg, true, "38;2;255;255;85"},
    {15, kFg, true, "38;2;255;255;255"},
    {0x8F, kFg, true, "38;2;255;255;255"},
};

TEST(Palette, SgrTextOfEachColour) {
  for (const SgrCase& c : kSgrCases) {
    EXPECT_EQ(SgrColor(c.color, c.layer, c.direct), c.expected)
        << "colour " << int(c.color) << (c.layer == kFg ? " fg" : " bg")
        << (c.direct ? " direct" : " ansi");
  }
}

TEST(Palette, AppendsBehindWhatTheFrameHolds) {
  std::string frame = "\x1b[";
  AppendSgrColor(frame, 6, kFg, true);
  frame += ';';
  AppendSgrColor(frame, 1, kBg, false);
  frame += 'm';
  EXPECT_EQ(frame, "\x1b[38;2;170;85;0;44m");
}

TEST(Palette, DirectColourOnlyForTheTwoNamesThatPromiseIt) {
  const struct {
    const char* colorTerm;
    bool direct;
  } cases[] = {
      {"truecolor", true}, {"24bit", true},       {"", false},   {"256", false},
      {"yes", false},      {"truecolour", false}, {"24", false}, {"truecolor ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasDirectColor(c.colorTerm), c.direct) << '"' << c.colorTerm << '"';
  }
}

}  // namespace
}  // namespace grumbolt
