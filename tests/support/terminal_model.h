// SPDX-License-Identifier: MIT
// A strict model of a terminal for tests: it applies the frames the renderer writes
// and records every byte or sequence that a real terminal could act on unexpectedly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"

namespace grumbolt::testing {

// What a terminal cell shows, in the terminal's own terms: ANSI colour numbers
// 0-15 for the foreground (8-15 bright), 0-7 for the background.
struct ModelCell {
  char32_t glyph = U' ';
  int foreground = 7;
  int background = 0;
  bool blink = false;
  friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

// Understands exactly what the renderer may send: printable UTF-8, CSI row;col H,
// CSI n C and CSI n G (forward, and to a column, in the row), CSI 2 J, SGR with 0, 5, 25, 30-37,
// 40-47, 90-97, CSI ? 25 h/l, CSI n SP q and BEL. Anything else (another sequence, a control byte,
// a C1 control, a glyph past the last row, a move outside the terminal) is recorded in errors.
class TerminalModel {
 public:
  TerminalModel(int columns = 80, int rows = 25)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  void Apply(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }

  const ModelCell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }
  int Bells() const { return bells_; }
  int Clears() const { return clears_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  // The glyphs of a row as UTF-8 (columns first to last).
  std::string RowText(int row, int first = 1, int last = -1) const {
    if (last < 0) last = columns_;
    std::string out;
    for (int column = first; column <= last; ++column) AppendUtf8(At(column, row).glyph, out);
    return out;
  }

 private:
  void Error(std::string what) { errors_.push_back(std::move(what)); }

  std::size_t Step(std::string_view b, std::size_t i) {
    const auto byte = static_cast<unsigned char>(b[i]);
    if (byte == 0x1B) return Sequence(b, i);
    if (byte == 0x07) {
      ++bells_;
      return i + 1;
    }
    if (byte < 0x20 || byte == 0x7F) {
      Error("control byte " + std::to_string(byte));
      return i + 1;
    }
    // UTF-8
    char32_t cp = byte;
    int extra = 0;
    if (byte >= 0xF0) {
      cp = byte & 0x07;
      extra = 3;
    } else if (byte >= 0xE0) {
      cp = byte & 0x0F;
      extra = 2;
    } else if (byte >= 0xC0) {
      cp = byte & 0x1F;
      extra = 1;
    } else if (byte >= 0x80) {
      Error("stray UTF-8 continuation byte");
      return i + 1;
    }
    if (extra > 0 && i + extra >= b.size()) {
      Error("UTF-8 character cut off");
      return b.size();
    }
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3F);
    if (cp >= 0x80 && cp <= 0x9F) Error("C1 control as UTF-8");
    Put(cp);
    return i + 1 + extra;
  }

  void Put(char32_t cp) {
    if (pendingWrap_) {
      pendingWrap_ = false;
      column_ = 1;
      if (row_ == rows_) {
        Error("glyph past the last cell: the terminal would scroll");
        return;
      }
      ++row_;
    }
    ModelCell& cell = cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column_ - 1))];
    cell = ModelCell{cp, foreground_, background_, blink_};
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t Sequence(std::string_view b, std::size_t i) {
    if (i + 1 >= b.size() || b[i + 1] != '[') {
      Error("escape sequence that is no CSI");
      return i + 1;
    }
    std::size_t j = i + 2;
    while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x20 &&
           static_cast<unsigned char>(b[j]) <= 0x3F) {
      ++j;
    }
    if (j >= b.size()) {
      Error("CSI cut off");
      return b.size();
    }
    const std::string params(b.substr(i + 2, j - (i + 2)));
    const char final = b[j];
    Csi(params, final);
    return j + 1;
  }

  static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers;
    int value = -1;
    for (char c : params) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else if (c == ';') {
        numbers.push_back(value);
        value = -1;
      }
    }
    numbers.push_back(value);
    return numbers;
  }

  void Csi(const std::string& params, char final) {
    if (final == 'H') {
      const std::vector<int> n = Numbers(params);
      const int row = n.size() > 0 && n[0] > 0 ? n[0] : 1;
      const int column = n.size() > 1 && n[1] > 0 ? n[1] : 1;
      if (row > rows_ || column > columns_) Error("cursor moved outside the terminal");
      row_ = std::min(row, rows_);
      column_ = std::min(column, columns_);
      pendingWrap_ = false;
    } else if (final == 'C' || final == 'G') {
      // Forward n columns, or to column n, in the row; a missing n is 1.
      const std::vector<int> n = Numbers(params);
      const int count = n.size() == 1 && n[0] > 0 ? n[0] : 1;
      const int column = final == 'C' ? column_ + count : count;
      if (n.size() > 1 || column > columns_) Error("cursor moved outside the terminal");
      column_ = std::min(column, columns_);
      pendingWrap_ = false;
    } else if (final == 'J' && params == "2") {
      ++clears_;
      for (ModelCell& cell : cells_) cell = ModelCell{U' ', foreground_, background_, false};
    } else if (final == 'm') {
      for (int n : Numbers(params)) Sgr(n < 0 ? 0 : n);
    } else if ((final == 'h' || final == 'l') && params == "?25") {
      cursorVisible_ = final == 'h';
    } else if (final == 'q' && params.size() == 2 && params[1] == ' ') {
      cursorShape_ = params[0] - '0';
    } else {
      Error("unexpected sequence CSI " + params + final);
    }
  }

  void Sgr(int n) {
    if (n == 0) {
      foreground_ = 7;
      background_ = 0;
      blink_ = false;
    } else if (n == 5) {
      blink_ = true;
    } else if (n == 25) {
      blink_ = false;
    } else if (n >= 30 && n <= 37) {
      foreground_ = n - 30;
    } else if (n >= 90 && n <= 97) {
      foreground_ = n - 90 + 8;
    } else if (n >= 40 && n <= 47) {
      background_ = n - 40;
    } else {
      Error("unexpected SGR " + std::to_string(n));
    }
  }

  int columns_;
  int rows_;
  std::vector<ModelCell> cells_;
  int column_ = 1;
  int row_ = 1;
  bool pendingWrap_ = false;
  int foreground_ = 7;
  int background_ = 0;
  bool blink_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  int bells_ = 0;
  int clears_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace grumbolt::testing
