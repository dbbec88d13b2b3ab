// SPDX-License-Identifier: MIT
// The CP437-to-Unicode table and its UTF-8 forms, built once.
#include "base/cp437.h"

#include <algorithm>

namespace grumbolt {

namespace {

// Turns CP437 bytes into Unicode code points and UTF-8. BuildTable joins the control glyphs,
// printable ASCII and the upper half into one table of 256 entries. On first use BuildGlyphs
// encodes every entry through AppendUtf8, and Cp437ToUtf8 then only strings together views into
// that cache.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 256> BuildTable() {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 32; ++i) t[i] = kControlGlyphs[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  // Byte 127 is a control code in ASCII but a house in CP437, so the loop above stops at 126.
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = detail::kUpperHalf[i];
  return t;
}

// The forms carry no terminator, so length says how many of the four bytes count.
struct GlyphTable {
  std::array<char, 4> bytes[256];
  std::uint8_t length[256];
};

GlyphTable BuildGlyphs() {
  GlyphTable g{};
  std::string utf8;
  for (int i = 0; i < 256; ++i) {
    utf8.clear();
    AppendUtf8(kCp437ToUnicode[i], utf8);
    std::copy(utf8.begin(), utf8.end(), g.bytes[i].begin());
    g.length[i] = static_cast<std::uint8_t>(utf8.size());
  }
  return g;
}

const GlyphTable& Glyphs() {
  // Built once and never changed, so the views handed out stay valid until static destruction.
  static const GlyphTable table = BuildGlyphs();
  return table;
}

}  // namespace

const std::array<char32_t, 256> kCp437ToUnicode = BuildTable();

std::string_view Cp437GlyphUtf8(std::uint8_t byte) {
  const GlyphTable& g = Glyphs();
  return std::string_view(g.bytes[byte].data(), g.length[byte]);
}

// Picks the shortest form by range: 0x2302 lies below 0x10000 and becomes E2 8C 82, six bits to
// each trailing byte.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) out += Cp437GlyphUtf8(static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace grumbolt
