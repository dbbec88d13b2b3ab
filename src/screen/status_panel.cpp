// The status panel beside the field: each update rewrites every line in place, the
// fixed widths making each new line cover the old one. As long as nothing else has
// written into the panel's area since the last update, cells that would only be
// written again with what they hold are left alone: a line whose figure and colours
// are unchanged is skipped, and a number as long as the one shown has only its field
// written, or only its last two places while its hundreds stay.
#include "screen/status_panel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "history/history_recorder.h"
#include "screen/cp437.h"

namespace grumbolt {

namespace {

constexpr int kPanelLeft = 62;
constexpr int kPanelTop = 3;
constexpr int kPanelBottom = 24;
// A line kept for later updates ends before the screen's last column, so that its
// writing never wraps.
constexpr int kLastKeptColumn = kScreenColumns - 1;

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

constexpr CounterLine kRoundLine{62, 13, 8, ". Runde  "_cp, true};
constexpr CounterLine kEmptyLine{62, 5, 4, " leere Felder"_cp, true};
constexpr CounterLine kActionLine{63, 3, 5, ". Aktion "_cp, true};
constexpr CounterLine kGrassLine{63, 7, 4, " Gräser "_cp, false};
constexpr CounterLine kRabbitLine{62, 9, 4, " Kaninchen "_cp, false};
constexpr CounterLine kFoxLine{63, 11, 4, " Füchse "_cp, false};

// Row 24: "   ..auf ", the column in 2, "/", the row in 2, "!   ".
constexpr int kCellLineColumn = 62;
constexpr int kCellLineRow = 24;
constexpr int kCellColumnAt = kCellLineColumn + 9;
constexpr int kCellRowAt = kCellColumnAt + 3;

constexpr std::int64_t kPowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000};

// Whether n in decimal, its sign included, takes at most length characters.
[[gnu::always_inline]] inline bool FitsIn(std::int64_t n, int length) {
  if (length <= 0) return false;
  if (length >= 20) return true;  // 19 digits and a sign hold every 64-bit number
  if (n >= 0) return length >= 19 || n < kPowersOfTen[length];
  return n > -kPowersOfTen[length - 1];
}

// n right-aligned in width columns by leading blanks, whole when longer, as
// WriteNumber writes it. Returns the end of what was written.
char* PutNumber(char* out, std::int64_t n, int width) {
  if (n >= 0 && width <= 8 && n < kPowersOfTen[8]) {
    // The common case by hand: digits from the right, then blanks to the field's left.
    char field[8];
    int at = 8;
    auto u = static_cast<std::uint32_t>(n);
    do {
      field[--at] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    const int first = std::min(at, 8 - width);
    for (int i = first; i < at; ++i) field[i] = ' ';
    for (int i = first; i < 8; ++i) *out++ = field[i];
    return out;
  }
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int i = length; i < width; ++i) *out++ = ' ';
  for (const char* d = digits; d != end; ++d) *out++ = *d;
  return out;
}

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

void WriteCounterLine(TextConsole& c, const CounterLine& line, std::int64_t n) {
  char text[64];
  char* end = PutNumber(text, n, line.width);
  std::memcpy(end, line.label.data(), line.label.size());
  end += line.label.size();
  auto length = static_cast<std::size_t>(end - text);
  if (line.cut)
    length = std::min(length, static_cast<std::size_t>(kScreenColumns - line.column + 1));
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

// Whether the number's field and the label end before the last column.
[[gnu::always_inline]] inline bool CounterKeepable(const CounterLine& line, std::int64_t n) {
  const int room = kLastKeptColumn - line.column + 1 - static_cast<int>(line.label.size());
  return line.width <= room && FitsIn(n, room);
}

bool MessageKeepable(std::string_view message) {
  if (message.size() > static_cast<std::size_t>(ShownPanel::kMessageLength)) return false;
  // Eight bytes at a time: only a byte below 14 can be a control byte, and only
  // then are the bytes looked at one by one.
  std::size_t i = 0;
  for (; i + 8 <= message.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, message.data() + i, sizeof word);
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    if (((word - 14 * kOnes) & ~word & 0x80 * kOnes) != 0) break;
  }
  for (; i < message.size(); ++i) {
    const char ch = message[i];
    if (ch == '\a' || ch == '\b' || ch == '\n' || ch == '\r') return false;
  }
  return true;
}

void Remember(ShownPanel::Figure& figure, std::uint8_t attr, std::int64_t value, bool keep) {
  figure = {keep, attr, value};
}

bool SameMessage(const ShownPanel& shown, std::string_view message) {
  if (message.size() != shown.messageLength) return false;
  // The events' messages are all this long: a comparison of known length goes in line.
  if (message.size() == ShownPanel::kMessageLength) {
    return std::memcmp(shown.message.data(), message.data(), ShownPanel::kMessageLength) == 0;
  }
  return std::memcmp(shown.message.data(), message.data(), message.size()) == 0;
}

void RememberMessage(ShownPanel& shown, std::string_view message, std::uint8_t attr) {
  std::memcpy(shown.message.data(), message.data(), message.size());
  shown.messageLength = static_cast<std::uint8_t>(message.size());
  shown.messageAttr = attr;
}

// The places n takes in a field of width: the field's, or its own when longer; 9
// stands for any number beyond 8 digits or below 0.
[[gnu::always_inline]] inline int Places(std::int64_t n, int width) {
  if (n < 0 || n >= kPowersOfTen[8]) return 9;
  int digits = 1;
  for (int k = 1; k < 8; ++k) digits += n >= kPowersOfTen[k];
  return std::max(digits, width);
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
  char text[48];
  const char* const end = PutText(PutNumber(text, n, line.width), line.label);
  screen.PutGlyphs(line.column, line.row,
                   std::string_view(text, static_cast<std::size_t>(end - text)));
  Remember(shown, screen.Attribute(), n, true);
}

// A counter's line against what it showed: nothing when the same, only the number's
// field when both numbers fill it without pushing the label on, else the whole line.
[[gnu::always_inline]] inline void UpdateCounterLine(Screen& screen, const CounterLine& line,
                                                     std::int64_t n, ShownPanel::Figure& shown) {
  if (shown.known && shown.attr == screen.Attribute()) {
    if (shown.value == n) return;
    // As many places as the number shown (its field, or more): the label stays put.
    const int places = Places(n, line.width);
    if (places <= 8 && places == Places(shown.value, line.width)) {
      if (n >= 100 && n / 100 == shown.value / 100) {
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

// The panel against what it showed, every line known and keepable: only the cells
// that differ are written, straight into the screen.
void UpdatePanel(Program& p, std::string_view message, std::uint8_t background, std::int64_t action,
                 std::uint16_t emptyCells) {
  TextConsole& c = p.console;
  Screen& screen = c.GetScreen();
  ShownPanel& shown = p.shownPanel;

  c.TextBackground(background);
  const std::uint8_t attr = screen.Attribute();
  if (!message.empty() && !(shown.messageAttr == attr && SameMessage(shown, message))) {
    screen.PutGlyphs(kCellLineColumn, 23, message);
    RememberMessage(shown, message, attr);
  }

  const CurrentCell& cell = p.current;
  const bool sameColours = shown.cellColumn.known && shown.cellColumn.attr == attr;
  if (!sameColours) {
    screen.PutGlyphs(kCellLineColumn, kCellLineRow, "   ..auf "_cp);
    screen.PutGlyphs(kCellColumnAt + 2, kCellLineRow, "/");
    screen.PutGlyphs(kCellRowAt + 2, kCellLineRow, "!   "_cp);
  }
  if (!sameColours || shown.cellColumn.value != cell.curX) {
    PutField(screen, kCellColumnAt, kCellLineRow, cell.curX, 2);
  }
  if (!sameColours || shown.cellRow.value != cell.curY) {
    PutField(screen, kCellRowAt, kCellLineRow, cell.curY, 2);
  }
  Remember(shown.cellColumn, attr, cell.curX, true);
  Remember(shown.cellRow, attr, cell.curY, true);

  c.TextBackground(0);
  UpdateCounterLine(screen, kRoundLine, p.roundCount, shown.round);
  UpdateCounterLine(screen, kEmptyLine, emptyCells, shown.empty);
  UpdateCounterLine(screen, kActionLine, action, shown.action);
  c.TextBackground(2);
  UpdateCounterLine(screen, kGrassLine, p.population.grassCount, shown.grass);
  c.TextBackground(1);
  UpdateCounterLine(screen, kRabbitLine, p.population.rabbitCount, shown.rabbits);
  c.TextBackground(4);
  UpdateCounterLine(screen, kFoxLine, p.population.foxCount, shown.foxes);
  // Where the line end behind the last line leaves the cursor.
  c.GotoXY(1, 12);
}

// Every line in full, in this order; kept tells whether to remember them.
void WritePanel(Program& p, std::string_view message, std::uint8_t background, std::int64_t action,
                std::uint16_t emptyCells, bool keep) {
  TextConsole& c = p.console;
  const Screen& screen = c.GetScreen();
  ShownPanel& shown = p.shownPanel;

  c.TextBackground(background);
  const std::uint8_t attr = screen.Attribute();
  // An empty message leaves row 23 as it was.
  c.GotoXY(kCellLineColumn, 23);
  c.WriteText(message);
  shown.messageLength = keep ? static_cast<std::uint8_t>(message.size()) : 0;
  if (keep) std::memcpy(shown.message.data(), message.data(), message.size());
  shown.messageAttr = attr;
  WriteCellLine(c, p.current);
  Remember(shown.cellColumn, attr, p.current.curX, keep);
  Remember(shown.cellRow, attr, p.current.curY, keep);

  struct Counter {
    std::uint8_t background;
    const CounterLine& line;
    std::int64_t n;
    ShownPanel::Figure& shown;
  };
  const Counter counters[] = {
      {0, kRoundLine, p.roundCount, shown.round},
      {0, kEmptyLine, emptyCells, shown.empty},
      {0, kActionLine, action, shown.action},
      {2, kGrassLine, p.population.grassCount, shown.grass},
      {1, kRabbitLine, p.population.rabbitCount, shown.rabbits},
      {4, kFoxLine, p.population.foxCount, shown.foxes},
  };
  for (const Counter& counter : counters) {
    c.TextBackground(counter.background);
    WriteCounterLine(c, counter.line, counter.n);
    Remember(counter.shown, screen.Attribute(), counter.n, keep);
  }
  c.NewLine();
}

}  // namespace

void ShowStatus(Program& p, std::string_view message, std::uint8_t background) {
  Screen& screen = p.console.GetScreen();
  const Population& pop = p.population;
  // 16-bit unsigned on purpose: the figure shown wraps as the counters' own width does.
  const auto emptyCells =
      static_cast<std::uint16_t>(p.settings.fieldWidth * p.settings.fieldHeight - pop.grassCount -
                                 pop.rabbitCount - pop.foxCount);
  // The number shown is this update's own; actionCount then points at the next one.
  const std::int64_t action = p.actionCount++;

  // Only lines that show in one row and end before its last column are remembered,
  // and only while the window is the whole screen, where the positions are absolute.
  const bool keep =
      screen.WindowLeft() == 1 && screen.WindowTop() == 1 &&
      screen.WindowRight() == kScreenColumns && screen.WindowBottom() == kScreenRows &&
      (SameMessage(p.shownPanel, message) || MessageKeepable(message)) && p.current.curX < 100 &&
      p.current.curY < 100 && CounterKeepable(kRoundLine, p.roundCount) &&
      CounterKeepable(kEmptyLine, emptyCells) && CounterKeepable(kActionLine, action);
  screen.WatchArea(kPanelLeft, kPanelTop, kScreenColumns, kPanelBottom);
  ShownPanel& shown = p.shownPanel;
  if (keep && shown.valid && shown.areaWrites == screen.AreaWrites()) {
    UpdatePanel(p, message, background, action, emptyCells);
  } else {
    WritePanel(p, message, background, action, emptyCells, keep);
  }
  shown.valid = keep;
  shown.areaWrites = screen.AreaWrites();

  RecordSample(p);
}

}  // namespace grumbolt
