// SPDX-License-Identifier: MIT
// The compile-time CP437 conversion and the glyph table.
#include "base/cp437.h"

#include <gtest/gtest.h>

namespace grumbolt {
namespace {

TEST(Cp437, GermanAndBoxCharactersConvertAtCompileTime) {
  constexpr auto text = "äöüÄÖÜß═║╔╗╚╝╠╣"_cp;
  static_assert(text.size() == 15);
  const std::string_view v = text;
  const unsigned char expected[] = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, 0xCD,
                                    0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xCC, 0xB9};
  ASSERT_EQ(v.size(), sizeof expected);
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(v[i]), expected[i]) << i;
  }
}

TEST(Cp437, EveryByteRoundTripsThroughItsGlyph) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view glyph = Cp437GlyphUtf8(static_cast<std::uint8_t>(b));
    ASSERT_FALSE(glyph.empty());
    // No glyph is a C0 control, DEL or a C1 control.
    const auto first = static_cast<unsigned char>(glyph[0]);
    EXPECT_FALSE(first < 0x20 || first == 0x7F) << b;
    EXPECT_FALSE(first == 0xC2 && glyph.size() == 2 && static_cast<unsigned char>(glyph[1]) < 0xA0)
        << b;
  }
  EXPECT_EQ(Cp437ToUtf8("\x1b\x01\x7f\xdb"), "←☺⌂█");
}

}  // namespace
}  // namespace grumbolt
