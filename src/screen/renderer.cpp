// The frame diff: cells that differ from the front buffer, as UTF-8 glyphs and SGR colours.
#include "screen/renderer.h"

#include <algorithm>
#include <vector>

#include "screen/cp437.h"
#include "screen/palette.h"

namespace grumbolt {

namespace {

constexpr std::uint8_t kNoticeAttr = 0x07;

void AppendNumber(int n, std::string& out) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out.push_back(digits[--count]);
}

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

void Renderer::MoveTo(int column, int row, std::string& out) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  out += "\x1b[";  // cursor position
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
  cursorColumn_ = column;
  cursorRow_ = row;
}

void Renderer::SetAttribute(std::uint8_t attr, std::string& out) {
  if (attr == attr_) return;
  // Every colour explicit, from a reset, so nothing of the terminal's own shows through.
  out += "\x1b[0;";
  AppendSgrColor(out, static_cast<std::uint8_t>(attr & 0x0F), ColorLayer::kForeground,
                 directColor_);
  out += ';';
  AppendSgrColor(out, static_cast<std::uint8_t>((attr >> 4) & 0x07), ColorLayer::kBackground,
                 directColor_);
  if (attr & 0x80) out += ";5";  // blink
  out += 'm';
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

void Renderer::BeginFullRepaint(std::string& out) {
  HideCursor(out);
  SetAttribute(kNoticeAttr, out);
  out += "\x1b[2J";  // erase the whole display, beyond the 80 x 25 cells too
}

template <typename CellAt>
void Renderer::RenderCells(CellAt cellAt, const CursorWanted& cursor, std::string& out) {
  const bool full = !frontValid_;
  if (full) BeginFullRepaint(out);
  const int columns = std::min(kScreenColumns, terminalColumns_);
  const int rows = std::min(kScreenRows, terminalRows_);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int index = (row - 1) * kScreenColumns + (column - 1);
      const Shown wanted = cellAt(index);
      if (!full && front_[index] == wanted) continue;
      HideCursor(out);  // no cursor flickering across the screen while cells change
      MoveTo(column, row, out);
      SetAttribute(wanted.attr, out);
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
    mode_ = Mode::kText;
    const auto& cells = screen.Cells();
    RenderCells(
        [&cells](int index) {
          const Cell& cell = cells[index];
          return Shown{kCp437ToUnicode[cell.ch], cell.attr};
        },
        cursor, out);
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
      CursorWanted{}, out);
}

void Renderer::RenderImage(const SixelFrame& image, std::uint64_t version, std::string& out) {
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
