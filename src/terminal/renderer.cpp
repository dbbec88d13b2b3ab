// SPDX-License-Identifier: MIT
// The frame diff: cells that differ from the front buffer, as UTF-8 glyphs and SGR colours.
#include "terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/cp437.h"
#include "base/decimal.h"
#include "terminal/palette.h"

namespace grumbolt {

namespace {

constexpr std::uint8_t kNoticeAttr = 0x07;

int Utf8Length(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Gaps of unchanged cells up to this long may be written over again instead of
// moved across: no move along a row is shorter than three bytes, nor longer than
// five within 80 columns.
constexpr int kLongestRewrittenGap = 5;

// A graphics glyph that the terminal shows and never acts on: control codes as
// their code page 437 glyphs, C1 controls and invalid code points as "?".
char32_t SafeGlyph(char32_t cp) {
  if (cp < 0x20) return kCp437ToUnicode[cp];
  if (cp == 0x7F) return kCp437ToUnicode[0x7F];
  if (cp >= 0x80 && cp <= 0x9F) return U'?';
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return U'?';
  return cp;
}

int CodePoints(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The byte length of the first n code points of a UTF-8 text.
std::size_t PrefixBytes(std::string_view utf8, int n) {
  std::size_t i = 0;
  for (int seen = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return i;
}

constexpr std::string_view kNoBreakSpace = "\u00a0";

// Breaks a text into lines of at most width code points, at blanks where it can.
std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && CodePoints(line) + 1 + CodePoints(word) <= width) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    while (CodePoints(word) > width) {
      const std::size_t cut = PrefixBytes(word, width);
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  // A no-break space holds its neighbours together and is shown as a plain blank.
  for (std::string& l : lines) {
    std::string plain;
    for (std::size_t i = 0; i < l.size();) {
      if (std::string_view(l).substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
        plain += ' ';
        i += kNoBreakSpace.size();
      } else {
        plain += l[i++];
      }
    }
    l = std::move(plain);
  }
  return lines;
}

}  // namespace

Renderer::Renderer() = default;

void Renderer::SetTerminalSize(int columns, int rows) {
  if (columns == terminalColumns_ && rows == terminalRows_) return;
  terminalColumns_ = columns;
  terminalRows_ = rows;
  Invalidate();
}

void Renderer::Invalidate() {
  frontValid_ = false;
  cursorColumn_ = 0;
  cursorRow_ = 0;
  attr_ = -1;
  cursorVisible_ = -1;
  cursorShapeSent_ = false;
  imageShown_ = false;
  notice_.clear();
}

void Renderer::SetDirectColor(bool direct) {
  if (direct == directColor_) return;
  directColor_ = direct;
  Invalidate();
}

int Renderer::MoveCost(int column, int row) const {
  if (column == cursorColumn_ && row == cursorRow_) return 0;
  const int absolute = 4 + DecimalLength(row) + DecimalLength(column);
  if (row != cursorRow_ || cursorColumn_ <= 0) return absolute;
  int along = 3 + DecimalLength(column);
  if (column > cursorColumn_) {
    const int forward = column - cursorColumn_;
    along = std::min(along, forward == 1 ? 3 : 3 + DecimalLength(forward));
  }
  return std::min(absolute, along);
}

void Renderer::MoveTo(int column, int row, std::string& out) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  const int cost = MoveCost(column, row);
  const bool sameRow = row == cursorRow_ && cursorColumn_ > 0;
  const int forward = column - cursorColumn_;
  if (sameRow && forward > 0 && cost == (forward == 1 ? 3 : 3 + DecimalLength(forward))) {
    out.append("\x1b[", 2);  // cursor forward
    if (forward > 1) AppendDecimal(out, static_cast<unsigned>(forward));
    out += 'C';
  } else if (sameRow && cost == 3 + DecimalLength(column)) {
    out.append("\x1b[", 2);  // cursor to a column of its row
    AppendDecimal(out, static_cast<unsigned>(column));
    out += 'G';
  } else {
    out.append("\x1b[", 2);  // cursor position
    AppendDecimal(out, static_cast<unsigned>(row));
    out += ';';
    AppendDecimal(out, static_cast<unsigned>(column));
    out += 'H';
  }
  cursorColumn_ = column;
  cursorRow_ = row;
}

void Renderer::SetAttribute(std::uint8_t attr, std::string& out) {
  if (attr == attr_) return;
  const auto foreground = static_cast<std::uint8_t>(attr & 0x0F);
  const auto background = static_cast<std::uint8_t>((attr >> 4) & 0x07);
  const bool blink = (attr & 0x80) != 0;
  if (attr_ < 0) {
    // Every colour explicit, from a reset, so nothing of the terminal's own shows through.
    out += "\x1b[0;";
    AppendSgrColor(out, foreground, ColorLayer::kForeground, directColor_);
    out += ';';
    AppendSgrColor(out, background, ColorLayer::kBackground, directColor_);
    if (blink) out += ";5";  // blink
    out += 'm';
  } else {
    // From colours the terminal is known to show: only what differs.
    const int shown = attr_;
    out.append("\x1b[", 2);
    bool first = true;
    auto separate = [&] {
      if (!first) out += ';';
      first = false;
    };
    if ((shown & 0x0F) != foreground) {
      separate();
      AppendSgrColor(out, foreground, ColorLayer::kForeground, directColor_);
    }
    if (((shown >> 4) & 0x07) != background) {
      separate();
      AppendSgrColor(out, background, ColorLayer::kBackground, directColor_);
    }
    if (((shown & 0x80) != 0) != blink) {
      separate();
      out += blink ? "5" : "25";  // blink on, blink off
    }
    out += 'm';
  }
  attr_ = attr;
}

void Renderer::HideCursor(std::string& out) {
  if (cursorVisible_ == 0) return;
  out += "\x1b[?25l";  // cursor invisible
  cursorVisible_ = 0;
}

void Renderer::PlaceCursor(const CursorWanted& cursor, std::string& out) {
  if (!cursor.visible) return HideCursor(out);
  MoveTo(std::clamp(cursor.column, 1, std::min(kScreenColumns, terminalColumns_)),
         std::clamp(cursor.row, 1, std::min(kScreenRows, terminalRows_)), out);
  if (!cursorShapeSent_) {
    out += "\x1b[3 q";  // blinking underline cursor, as the text screen has it
    cursorShapeSent_ = true;
  }
  if (cursorVisible_ != 1) {
    out += "\x1b[?25h";  // cursor visible
    cursorVisible_ = 1;
  }
}

void Renderer::RewriteShortGap(int column, int row, std::string& out) {
  const int gap = column - cursorColumn_;
  if (row != cursorRow_ || cursorColumn_ <= 0 || gap <= 0 || gap > kLongestRewrittenGap) return;
  // The unchanged cells in between, written again as the terminal shows them, when
  // they are in the colours in force and take no more bytes than the move would.
  const int first = (row - 1) * kScreenColumns + (cursorColumn_ - 1);
  int bytes = 0;
  for (int i = first; i < first + gap; ++i) {
    if (front_[i].attr != attr_) return;
    bytes += Utf8Length(front_[i].glyph);
  }
  if (bytes > MoveCost(column, row)) return;
  for (int i = first; i < first + gap; ++i) AppendUtf8(front_[i].glyph, out);
  cursorColumn_ = column;
}

void Renderer::BeginFullRepaint(std::string& out) {
  HideCursor(out);
  SetAttribute(kNoticeAttr, out);
  out += "\x1b[2J";  // erase the whole display, beyond the 80 x 25 cells too
}

template <typename CellAt, typename Unchanged>
void Renderer::RenderCells(CellAt cellAt, Unchanged unchanged, const CursorWanted& cursor,
                           std::string& out) {
  const bool full = !frontValid_;
  if (full) BeginFullRepaint(out);
  const int columns = std::min(kScreenColumns, terminalColumns_);
  const int rows = std::min(kScreenRows, terminalRows_);
  for (int row = 1; row <= rows; ++row) {
    const int rowStart = (row - 1) * kScreenColumns;
    if (!full && unchanged(rowStart, columns)) continue;
    for (int column = 1; column <= columns; ++column) {
      const int index = rowStart + (column - 1);
      if (!full && unchanged(index, 1)) continue;
      const Shown wanted = cellAt(index);
      if (!full && front_[index] == wanted) continue;
      HideCursor(out);  // no cursor flickering across the screen while cells change
      if (column != cursorColumn_ || row != cursorRow_) {  // not right behind the last one
        if (!full) RewriteShortGap(column, row, out);
        MoveTo(column, row, out);
      }
      if (wanted.attr != attr_) SetAttribute(wanted.attr, out);
      AppendUtf8(wanted.glyph, out);
      front_[index] = wanted;
      // After the terminal's last column the cursor waits to wrap: its place is unknown.
      cursorColumn_ = column < terminalColumns_ ? column + 1 : 0;
    }
  }
  frontValid_ = true;
  PlaceCursor(cursor, out);
}

void Renderer::RenderText(const Screen& screen, std::string& out) {
  const CursorWanted cursor{screen.Cursor() == CursorShape::kNormal, screen.CursorColumn(),
                            screen.CursorRow()};
  if (mode_ == Mode::kText && frontValid_ && screen.Version() == textVersion_) {
    PlaceCursor(cursor, out);
  } else {
    const auto& cells = screen.Cells();
    // A cell as the last text frame had it is shown already, as long as the terminal
    // has shown nothing else since: no need to look it up and compare what is shown.
    const bool sinceText = mode_ == Mode::kText;
    mode_ = Mode::kText;
    RenderCells(
        [&cells](int index) {
          const Cell& cell = cells[index];
          return Shown{kCp437ToUnicode[cell.ch], cell.attr};
        },
        [&cells, this, sinceText](int index, int count) {
          if (!sinceText) return false;
          if (count == 1) return cells[index] == lastText_[index];
          // Cells are two bytes without padding, so equal cells are equal bytes.
          static_assert(sizeof(Cell) == 2);
          return std::memcmp(&cells[index], &lastText_[index], count * sizeof(Cell)) == 0;
        },
        cursor, out);
    lastText_ = cells;
    textVersion_ = screen.Version();
  }
  if (screen.BellCount() != bellsSounded_) {
    out += '\a';  // one bell for all the rings since the last frame
    bellsSounded_ = screen.BellCount();
  }
}

void Renderer::RenderGraphics(const GlyphScreen& cells, std::string& out) {
  mode_ = Mode::kGraphics;
  RenderCells(
      [&cells](int index) {
        const GlyphCell& cell = cells[index];
        return Shown{SafeGlyph(cell.glyph), static_cast<std::uint8_t>(cell.color & 0x0F)};
      },
      [](int, int) { return false; }, CursorWanted{}, out);
}

void Renderer::RenderImage(const PaletteImage& image, std::uint64_t version, std::string& out) {
  if (mode_ == Mode::kImage && imageShown_ && version == imageVersion_) return;
  out += "\x1b[?2026h";  // synchronized update begins: the image appears whole
  if (mode_ != Mode::kImage || !imageShown_) BeginFullRepaint(out);
  HideCursor(out);
  cursorColumn_ = 0;  // forces the move: the image starts at the cursor
  MoveTo(1, 1, out);
  AppendSixelImage(out, image);
  out += "\x1b[?2026l";  // synchronized update ends
  // Where the image leaves the cursor is the terminal's own affair.
  cursorColumn_ = 0;
  cursorRow_ = 0;
  mode_ = Mode::kImage;
  imageShown_ = true;
  imageVersion_ = version;
  frontValid_ = false;  // the cells under the image are unknown
}

void Renderer::RenderNotice(std::string_view text, std::string& out) {
  if (mode_ == Mode::kNotice && notice_ == text) return;
  const int columns = std::max(1, terminalColumns_);
  const int rows = std::max(1, terminalRows_);
  std::vector<std::string> lines = WrapText(text, columns);
  if (static_cast<int>(lines.size()) > rows) lines.resize(rows);
  HideCursor(out);
  SetAttribute(kNoticeAttr, out);
  out += "\x1b[2J";  // erase the whole display
  const int firstRow = (rows - static_cast<int>(lines.size())) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cursorColumn_ = 0;  // forces the move: each line sets its own place
    MoveTo((columns - CodePoints(lines[i])) / 2 + 1, firstRow + static_cast<int>(i), out);
    out += lines[i];
  }
  cursorColumn_ = 0;
  cursorRow_ = 0;
  mode_ = Mode::kNotice;
  notice_ = text;
  frontValid_ = false;  // the screen behind the notice is repainted whole
}

}  // namespace grumbolt
