// SPDX-License-Identifier: MIT
// Turns the emulated screen into the bytes of one terminal frame: a diff of cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/port.h"
#include "screen/screen.h"
#include "terminal/sixel_encoder.h"

namespace grumbolt {

// Keeps what the terminal shows (the front buffer) and produces, for the screen
// the program wants shown, only the bytes for the cells that differ: cursor moves
// only where a run of changed cells breaks off (the shortest: along the row, or
// over a few unchanged cells written again), colours only when they change and
// then only what changes, every glyph in UTF-8 and never a control byte. Colours
// go out as the 16 ANSI colours, or as the exact text-mode RGB values where the
// terminal takes direct colour. It does no I/O.
class Renderer {
 public:
  Renderer();

  // The terminal's size in cells: nothing is ever drawn beyond it.
  void SetTerminalSize(int columns, int rows);
  // Forgets what the terminal shows: the next frame repaints it whole (after a
  // resize, a resume, or when another picture took its place).
  void Invalidate();
  // Whether colours are sent as exact RGB values (the terminal takes direct colour).
  void SetDirectColor(bool direct);

  // Appends the bytes that make the terminal show the text screen, its cursor and
  // its bell. Nothing is appended when the terminal shows it already.
  void RenderText(const Screen& screen, std::string& out);
  // The same for a graphics screen of glyphs on black; the cursor is hidden.
  void RenderGraphics(const GlyphScreen& cells, std::string& out);
  // A sixel image at the top-left corner in place of the screen, on black, the
  // cursor hidden, as one synchronized update (terminals without it ignore the
  // marks). version tells images apart: nothing is appended when the terminal
  // shows this one already. The next text or glyph screen repaints whole.
  void RenderImage(const PaletteImage& image, std::uint64_t version, std::string& out);
  // Clears the terminal and shows a notice (UTF-8) in place of the screen, centred
  // and wrapped at blanks (not at no-break spaces) to the terminal's width; the
  // next screen repaints whole.
  void RenderNotice(std::string_view text, std::string& out);

 private:
  // A cell as the terminal shows it: a code point and a text-mode attribute.
  struct Shown {
    char32_t glyph = 0;
    std::uint8_t attr = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  enum class Mode : std::uint8_t { kNone, kText, kGraphics, kImage, kNotice };
  struct CursorWanted {
    bool visible = false;
    int column = 1;
    int row = 1;
  };

  // cellAt gives the cell wanted at an index; unchanged tells, where it can, that the
  // terminal shows count cells from an index already, without a look at the front
  // buffer.
  template <typename CellAt, typename Unchanged>
  void RenderCells(CellAt cellAt, Unchanged unchanged, const CursorWanted& cursor,
                   std::string& out);
  void BeginFullRepaint(std::string& out);
  // Bytes of the shortest move from where the cursor is to (column, row).
  int MoveCost(int column, int row) const;
  // The cursor there by the shortest of an absolute move and one along its row.
  void MoveTo(int column, int row, std::string& out);
  // Crosses a few unchanged cells before (column, row) by writing them again, when
  // that is shorter than moving.
  void RewriteShortGap(int column, int row, std::string& out);
  void SetAttribute(std::uint8_t attr, std::string& out);
  void PlaceCursor(const CursorWanted& cursor, std::string& out);
  void HideCursor(std::string& out);

  std::array<Shown, kScreenColumns * kScreenRows> front_{};
  bool frontValid_ = false;
  Mode mode_ = Mode::kNone;
  int terminalColumns_ = kScreenColumns;
  int terminalRows_ = kScreenRows;
  // The terminal's state as the last frame left it; 0 or -1 where unknown.
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int attr_ = -1;
  int cursorVisible_ = -1;
  bool cursorShapeSent_ = false;
  bool directColor_ = false;
  // The image the terminal shows, valid until the next Invalidate.
  bool imageShown_ = false;
  std::uint64_t imageVersion_ = 0;
  // What the last text frame showed, to skip the cell comparison when nothing changed.
  std::uint64_t textVersion_ = 0;
  // The text screen's cells as the last text frame showed them.
  std::array<Cell, kScreenColumns * kScreenRows> lastText_{};
  std::uint64_t bellsSounded_ = 0;
  std::string notice_;
};

}  // namespace grumbolt
