// The status panel beside the field: each update rewrites every line in place, the
// fixed widths making each new line cover the old one.
#include "screen/status_panel.h"

#include <algorithm>
#include <charconv>

#include "history/history_recorder.h"
#include "screen/cp437.h"

namespace grumbolt {

namespace {

// The number right-aligned in width columns and its label behind it, from the cursor
// in the given column, cut at the screen's right edge: a count grown too long for the
// row would otherwise wrap and write over the field on the row below.
void WriteCounter(TextConsole& c, int column, std::int64_t n, int width, std::string_view label) {
  // Widths here are at most 8, so the blanks and the digits fit the buffer.
  char digits[32];
  char* const end = std::to_chars(digits + width, digits + sizeof digits, n).ptr;
  const auto length = static_cast<int>(end - digits) - width;
  const int blanks = std::max(0, width - length);
  char* const first = digits + width - blanks;
  std::fill_n(first, blanks, ' ');
  const auto room = static_cast<std::size_t>(kScreenColumns - column + 1);
  const std::string_view number(first, static_cast<std::size_t>(end - first));
  c.WriteText(number.substr(0, room));
  if (number.size() < room) c.WriteText(label.substr(0, room - number.size()));
}

}  // namespace

void ShowStatus(Program& p, std::string_view message, std::uint8_t background) {
  TextConsole& c = p.console;
  c.TextBackground(background);
  // An empty message leaves row 23 as it was.
  c.GotoXY(62, 23);
  c.WriteText(message);
  c.GotoXY(62, 24);
  c.WriteText("   ..auf "_cp);
  c.WriteNumber(p.current.curX, 2);
  c.WriteChar('/');
  c.WriteNumber(p.current.curY, 2);
  c.WriteText("!   "_cp);

  c.TextBackground(0);
  c.GotoXY(62, 13);
  WriteCounter(c, 62, p.roundCount, 8, ". Runde  "_cp);

  // 16-bit unsigned on purpose: the figure shown wraps as the counters' own width does.
  const Population& pop = p.population;
  const auto emptyCells =
      static_cast<std::uint16_t>(p.settings.fieldWidth * p.settings.fieldHeight - pop.grassCount -
                                 pop.rabbitCount - pop.foxCount);
  c.GotoXY(62, 5);
  WriteCounter(c, 62, emptyCells, 4, " leere Felder"_cp);

  // The number shown is this update's own; actionCount then points at the next one.
  c.GotoXY(63, 3);
  WriteCounter(c, 63, p.actionCount, 5, ". Aktion "_cp);
  ++p.actionCount;

  c.GotoXY(63, 7);
  c.TextBackground(2);
  c.WriteNumber(pop.grassCount, 4);
  c.WriteText(" Gräser "_cp);
  c.GotoXY(62, 9);
  c.TextBackground(1);
  c.WriteNumber(pop.rabbitCount, 4);
  c.WriteText(" Kaninchen "_cp);
  c.GotoXY(63, 11);
  c.TextBackground(4);
  c.WriteNumber(pop.foxCount, 4);
  c.WriteText(" Füchse "_cp);
  c.NewLine();

  RecordSample(p);
}

}  // namespace grumbolt
