// SPDX-License-Identifier: MIT
// Code page 437: compile-time conversion of readable UTF-8 literals to CP437 bytes,
// and the one table from CP437 bytes back to Unicode used at output and in tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace grumbolt {

// Unicode code point of each CP437 byte, with the glyphs of the control bytes
// (0 is shown as a blank, 255 as a no-break space).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The UTF-8 form of the glyph of a CP437 byte (1 to 3 bytes, never a control code).
std::string_view Cp437GlyphUtf8(std::uint8_t byte);

// CP437 text back to UTF-8, glyph by glyph (for tests and diagnostics).
std::string Cp437ToUtf8(std::string_view cp437);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t cp, std::string& out);

namespace detail {

constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Byte for a code point: ASCII maps to itself, the upper half by the table.
// Returns -1 for a code point CP437 cannot hold.
constexpr int Cp437FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
constexpr std::size_t CountCodePoints(const char (&s)[N]) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace detail

// A CP437 text of fixed length, made at compile time from a UTF-8 literal.
template <std::size_t N>
struct Cp437Text {
  std::array<char, N> bytes{};
  constexpr std::size_t size() const { return N; }
  constexpr operator std::string_view() const { return std::string_view(bytes.data(), N); }
  constexpr std::string_view view() const { return *this; }
};

template <detail::Utf8Literal S>
consteval auto MakeCp437() {
  constexpr std::size_t n = detail::CountCodePoints(S.text);
  Cp437Text<n> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.text);) {
    auto b = static_cast<unsigned char>(S.text[i]);
    char32_t cp = 0;
    int len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else {
      cp = b & 0x07;
      len = 4;
    }
    for (int k = 1; k < len; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(S.text[i + k]) & 0x3F);
    }
    int byte = detail::Cp437FromCodePoint(cp);
    if (byte < 0) throw "character has no code page 437 form";  // a compile error
    out.bytes[o++] = static_cast<char>(byte);
    i += len;
  }
  return out;
}

// One constant per literal, so that views of it never dangle.
template <detail::Utf8Literal S>
inline constexpr auto kCp437Literal = MakeCp437<S>();

// "Verzögerung"_cp is the CP437 text of the literal: a reference to a constant that
// lives for the whole program, convertible to std::string_view; a character that
// CP437 lacks is a compile error.
template <detail::Utf8Literal S>
constexpr const auto& operator""_cp() {
  return kCp437Literal<S>;
}

}  // namespace grumbolt
