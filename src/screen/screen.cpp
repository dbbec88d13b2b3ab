// SPDX-License-Identifier: MIT
// The emulated screen's output rules: window, colours, wrap, scroll.
#include "screen/screen.h"

#include <algorithm>

#include "base/decimal.h"

namespace grumbolt {

Screen::Screen() = default;

void Screen::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  windowLeft_ = x1;
  windowTop_ = y1;
  windowRight_ = x2;
  windowBottom_ = y2;
  fullWindow_ = x1 == 1 && y1 == 1 && x2 == kScreenColumns && y2 == kScreenRows;
  cursorColumn_ = x1;
  cursorRow_ = y1;
}

void Screen::WatchNewArea(int left, int top, int right, int bottom) {
  ++areaWrites_;  // nothing known of the old area holds for a new one
  areaLeft_ = left;
  areaTop_ = top;
  areaRight_ = right;
  areaBottom_ = bottom;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      areaCells_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))] =
          InArea(column, row);
    }
  }
}

void Screen::ClrScr() {
  const bool meets = MeetsArea(windowLeft_, windowTop_, windowRight_, windowBottom_);
  const Cell blank{' ', attr_};
  for (int row = windowTop_; row <= windowBottom_; ++row) {
    std::fill_n(&CellAt(windowLeft_, row), windowRight_ - windowLeft_ + 1, blank);
  }
  cursorColumn_ = windowLeft_;
  cursorRow_ = windowTop_;
  ++version_;
  areaWrites_ += meets;
}

void Screen::ClrEol() {
  const bool meets = MeetsArea(cursorColumn_, cursorRow_, windowRight_, cursorRow_);
  const Cell blank{' ', attr_};
  std::fill_n(&CellAt(cursorColumn_, cursorRow_), windowRight_ - cursorColumn_ + 1, blank);
  ++version_;
  areaWrites_ += meets;
}

void Screen::ScrollWindow() {
  const bool meets = MeetsArea(windowLeft_, windowTop_, windowRight_, windowBottom_);
  const int width = windowRight_ - windowLeft_ + 1;
  for (int row = windowTop_; row < windowBottom_; ++row) {
    std::copy_n(&CellAt(windowLeft_, row + 1), width, &CellAt(windowLeft_, row));
  }
  std::fill_n(&CellAt(windowLeft_, windowBottom_), width, Cell{' ', attr_});
  ++version_;
  areaWrites_ += meets;
}

void Screen::LineFeed() {
  if (cursorRow_ == windowBottom_) {
    ScrollWindow();
  } else {
    ++cursorRow_;
  }
}

void Screen::WriteCharByRules(std::uint8_t ch) {
  switch (ch) {
    case 7:
      ++bells_;
      return;
    case 8:
      if (cursorColumn_ > windowLeft_) --cursorColumn_;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursorColumn_ = windowLeft_;
      return;
    default:
      break;
  }
  const bool inArea = InArea(cursorColumn_, cursorRow_);
  CellAt(cursorColumn_, cursorRow_) = Cell{ch, attr_};
  ++version_;
  areaWrites_ += inArea;
  if (cursorColumn_ == windowRight_) {
    cursorColumn_ = windowLeft_;
    LineFeed();
  } else {
    ++cursorColumn_;
  }
}

void Screen::WriteText(std::string_view text) {
  const auto* next = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = next + text.size();
  while (next != end) {
    // Glyphs up to the cell before the window's last column need none of the rules.
    const auto room = static_cast<std::size_t>(windowRight_ - cursorColumn_);
    const std::size_t limit = std::min(room, static_cast<std::size_t>(end - next));
    std::size_t n = 0;
    while (n < limit && !IsControl(next[n])) ++n;
    if (n > 0) {
      const bool meets =
          MeetsArea(cursorColumn_, cursorRow_, cursorColumn_ + static_cast<int>(n) - 1, cursorRow_);
      areaWrites_ += meets;
    }
    Cell* const cell = &CellAt(cursorColumn_, cursorRow_);
    const std::uint8_t attr = attr_;  // held apart: the stores into cells cannot change it
    for (std::size_t i = 0; i < n; ++i) {
      // Byte by byte: a cell put together in a register first costs a stall.
      cell[i].ch = next[i];
      cell[i].attr = attr;
    }
    cursorColumn_ += static_cast<int>(n);
    version_ += n;
    next += n;
    // A control byte, or a glyph in the last column: by the rules, one at a time.
    if (next != end) WriteCharByRules(*next++);
  }
}

void Screen::WriteNumber(std::int64_t n, int width) {
  // The leading blanks and the digits as one text, so that they go into the row in
  // one sweep; blanks beyond the buffer's go first, one at a time.
  constexpr int kMaxBlanks = 40;
  char text[kMaxBlanks + 24];
  for (int blanks = width - DecimalLength(n); blanks > kMaxBlanks; --blanks) {
    WriteChar(' ');
    --width;
  }
  const char* const end = PutDecimal(text, n, width);
  WriteText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void Screen::NewLine() {
  WriteChar(13);
  WriteChar(10);
}

}  // namespace grumbolt
