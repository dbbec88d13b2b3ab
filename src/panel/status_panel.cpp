// SPDX-License-Identifier: MIT
// The status panel beside the field: each update rewrites every line in place, the
// fixed widths making each new line cover the old one. As long as nothing else has
// written into the panel's area since the last update, cells that would only be
// written again with what they hold are left alone: a line whose figure and colours
// are unchanged is skipped, and a number as long as the one shown has only its field
// written, or only its last two places while its hundreds stay. The run loop's
// stretches at delay 0 write only the last update of each (ShowUpdate).
#include "panel/status_panel.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/cp437.h"
#include "base/decimal.h"
#include "screen/screen_layout.h"

namespace grumbolt {

namespace {

using screen_layout::kPanelBottom;
using screen_layout::kPanelLeft;
using screen_layout::kPanelTop;

// A counter's line: the number right-aligned in its field, then the label.
struct CounterLine {
  int column;
  int row;
  int width;
  std::string_view label;
  // Cut at the screen's right edge: a count grown too long for the row would
  // otherwise wrap and write over the field on the row below. (The three kinds'
  // 16-bit counts always fit their rows.)
  bool cut;
};

constexpr CounterLine kRoundLine{kPanelLeft, 13, 8, ". Runde  "_cp, true};
constexpr CounterLine kEmptyLine{kPanelLeft, 5, 4, " leere Felder"_cp, true};
constexpr CounterLine kActionLine{kPanelLeft + 1, 3, 5, ". Aktion "_cp, true};
constexpr CounterLine kGrassLine{kPanelLeft + 1, 7, 4, " Gräser "_cp, false};
constexpr CounterLine kRabbitLine{kPanelLeft, 9, 4, " Kaninchen "_cp, false};
constexpr CounterLine kFoxLine{kPanelLeft + 1, 11, 4, " Füchse "_cp, false};

// Row 24: "   ..auf ", the column in 2, "/", the row in 2, "!   ".
constexpr int kCellLineColumn = kPanelLeft;
constexpr int kCellLineRow = kPanelBottom;
constexpr int kCellColumnAt = kCellLineColumn + 9;
constexpr int kCellRowAt = kCellColumnAt + 3;

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The columns a line may take from its column on: to the screen's edge when cut.
constexpr std::size_t Room(const CounterLine& line) {
  return line.cut ? static_cast<std::size_t>(kScreenColumns - line.column + 1) : 64;
}

// A counter's line as it shows: the number in its field and the label, cut at the
// screen's edge where the line is. Returns its length.
std::size_t CounterLineText(char (&text)[64], const CounterLine& line, std::int64_t n) {
  const char* const end = PutText(PutDecimal(text, n, line.width), line.label);
  return std::min(static_cast<std::size_t>(end - text), Room(line));
}

void WriteCounterLine(TextConsole& c, const CounterLine& line, std::int64_t n) {
  char text[64];
  const std::size_t length = CounterLineText(text, line, n);
  c.GotoXY(line.column, line.row);
  c.WriteText(std::string_view(text, length));
}

void WriteCellLine(TextConsole& c, const CurrentCell& cell) {
  c.GotoXY(kCellLineColumn, kCellLineRow);
  c.WriteText("   ..auf "_cp);
  c.WriteNumber(cell.curX, 2);
  c.WriteChar('/');
  c.WriteNumber(cell.curY, 2);
  c.WriteText("!   "_cp);
}

// Whether any of the eight bytes is below 14, where the control bytes lie.
constexpr bool MayHoldControl(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  return ((word - 14 * kOnes) & ~word & 0x80 * kOnes) != 0;
}

bool MessageKeepable(std::string_view message) {
  if (message.size() > static_cast<std::size_t>(ShownPanel::kMessageLength)) return false;
  // Eight bytes at a time, the last eight overlapping the ones before; only when a
  // byte below 14 is among them are the bytes looked at one by one.
  if (message.size() >= 8) {
    bool clear = true;
    for (std::size_t at : {std::size_t{0}, message.size() / 2 - 4, message.size() - 8}) {
      std::uint64_t word = 0;
      std::memcpy(&word, message.data() + at, sizeof word);
      clear = clear && !MayHoldControl(word);
    }
    if (clear) return true;
  }
  for (const char ch : message) {
    if (ch == '\a' || ch == '\b' || ch == '\n' || ch == '\r') return false;
  }
  return true;
}

void Remember(ShownPanel::Figure& figure, std::uint8_t attr, std::int64_t value, bool keep) {
  figure = {keep, attr, value};
}

template <typename Record>
bool SameMessage(const Record& shown, std::string_view message) {
  if (message.size() != shown.messageLength) return false;
  // The events' messages are all this long: a comparison of known length goes in line.
  if (message.size() == ShownPanel::kMessageLength) {
    return std::memcmp(shown.message.data(), message.data(), ShownPanel::kMessageLength) == 0;
  }
  return std::memcmp(shown.message.data(), message.data(), message.size()) == 0;
}

template <typename Record>
void RememberMessage(Record& record, std::string_view message, std::uint8_t attr) {
  // As above: the events' messages copied in line.
  if (message.size() == ShownPanel::kMessageLength) {
    std::memcpy(record.message.data(), message.data(), ShownPanel::kMessageLength);
  } else {
    std::memcpy(record.message.data(), message.data(), message.size());
  }
  record.messageLength = static_cast<std::uint8_t>(message.size());
  record.messageAttr = attr;
}

std::string_view MessageOf(const ShownPanel::Update& update) {
  return {update.message.data(), update.messageLength};
}

// The places n takes in a field of width: the field's, or its own when longer.
[[gnu::always_inline]] inline int Places(std::int64_t n, int width) {
  return std::max(DecimalLength(n), width);
}

// The characters of u right-aligned in width columns (at most 8, and u at most
// that many digits), built in a register without a branch: the first character in
// the lowest byte. In line where it is called, so that the width is a constant and
// the loop unrolled.
[[gnu::always_inline]] inline std::uint64_t FieldWord(std::uint32_t u, int width) {
  std::uint64_t word = 0;
  for (int i = width - 1; i >= 0; --i) {
    const std::uint32_t q = u / 10;
    // Blanks in place of leading zeros; the last place shows 0 even for 0.
    const std::uint64_t ch = u == 0 && i != width - 1 ? ' ' : '0' + (u - q * 10);
    word |= ch << (8 * i);
    u = q;
  }
  return word;
}

// Writes the number's field, straight into the screen.
[[gnu::always_inline]] inline void PutField(Screen& screen, int column, int row, std::uint32_t n,
                                            int width) {
  const std::uint64_t word = FieldWord(n, width);
  char field[8];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(field, &word, sizeof field);
  } else {
    for (int i = 0; i < 8; ++i) field[i] = static_cast<char>(word >> (8 * i));
  }
  screen.PutGlyphs(column, row, std::string_view(field, static_cast<std::size_t>(width)));
}

void PutCounterLine(Screen& screen, const CounterLine& line, std::int64_t n,
                    ShownPanel::Figure& shown) {
  char text[64];
  const std::size_t length = CounterLineText(text, line, n);
  screen.PutGlyphs(line.column, line.row, std::string_view(text, length));
  Remember(shown, screen.Attribute(), n, true);
}

// A number's field of more than 8 places, or of a number below 0, written again over
// one as long: the label stays put, and what lies past the screen's edge stays cut.
void PutLongField(Screen& screen, const CounterLine& line, std::int64_t n) {
  char field[24];
  const auto length = static_cast<std::size_t>(PutDecimal(field, n, line.width) - field);
  screen.PutGlyphs(line.column, line.row, std::string_view(field, std::min(length, Room(line))));
}

// A counter's line against what it showed: nothing when the same, only the number's
// field when both numbers fill it without pushing the label on, else the whole line.
[[gnu::always_inline]] inline void UpdateCounterLine(Screen& screen, const CounterLine& line,
                                                     std::int64_t n, ShownPanel::Figure& shown) {
  if (shown.known && shown.attr == screen.Attribute()) {
    if (shown.value == n) return;
    // As many places as the number shown (its field, or more): the label stays put.
    const int places = Places(n, line.width);
    if (places == Places(shown.value, line.width)) {
      if (places > 8 || n < 0 || shown.value < 0) {
        PutLongField(screen, line, n);
      } else if (n >= 100 && n / 100 == shown.value / 100) {
        // The same hundreds: only the last two places differ, both digits.
        const auto tens = static_cast<std::uint32_t>(n % 100);
        const char last[2] = {static_cast<char>('0' + tens / 10),
                              static_cast<char>('0' + tens % 10)};
        screen.PutGlyphs(line.column + places - 2, line.row, std::string_view(last, 2));
      } else {
        PutField(screen, line.column, line.row, static_cast<std::uint32_t>(n), places);
      }
      shown.value = n;
      return;
    }
  }
  PutCounterLine(screen, line, n, shown);
}

// The update against what the panel shows, every line known or forgotten: only the
// cells that differ are written, straight into the screen. The attribute in force
// is left as it was.
void UpdatePanel(Screen& screen, ShownPanel& shown, const ShownPanel::Update& update) {
  const std::uint8_t before = screen.Attribute();
  const std::uint8_t attr = update.cellAttr;
  if (update.messageLength != 0 &&
      !(shown.messageAttr == update.messageAttr && SameMessage(shown, MessageOf(update)))) {
    screen.SetAttribute(update.messageAttr);
    screen.PutGlyphs(kCellLineColumn, 23, MessageOf(update));
    RememberMessage(shown, MessageOf(update), update.messageAttr);
  }

  screen.SetAttribute(attr);
  const bool sameColours = shown.cellColumn.known && shown.cellColumn.attr == attr;
  if (!sameColours) {
    screen.PutGlyphs(kCellLineColumn, kCellLineRow, "   ..auf "_cp);
    screen.PutGlyphs(kCellColumnAt + 2, kCellLineRow, "/");
    screen.PutGlyphs(kCellRowAt + 2, kCellLineRow, "!   "_cp);
  }
  if (!sameColours || shown.cellColumn.value != update.curX) {
    PutField(screen, kCellColumnAt, kCellLineRow, update.curX, 2);
  }
  if (!sameColours || shown.cellRow.value != update.curY) {
    PutField(screen, kCellRowAt, kCellLineRow, update.curY, 2);
  }
  Remember(shown.cellColumn, attr, update.curX, true);
  Remember(shown.cellRow, attr, update.curY, true);

  const auto on = [&](int background) {
    screen.SetAttribute(static_cast<std::uint8_t>(update.foreground | background << 4));
  };
  on(0);
  UpdateCounterLine(screen, kRoundLine, update.round, shown.round);
  UpdateCounterLine(screen, kEmptyLine, update.empty, shown.empty);
  UpdateCounterLine(screen, kActionLine, update.action, shown.action);
  on(2);
  UpdateCounterLine(screen, kGrassLine, update.grass, shown.grass);
  on(1);
  UpdateCounterLine(screen, kRabbitLine, update.rabbits, shown.rabbits);
  on(4);
  UpdateCounterLine(screen, kFoxLine, update.foxes, shown.foxes);
  screen.SetAttribute(before);
}

// Nothing known of what the panel shows: the next update writes every line.
void Forget(ShownPanel& shown) {
  shown.messageLength = 0;
  for (ShownPanel::Figure* figure : {&shown.cellColumn, &shown.cellRow, &shown.round, &shown.empty,
                                     &shown.action, &shown.grass, &shown.rabbits, &shown.foxes}) {
    figure->known = false;
  }
}

// Every line in full through the console's rules, in this order, in whatever window
// is in force; kept tells whether to remember them.
void WritePanel(TextConsole& c, ShownPanel& shown, const MeadowRecord& m, std::string_view message,
                std::uint8_t background, std::int64_t action, std::uint16_t emptyCells, bool keep) {
  const Screen& screen = c.GetScreen();

  c.TextBackground(background);
  const std::uint8_t attr = screen.Attribute();
  // An empty message leaves row 23 as it was.
  c.GotoXY(kCellLineColumn, 23);
  c.WriteText(message);
  shown.messageLength = keep ? static_cast<std::uint8_t>(message.size()) : 0;
  if (keep) std::memcpy(shown.message.data(), message.data(), message.size());
  shown.messageAttr = attr;
  WriteCellLine(c, m.current);
  Remember(shown.cellColumn, attr, m.current.curX, keep);
  Remember(shown.cellRow, attr, m.current.curY, keep);

  struct Counter {
    std::uint8_t background;
    const CounterLine& line;
    std::int64_t n;
    ShownPanel::Figure& shown;
  };
  const Counter counters[] = {
      {0, kRoundLine, m.roundCount, shown.round},
      {0, kEmptyLine, emptyCells, shown.empty},
      {0, kActionLine, action, shown.action},
      {2, kGrassLine, m.population.grassCount, shown.grass},
      {1, kRabbitLine, m.population.rabbitCount, shown.rabbits},
      {4, kFoxLine, m.population.foxCount, shown.foxes},
  };
  for (const Counter& counter : counters) {
    c.TextBackground(counter.background);
    WriteCounterLine(c, counter.line, counter.n);
    Remember(counter.shown, screen.Attribute(), counter.n, keep);
  }
  c.NewLine();
}

}  // namespace

