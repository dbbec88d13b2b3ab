// SPDX-License-Identifier: MIT
// Line input of the console: a typed line with echo, Backspace and Esc, shared by
// ReadLine and ReadInteger so that what one leaves the other reads first.
#include <charconv>

#include "base/keys.h"
#include "screen/text_console.h"

namespace grumbolt {

namespace {
constexpr char kLineEnd = '\r';
}

// Erases the last echoed character: one column back, a blank, back again; at the
// window's first column the cursor goes up to the end of the row above.
static void EraseEcho(Screen& screen) {
  if (screen.WhereX() > 1) {
    screen.WriteChar(8);
    screen.WriteChar(' ');
    screen.WriteChar(8);
  } else if (screen.WhereY() > 1) {
    const int lastColumn = screen.WindowRight() - screen.WindowLeft() + 1;
    screen.GotoXY(lastColumn, screen.WhereY() - 1);
    screen.WriteChar(' ');
    screen.GotoXY(lastColumn, screen.WhereY() - 1);
  }
}

void TextConsole::FillLine() {
  line_.clear();
  linePos_ = 0;
  for (;;) {
    const std::uint8_t key = port_.ReadKeyByte();
    if (key == keys::kExtended) {
      port_.ReadKeyByte();  // an extended key's scan code: no character
      continue;
    }
    if (key == keys::kEnter) {
      screen_.NewLine();
      line_.push_back(kLineEnd);
      return;
    }
    if (key == keys::kBackspace) {
      if (!line_.empty()) {
        line_.pop_back();
        EraseEcho(screen_);
      }
      continue;
    }
    if (key == keys::kEsc) {
      while (!line_.empty()) {
        line_.pop_back();
        EraseEcho(screen_);
      }
      continue;
    }
    if (key >= 32) {
      line_.push_back(static_cast<char>(key));
      screen_.WriteChar(key);
    }
  }
}

void TextConsole::ReadLine() {
  if (BufferUsedUp()) FillLine();
  linePos_ = line_.size();
}

std::int32_t TextConsole::ReadInteger() {
  for (;;) {
    if (BufferUsedUp()) FillLine();
    while (!BufferUsedUp() && (line_[linePos_] == ' ' || line_[linePos_] == kLineEnd)) {
      ++linePos_;
    }
    if (!BufferUsedUp()) break;
  }
  const std::size_t start = linePos_;
  while (!BufferUsedUp() && line_[linePos_] != ' ' && line_[linePos_] != kLineEnd) ++linePos_;
  const char* first = line_.data() + start;
  const char* last = line_.data() + linePos_;
  // One sign at most: from_chars takes a '-' but no '+', so a '+' is stepped over
  // here, and a sign after it ("+-5") makes the word no number.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return kNotANumber;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return kNotANumber;
  return value;
}

}  // namespace grumbolt
