// SPDX-License-Identifier: MIT
// The emulated 80 x 25 text screen: cells, attribute, window, cursor, wrap and scroll.
// It knows nothing of terminals; a port shows it (see port.h).
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace grumbolt {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// One character cell: a CP437 byte and an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { kNormal, kHidden };

class Screen {
 public:
  Screen();

  // Cells by absolute screen position, 1-based.
  const Cell& At(int column, int row) const {
    return cells_[(row - 1) * kScreenColumns + (column - 1)];
  }
  const std::array<Cell, kScreenColumns * kScreenRows>& Cells() const { return cells_; }

  // Window corners, inclusive, in screen coordinates; invalid corners are ignored.
  void Window(int x1, int y1, int x2, int y2);
  void ClrScr();
  void ClrEol();
  void GotoXY(int x, int y) {
    // Compared with the window's size before any sum is formed, so that no argument,
    // however large, can overflow.
    if (x < 1 || y < 1 || x > windowRight_ - windowLeft_ + 1 ||
        y > windowBottom_ - windowTop_ + 1) {
      return;
    }
    cursorColumn_ = windowLeft_ + x - 1;
    cursorRow_ = windowTop_ + y - 1;
  }
  int WhereX() const { return cursorColumn_ - windowLeft_ + 1; }
  int WhereY() const { return cursorRow_ - windowTop_ + 1; }
  // The cursor in absolute screen coordinates, for the port.
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }

  void TextColor(int color) {
    const int c = color & 0xFF;
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
  }
  void TextBackground(int color) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
  }
  void HighVideo() { attr_ |= 0x08; }
  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t attr) { attr_ = attr; }

  // Output by the console's rules: 7 bell, 8 left (not past the window), 10 down,
  // 13 to column 1; any other byte shows its glyph and advances, wrapping from the
  // window's last column and scrolling the window when a move goes below its last row.
  void WriteChar(std::uint8_t ch) {
    // The common case in line: a glyph that does not reach the window's last column.
    if (!IsControl(ch) && cursorColumn_ < windowRight_) {
      const bool inArea = InArea(cursorColumn_, cursorRow_);
      CellAt(cursorColumn_, cursorRow_) = Cell{ch, attr_};
      ++version_;
      areaWrites_ += inArea;
      ++cursorColumn_;
      return;
    }
    WriteCharByRules(ch);
  }
  // GotoXY(column, row), TextBackground(background) and WriteChar(glyph) in one, as a
  // field cell is drawn: the same cell, cursor, attribute and version. In the
  // full-screen window, before its last column and for a glyph that shows, it goes
  // straight into the cell.
  void DrawGlyph(int column, int row, std::uint8_t glyph, std::uint8_t background) {
    if (!fullWindow_ || static_cast<unsigned>(column - 1) >= kScreenColumns - 1u ||
        static_cast<unsigned>(row - 1) >= unsigned{kScreenRows} || IsControl(glyph)) [[unlikely]] {
      GotoXY(column, row);
      TextBackground(background);
      WriteChar(glyph);
      return;
    }
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((background & 0x07) << 4));
    const std::size_t at = static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
    const bool inArea = areaCells_[at];
    cells_[at] = Cell{glyph, attr_};
    ++version_;
    areaWrites_ += inArea;
    cursorColumn_ = column + 1;
    cursorRow_ = row;
  }
  class BulkWrite;
  // The same as WriteChar for each byte in turn; the glyphs that fit into the row
  // before the window's last column go into it in one sweep.
  void WriteText(std::string_view text);
  // Glyphs straight into the cells from (column, row) on, in screen coordinates and
  // the attribute in force; the cursor stays where it is. For a text known to hold
  // no control byte and to end within the row: the cells are then the ones that
  // WriteText there would leave.
  void PutGlyphs(int column, int row, std::string_view glyphs) {
    assert(column >= 1 && row >= 1 && row <= kScreenRows &&
           column + static_cast<int>(glyphs.size()) - 1 <= kScreenColumns);
    const bool meets = !glyphs.empty() &&
                       MeetsArea(column, row, column + static_cast<int>(glyphs.size()) - 1, row);
    Cell* const cell = &CellAt(column, row);
    const std::uint8_t attr = attr_;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      assert(!IsControl(static_cast<std::uint8_t>(glyphs[i])));
      cell[i].ch = static_cast<std::uint8_t>(glyphs[i]);
      cell[i].attr = attr;
    }
    version_ += glyphs.size();
    areaWrites_ += meets;
  }
  // Decimal, right-aligned in width columns by leading blanks; whole when longer.
  void WriteNumber(std::int64_t n, int width);
  void NewLine();

  CursorShape Cursor() const { return cursor_; }
  void SetCursor(CursorShape shape) { cursor_ = shape; }

  // Rings of the bell so far; the port sounds the new ones.
  std::uint64_t BellCount() const { return bells_; }
  // Grows on every change of a cell, so a port can skip an unchanged screen.
  std::uint64_t Version() const { return version_; }

  // One area of the screen, corners inclusive, can be watched: every write that may
  // touch a cell of it counts (a glyph, a clearing, a scroll), so that whoever wrote
  // the area last can tell whether its cells still hold what it left there.
  void WatchArea(int left, int top, int right, int bottom) {
    if (left == areaLeft_ && top == areaTop_ && right == areaRight_ && bottom == areaBottom_)
      return;
    WatchNewArea(left, top, right, bottom);
  }
  std::uint64_t AreaWrites() const { return areaWrites_; }

  bool FullWindow() const { return fullWindow_; }
  int WindowLeft() const { return windowLeft_; }
  int WindowTop() const { return windowTop_; }
  int WindowRight() const { return windowRight_; }
  int WindowBottom() const { return windowBottom_; }

 private:
  Cell& CellAt(int column, int row) { return cells_[(row - 1) * kScreenColumns + (column - 1)]; }
  // The bytes that act instead of showing a glyph: bell, backspace, line feed, return.
  static constexpr bool IsControl(std::uint8_t ch) {
    return ch <= 13 && ((1u << ch) & ((1u << 7) | (1u << 8) | (1u << 10) | (1u << 13))) != 0;
  }
  void WriteCharByRules(std::uint8_t ch);
  void WatchNewArea(int left, int top, int right, int bottom);
  bool InArea(int column, int row) const {
    return column >= areaLeft_ && column <= areaRight_ && row >= areaTop_ && row <= areaBottom_;
  }
  // Whether the rectangle, corners inclusive, overlaps the watched area.
  bool MeetsArea(int left, int top, int right, int bottom) const {
    return left <= areaRight_ && right >= areaLeft_ && top <= areaBottom_ && bottom >= areaTop_;
  }
  void LineFeed();
  void ScrollWindow();

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  int windowLeft_ = 1, windowTop_ = 1, windowRight_ = kScreenColumns, windowBottom_ = kScreenRows;
  int cursorColumn_ = 1, cursorRow_ = 1;
  std::uint8_t attr_ = 0x07;
  CursorShape cursor_ = CursorShape::kNormal;
  std::uint64_t bells_ = 0;
  std::uint64_t version_ = 0;
  // None at first: column 0 holds no cell.
  int areaLeft_ = 0, areaTop_ = 0, areaRight_ = 0, areaBottom_ = 0;
  // The same area cell by cell, in the order of cells_, for the one test of a glyph.
  std::array<bool, kScreenColumns * kScreenRows> areaCells_{};
  bool fullWindow_ = true;
  std::uint64_t areaWrites_ = 0;
};