void ShowUpdate(Screen& screen, ShownPanel& shown, const ShownPanel::Update& update) {
  screen.WatchArea(kPanelLeft, kPanelTop, kScreenColumns, kPanelBottom);
  if (!shown.valid || shown.areaWrites != screen.AreaWrites()) Forget(shown);
  UpdatePanel(screen, shown, update);
  shown.valid = true;
  shown.areaWrites = screen.AreaWrites();
}

void ShowStatus(TextConsole& c, ShownPanel& shown, const MeadowRecord& m, std::int64_t action,
                std::string_view message, std::uint8_t background) {
  Screen& screen = c.GetScreen();
  const Population& pop = m.population;
  // 16-bit unsigned on purpose: the figure shown wraps as the counters' own width does.
  const auto emptyCells = static_cast<std::uint16_t>(m.fieldWidth * m.fieldHeight - pop.grassCount -
                                                     pop.rabbitCount - pop.foxCount);

  // Only lines that show in one row are remembered, and only while the window is the
  // whole screen, where the positions are absolute.
  const bool keep = screen.FullWindow() && m.current.curX < 100 && m.current.curY < 100 &&
                    MessageKeepable(message);
  screen.WatchArea(kPanelLeft, kPanelTop, kScreenColumns, kPanelBottom);
  if (!keep) {
    WritePanel(c, shown, m, message, background, action, emptyCells, false);
    shown.valid = false;
    return;
  }

  c.TextBackground(background);
  const std::uint8_t attr = screen.Attribute();
  ShownPanel::Update next;
  next.cellAttr = attr;
  next.foreground = static_cast<std::uint8_t>(attr & 0x8F);
  next.curX = m.current.curX;
  next.curY = m.current.curY;
  next.empty = emptyCells;
  next.grass = pop.grassCount;
  next.rabbits = pop.rabbitCount;
  next.foxes = pop.foxCount;
  next.round = m.roundCount;
  next.action = action;
  if (!message.empty()) RememberMessage(next, message, attr);
  ShowUpdate(screen, shown, next);
  // Red in force, and the cursor where the line end behind the fox's line leaves it.
  c.TextBackground(4);
  c.GotoXY(1, 12);
}

}  // namespace grumbolt
