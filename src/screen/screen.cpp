// The emulated screen's output rules: window, colours, wrap, scroll.
#include "screen/screen.h"

#include <algorithm>
#include <charconv>

namespace grumbolt {

Screen::Screen() = default;

void Screen::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  windowLeft_ = x1;
  windowTop_ = y1;
  windowRight_ = x2;
  windowBottom_ = y2;
  cursorColumn_ = x1;
  cursorRow_ = y1;
}

void Screen::ClrScr() {
  const Cell blank{' ', attr_};
  for (int row = windowTop_; row <= windowBottom_; ++row) {
    std::fill_n(&CellAt(windowLeft_, row), windowRight_ - windowLeft_ + 1, blank);
  }
  cursorColumn_ = windowLeft_;
  cursorRow_ = windowTop_;
  ++version_;
}

void Screen::ClrEol() {
  const Cell blank{' ', attr_};
  std::fill_n(&CellAt(cursorColumn_, cursorRow_), windowRight_ - cursorColumn_ + 1, blank);
  ++version_;
}

void Screen::GotoXY(int x, int y) {
  // Compared with the window's size before any sum is formed, so that no argument,
  // however large, can overflow.
  if (x < 1 || y < 1 || x > windowRight_ - windowLeft_ + 1 || y > windowBottom_ - windowTop_ + 1) {
    return;
  }
  cursorColumn_ = windowLeft_ + x - 1;
  cursorRow_ = windowTop_ + y - 1;
}

void Screen::TextColor(int color) {
  const int c = color & 0xFF;
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
}

void Screen::TextBackground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void Screen::ScrollWindow() {
  const int width = windowRight_ - windowLeft_ + 1;
  for (int row = windowTop_; row < windowBottom_; ++row) {
    std::copy_n(&CellAt(windowLeft_, row + 1), width, &CellAt(windowLeft_, row));
  }
  std::fill_n(&CellAt(windowLeft_, windowBottom_), width, Cell{' ', attr_});
  ++version_;
}

void Screen::LineFeed() {
  if (cursorRow_ == windowBottom_) {
    ScrollWindow();
  } else {
    ++cursorRow_;
  }
}

void Screen::WriteChar(std::uint8_t ch) {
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
  CellAt(cursorColumn_, cursorRow_) = Cell{ch, attr_};
  ++version_;
  if (cursorColumn_ == windowRight_) {
    cursorColumn_ = windowLeft_;
    LineFeed();
  } else {
    ++cursorColumn_;
  }
}

void Screen::WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void Screen::WriteNumber(std::int64_t n, int width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int i = length; i < width; ++i) WriteChar(' ');
  WriteText(std::string_view(digits, static_cast<std::size_t>(length)));
}

void Screen::NewLine() {
  WriteChar(13);
  WriteChar(10);
}

}  // namespace grumbolt
