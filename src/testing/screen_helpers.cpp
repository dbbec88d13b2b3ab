// SPDX-License-Identifier: MIT
// Readers of the emulated screen for tests.
#include "testing/screen_helpers.h"

#include "base/cp437.h"

namespace grumbolt::testing {

// Glyphs outside ASCII take more than one byte, so the text can be longer in bytes than the
// columns read; with first above last it is empty.
std::string RowText(const Screen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += Cp437GlyphUtf8(screen.At(column, row).ch);
  }
  return out;
}

std::string RowText(const Screen& screen, int row) {
  return RowText(screen, row, 1, 80);
}

// A wholly blank row gives an empty string. Colours play no part: a coloured blank at the end goes
// too.
std::string TrimmedRow(const Screen& screen, int row) {
  std::string text = RowText(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::uint8_t AttrAt(const Screen& screen, int column, int row) {
  return screen.At(column, row).attr;
}

std::uint8_t CharAt(const Screen& screen, int column, int row) {
  return screen.At(column, row).ch;
}

}  // namespace grumbolt::testing