// Cells written straight into the screen by a loop that keeps what it needs in
// registers, each as DrawGlyph draws it in the full-screen window before the last
// column. Nothing else may write the screen while it lasts. When it ends (or at
// Finish), the screen counts the cells written, in its version and, when the cells
// given at the start meet the watched area, as one write into that area; the
// cursor and the attribute are left where the last one's DrawGlyph leaves them.
class Screen::BulkWrite {
 public:
  // The cells written lie within columns left to right, rows top to bottom.
  BulkWrite(Screen& screen, int left, int top, int right, int bottom)
      : screen_(screen),
        cells_(screen.cells_.data()),
        meetsArea_(screen.MeetsArea(left, top, right, bottom)) {}
  BulkWrite(const BulkWrite&) = delete;
  BulkWrite& operator=(const BulkWrite&) = delete;
  ~BulkWrite() { Finish(); }

  // The cell at (column, row) becomes `cell` when write is 1 and stays as it is when
  // 0: a store either way, so that a loop need not branch on a change it cannot
  // foresee.
  [[gnu::always_inline]] void PutIf(std::uint32_t column, std::uint32_t row, Cell cell,
                                    std::uint32_t write) {
    assert(write == 0 || (screen_.fullWindow_ && column < kScreenColumns));
    const std::uint32_t at = (row - 1) * kScreenColumns + (column - 1);
    const auto wanted = std::bit_cast<std::uint16_t>(cell);
    const auto old = std::bit_cast<std::uint16_t>(cells_[at]);
    const std::uint16_t keep = std::uint16_t{0} - static_cast<std::uint16_t>(write);
    cells_[at] = std::bit_cast<Cell>(static_cast<std::uint16_t>(old ^ ((old ^ wanted) & keep)));
    written_ += write;
    const std::uint64_t here = std::uint64_t{at} << 16 | wanted;
    last_ ^= (last_ ^ here) & (std::uint64_t{0} - write);
  }
  // The cell at (column, row) becomes `cell` where keep is 0 and stays as it is where
  // keep is 1, counted only when it differs, and the cursor and the attribute not
  // moved for it: for a writer that leaves them to whoever draws next.
  [[gnu::always_inline]] void PutCounted(std::uint32_t column, std::uint32_t row, Cell cell,
                                         std::uint32_t keep) {
    const std::uint32_t at = (row - 1) * kScreenColumns + (column - 1);
    const auto old = std::bit_cast<std::uint16_t>(cells_[at]);
    const auto wanted = keep != 0 ? old : std::bit_cast<std::uint16_t>(cell);
    const std::uint32_t differs = old != wanted;
    assert(differs == 0 || screen_.fullWindow_);
    cells_[at] = std::bit_cast<Cell>(wanted);
    counted_ += differs;
  }
  // The count cells of the row from column on each become wanted(i, old), the i-th
  // of them given as it is, and the cursor and the attribute not moved for them: for
  // a writer that leaves them to whoever draws next. Counted as one written when
  // any of them differs (the screen's version moves with them then).
  template <typename Wanted>
  [[gnu::always_inline]] void PutRow(std::uint32_t column, std::uint32_t row, std::uint32_t count,
                                     Wanted&& wanted) {
    assert(column >= 1 && column + count - 1 <= kScreenColumns);
    Cell* const at = cells_ + (row - 1) * kScreenColumns + (column - 1);
    std::uint16_t differs = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto old = std::bit_cast<std::uint16_t>(at[i]);
      const std::uint16_t cell = wanted(i, old);
      differs |= static_cast<std::uint16_t>(old ^ cell);
      at[i] = std::bit_cast<Cell>(cell);
    }
    assert(differs == 0 || screen_.fullWindow_);
    counted_ += differs != 0 ? 1 : 0;
  }
  // The cells written so far (a row PutRow changed counted as one).
  std::uint64_t Written() const { return written_ + counted_; }
  // The screen told of the cells written so far, as if the bulk write ended here.
  [[gnu::always_inline]] void Finish() {
    if (counted_ != 0) {
      screen_.version_ += counted_;
      screen_.areaWrites_ += meetsArea_ && written_ == 0;
      counted_ = 0;
    }
    if (written_ == 0) return;
    screen_.version_ += written_;
    screen_.areaWrites_ += meetsArea_;
    const auto at = static_cast<int>(last_ >> 16);
    screen_.cursorColumn_ = at % kScreenColumns + 2;
    screen_.cursorRow_ = at / kScreenColumns + 1;
    screen_.attr_ = std::bit_cast<Cell>(static_cast<std::uint16_t>(last_)).attr;
    written_ = 0;
  }

 private:
  static_assert(sizeof(Cell) == sizeof(std::uint16_t));
  Screen& screen_;
  Cell* const cells_;
  const bool meetsArea_;
  std::uint64_t written_ = 0;
  // The cells written by PutCounted so far, and the rows PutRow changed.
  std::uint64_t counted_ = 0;
  // The last cell written: its place times 2^16 plus the cell's 16 bits.
  std::uint64_t last_ = 0;
};

}  // namespace grumbolt
