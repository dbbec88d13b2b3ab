// SPDX-License-Identifier: MIT
// The status panel: its layout, widths and colours, and the counting of updates.
#include "panel/status_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "control/action_report.h"
#include "control/delay_zero_steps.h"
#include "field/field_view.h"
#include "history/history.h"
#include "meadow/meadow.h"
#include "pause/pause_menu.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::TestProgram;

// Covers rows 1 to 24 with '#' on grey, so every cell the panel writes, and every one
// it must leave alone, can be told apart.
void FillWithMarks(TextConsole& c) {
  c.TextBackground(7);
  c.TextColor(0);
  c.GotoXY(1, 1);
  for (int i = 0; i < 80 * 24; ++i) c.WriteChar('#');
  c.TextColor(7);
  c.TextBackground(0);
}

constexpr std::uint8_t kMarkAttr = 0x70;

struct PanelCase {
  const char* name;
  std::uint8_t width, height;
  std::uint16_t grass, rabbits, foxes;
  std::uint8_t curX, curY;
  std::int64_t roundCount, actionCount;
  const char* message;
  std::uint8_t background;
  // Expected texts, each from the column its row begins in.
  const char* actionRow;  // row 3, from column 63
  const char* emptyRow;   // row 5, from column 62
  const char* grassRow;   // row 7, from column 63
  const char* rabbitRow;  // row 9, from column 62
  const char* foxRow;     // row 11, from column 63
  const char* roundRow;   // row 13, from column 62
  const char* cellRow;    // row 24, from column 62
};

const PanelCase kPanelCases[] = {
    {"FirstUpdateOfDefaultField", 60, 25, 376, 374, 150, 7, 19, 0, 1, "", 0, "    1. Aktion ",
     " 600 leere Felder", " 376 Gräser ", " 374 Kaninchen ", " 150 Füchse ", "       0. Runde  ",
     "   ..auf  7/19!   "},
    {"ZeroCountersShowThreeBlanksAndZero", 1, 1, 0, 0, 0, 1, 1, 17, 3, "Gras gewachsen... ", 2,
     "    3. Aktion ", "   1 leere Felder", "   0 Gräser ", "   0 Kaninchen ", "   0 Füchse ",
     "      17. Runde  ", "   ..auf  1/ 1!   "},
    {"FullFieldHasNoEmptyCell", 2, 1, 1, 1, 0, 2, 1, 5, 9, "Gras gefressen... ", 1,
     "    9. Aktion ", "   0 leere Felder", "   1 Gräser ", "   1 Kaninchen ", "   0 Füchse ",
     "       5. Runde  ", "   ..auf  2/ 1!   "},
    {"LargestFieldAllEmpty", 79, 25, 0, 0, 0, 79, 25, 12345678, 99999, "Fuchs verhungert..", 0,
     "99999. Aktion ", "1975 leere Felder", "   0 Gräser ", "   0 Kaninchen ", "   0 Füchse ",
     "12345678. Runde  ", "   ..auf 79/25!   "},
    {"LongNumbersPushTheLabels", 60, 25, 1000, 200, 100, 60, 25, 123456789, 123456,
     "Kaninchen tot...  ", 4, "123456. Aktion ", " 200 leere Felder", "1000 Gräser ",
     " 200 Kaninchen ", " 100 Füchse ", "123456789. Runde  ", "   ..auf 60/25!   "},
    // Numbers grown too long for their row are cut at the screen's edge rather than
    // wrapped onto the field's row below.
    {"CountersTooLongForTheRowStopAtItsEdge", 60, 25, 0, 0, 0, 1, 1, 12345678901, 1234567890, "", 0,
     "1234567890. Aktion", "1500 leere Felder", "   0 Gräser ", "   0 Kaninchen ", "   0 Füchse ",
     "12345678901. Runde ", "   ..auf  1/ 1!   "},
    // The empty count is 16-bit unsigned arithmetic: counters above the field's size
    // (which the dialog never lets happen) wrap instead of going negative.
    {"EmptyCountWrapsInSixteenBits", 1, 1, 2, 0, 0, 1, 1, 0, 1, "", 0, "    1. Aktion ",
     "65535 leere Felder", "   2 Gräser ", "   0 Kaninchen ", "   0 Füchse ", "       0. Runde  ",
     "   ..auf  1/ 1!   "},
};

void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << c.name;
}

class PanelLayout : public ::testing::TestWithParam<PanelCase> {};

// The text at (column, row) in UTF-8, as long as expected; its cells' attributes all
// equal attr; and the cell behind it is untouched.
void ExpectText(const Screen& s, int column, int row, const std::string& expected,
                std::uint8_t attr) {
  // Count glyphs, not UTF-8 bytes.
  int length = 0;
  for (unsigned char ch : expected) length += (ch & 0xC0) != 0x80;
  const int last = column + length - 1;
  EXPECT_EQ(RowText(s, row, column, last), expected) << "row " << row;
  for (int x = column; x <= last; ++x) {
    EXPECT_EQ(AttrAt(s, x, row), attr) << "column " << x << " row " << row;
  }
  if (last < 80) {
    EXPECT_EQ(RowText(s, row, last + 1, last + 1), "#") << "behind row " << row;
  }
  if (column == 63) {
    EXPECT_EQ(RowText(s, row, 62, 62), "#") << "column 62 of row " << row;
  }
}

TEST_P(PanelLayout, RowsColumnsWidthsAndBackgrounds) {
  const PanelCase& k = GetParam();
  TestProgram t;
  Program& p = t.program;
  FillWithMarks(p.console);
  p.fieldWidth = k.width;
  p.fieldHeight = k.height;
  p.population = Population{k.grass, k.rabbits, k.foxes};
  p.current = CurrentCell{k.curX, k.curY};
  p.roundCount = k.roundCount;
  p.actionCount = k.actionCount;

  ReportStatus(p, p, p, k.message, k.background);

  const Screen& s = t.screen();
  const auto given = static_cast<std::uint8_t>(k.background << 4 | 7);
  ExpectText(s, 63, 3, k.actionRow, 0x07);
  ExpectText(s, 62, 5, k.emptyRow, 0x07);
  ExpectText(s, 63, 7, k.grassRow, 0x27);
  ExpectText(s, 62, 9, k.rabbitRow, 0x17);
  ExpectText(s, 63, 11, k.foxRow, 0x47);
  ExpectText(s, 62, 13, k.roundRow, 0x07);
  ExpectText(s, 62, 24, k.cellRow, given);
  if (std::string(k.message).empty()) {
    EXPECT_EQ(RowText(s, 23, 62, 80), std::string(19, '#'));
    EXPECT_EQ(AttrAt(s, 62, 23), kMarkAttr);
  } else {
    ExpectText(s, 62, 23, k.message, given);
  }
  // Nothing else is written: the rows between and the field's columns keep their marks.
  for (int row : {1, 2, 4, 6, 8, 10, 12, 14, 22}) {
    EXPECT_EQ(RowText(s, row), std::string(80, '#')) << "row " << row;
  }
  EXPECT_EQ(RowText(s, 24, 1, 61), std::string(61, '#'));
  EXPECT_EQ(p.actionCount, k.actionCount + 1);
}

INSTANTIATE_TEST_SUITE_P(StatusPanel, PanelLayout, ::testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusPanel, EachUpdateShowsItsOwnNumberAndCountsOnePastIt) {
  TestProgram t;
  Program& p = t.program;
  p.actionCount = 41;
  ReportStatus(p, p, p, "Gras gewachsen... ", 2);
  EXPECT_EQ(RowText(t.screen(), 3, 63, 76), "   41. Aktion ");
  ReportStatus(p, p, p, "Gras gefressen... ", 1);
  EXPECT_EQ(RowText(t.screen(), 3, 63, 76), "   42. Aktion ");
  EXPECT_EQ(p.actionCount, 43);
}

TEST(StatusPanel, LeavesRedInForceAndTheCursorBelowTheFoxRow) {
  TestProgram t;
  Program& p = t.program;
  ReportStatus(p, p, p, "Fuchs verhungert..", 0);
  EXPECT_EQ(t.screen().Attribute(), 0x47);
  EXPECT_EQ(p.console.WhereX(), 1);
  EXPECT_EQ(p.console.WhereY(), 12);
  // The panel never sets a foreground: a bright one in force shows in its texts.
  p.console.TextBackground(0);
  p.console.HighVideo();
  ReportStatus(p, p, p, "", 0);
  EXPECT_EQ(AttrAt(t.screen(), 63, 3), 0x0F);
  EXPECT_EQ(AttrAt(t.screen(), 63, 7), 0x2F);
}

// A field of up to 60 columns gets the panel on every change, a wider one never.
TEST(StatusPanel, ActionsReportOnlyOnFieldsUpTo60Columns) {
  for (std::uint8_t width : {60, 61}) {
    SCOPED_TRACE(static_cast<int>(width));
    TestProgram t;
    Program& p = t.program;
    p.delayMs = 0;
    p.fieldWidth = width;
    p.fieldHeight = 1;
    p.population = Population{};
    ClearGrid(p);
    MakeAction(p);  // an empty field: grass grows wherever the pick lands
    ASSERT_EQ(p.population.grassCount, 1);
    if (width == 60) {
      EXPECT_EQ(RowText(t.screen(), 23, 62, 79), "Gras gewachsen... ");
      EXPECT_EQ(RowText(t.screen(), 5, 62, 78), "  59 leere Felder");
      EXPECT_EQ(p.actionCount, 2);
    } else {
      EXPECT_EQ(testing::TrimmedRow(t.screen(), 23), "");
      EXPECT_EQ(p.actionCount, 1);
    }
  }
}

// The dialog's default field at delay 0, filled as a run starts, from this seed.
void StartDefaultField(Program& p, std::uint64_t seed) {
  p.delayMs = 0;
  p.fieldWidth = 60;
  p.fieldHeight = 25;
  p.random.Seed(seed);
  p.population = Population{376, 374, 150};
  ClearGrid(p);
  p.console.ClrScr();
  PlaceSpecies(p, 376, kGrass, DrawingPlaced(p.console));
  PlaceSpecies(p, 374, kRabbit, DrawingPlaced(p.console));
  PlaceSpecies(p, 150, kFox, DrawingPlaced(p.console));
}

int GrassOnField(const Program& p) {
  int grass = 0;
  for (int x = 1; x <= p.fieldWidth; ++x) {
    for (int y = 1; y <= p.fieldHeight; ++y) grass += p.grid.At(x, y) == kGrass;
  }
  return grass;
}

// The parts of an operation's description, as one text.
template <typename... Parts>
std::string Describe(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

// A message as a C string literal shows it: line ends as \r and \n.
std::string Visible(const std::string& message) {
  std::string text;
  for (const char c : message) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return text;
}

// --- Updates against rewriting every line ---------------------------------------

// Three programs given the same actions: in the last the panel forgets before each
// update what it showed, so every line is written in full; in the second each
// update is written at once against what the panel shows; the first makes its
// passes in stretches by the run loop's steps at delay 0, which write only the last
// update of each. Whatever else writes to the screen meanwhile, across windows,
// colours and counters of any length, the screens must be the same after every
// stretch: in every cell, the cursor and the colours in force. A failure names the
// seed (GRUMBOLT_PANEL_SEED=n tries another) and the operations since the screens
// were last alike.
TEST(StatusPanel, UpdatesLeaveTheScreenAsRewritingEveryLineWould) {
  testing::StridedProgram stretched;
  TestProgram remembering;
  TestProgram rewriting;
  const char* seedText = std::getenv("GRUMBOLT_PANEL_SEED");
  const std::uint32_t seed =
      seedText != nullptr ? static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10)) : 99;
  std::mt19937 random(seed);
  std::vector<std::string> operations;  // since the screens were last compared
  auto all = [&](std::string operation, const std::function<void(Program&)>& action) {
    operations.push_back(std::move(operation));
    action(stretched.program);
    action(remembering.program);
    rewriting.program.shownPanel.valid = false;
    action(rewriting.program);
  };
  int step = 0;
  const auto context = [&] {
    std::string text = Describe("seed ", seed, ", step ", step,
                                "; the operations since the screens were last alike:");
    for (const std::string& operation : operations) text.append("\n  ").append(operation);
    return text;
  };
  int heldBack = 0;
  all("the default field, seed 5, and its first update", [](Program& p) {
    StartDefaultField(p, 5);
    ReportStatus(p, p, p, "", 0);
  });
  DelayZeroSteps steps(stretched.program);
  Port& stretchedPort = stretched.program.console.GetPort();
  const std::string messages[] = {"",
                                  "Gras gewachsen... ",
                                  "Kaninchen tot...  ",
                                  "zu lang für die Zeile: bricht um",
                                  "mit\r\nZeilenende",
                                  "kurz"};
  for (; step < 25000; ++step) {
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    // Columns and rows mostly in or near the panel's area, columns 62-80, rows 3-24.
    const auto column = [&] { return pick(4) == 0 ? pick(80) + 1 : pick(25) + 56; };
    const auto row = [&] { return pick(4) == 0 ? pick(25) + 1 : pick(23) + 2; };
    switch (pick(12) == 0 ? pick(10) : -1) {
      case 0:
      case 1: {  // in a window anywhere, mostly over the panel: text, a cleared line,
                 // the window cleared, scrolled by a line feed on its last row, a glyph
        const int x1 = column(), y1 = row();
        const int x2 = x1 + pick(81 - x1), y2 = y1 + pick(26 - y1);
        const int x = pick(x2 - x1 + 1) + 1, y = pick(y2 - y1 + 1) + 1;
        const int how = pick(5), attr = pick(256), length = pick(30);
        const char* what[] = {"text of x", "ClrEol", "ClrScr", "a line feed on the last row",
                              "one glyph"};
        all(Describe("window (", x1, ",", y1, ")-(", x2, ",", y2, ") at (", x, ",", y,
                     ") attribute ", attr, ": ", what[how], how == 0 ? " of length " : "",
                     how == 0 ? std::to_string(length) : ""),
            [&](Program& p) {
              TextConsole& c = p.console;
              c.Window(x1, y1, x2, y2);
              c.GotoXY(x, y);
              c.GetScreen().SetAttribute(static_cast<std::uint8_t>(attr));
              if (how == 0) c.WriteText(std::string(static_cast<std::size_t>(length), 'x'));
              if (how == 1) c.ClrEol();
              if (how == 2) c.ClrScr();
              if (how == 3) {
                c.GotoXY(x, y2 - y1 + 1);
                c.WriteChar(10);
              }
              if (how == 4) c.WriteChar('y');
              c.Window(1, 1, 80, 25);
              c.TextColor(7);
            });
        break;
      }
      case 2: {  // another foreground in force
        const int color = pick(2) == 0 ? 7 : pick(256);
        all(Describe("TextColor ", color), [&](Program& p) { p.console.TextColor(color); });
        break;
      }
      case 3: {  // counters about to outgrow their fields, or far beyond them: lines
                 // ending before column 80, in it, and cut there, to 19 digits
        const std::int64_t rounds[] = {
            99999990,    999999990,   999999999,           1234567890,          9999999990,
            12345678901, 99999999990, 1234567890123456789, 9223372036854000000, 5};
        const std::int64_t actions[] = {99990,       9999990,    99999990,
                                        999999990,   1234567890, 12345678901,
                                        99999999990, 7,          1234567890123456789};
        const std::int64_t r = rounds[pick(10)], a = actions[pick(9)];
        all(Describe("roundCount ", r, ", actionCount ", a), [&](Program& p) {
          p.roundCount = r;
          p.actionCount = a;
        });
        break;
      }
      case 4: {  // a kind's count of five digits, as no field holds, or back to the
                 // grass on the field
        const bool far = pick(2) == 0;
        const int grass = 9999 + pick(3);
        all(far ? Describe("grassCount ", grass) : std::string("grassCount as on the field"),
            [&](Program& p) {
              p.population.grassCount = static_cast<std::uint16_t>(far ? grass : GrassOnField(p));
            });
        break;
      }
      case 5: {  // an update in a smaller window, with an unusual message or cell
        const std::string& message = messages[pick(6)];
        const bool window = pick(2) == 0;
        const int background = pick(8);
        const std::uint8_t places[] = {1, 9, 10, 99, 100, 255};
        const CurrentCell cell{places[pick(6)], places[pick(6)]};
        all(Describe("ReportStatus \"", Visible(message), "\" background ", background,
                     window ? " in the window (2,2)-(79,24)" : "", " at cell (", int{cell.curX},
                     ",", int{cell.curY}, ")"),
            [&](Program& p) {
              if (window) p.console.Window(2, 2, 79, 24);
              p.current = cell;
              ReportStatus(p, p, p, message, static_cast<std::uint8_t>(background));
              p.console.Window(1, 1, 80, 25);
              p.console.TextColor(7);
            });
        break;
      }
      default:
        break;
    }
    // A stretch of passes, mostly of several, as many as the port lets go unpolled.
    if (stretchedPort.QuietPollsLeft() == 0) {
      ASSERT_FALSE(stretched.program.console.KeyPressed());
    }
    const std::int64_t want = pick(4) == 0 ? 1 : pick(40) + 1;
    const std::int64_t most =
        std::min<std::int64_t>(want, std::int64_t{stretchedPort.QuietPollsLeft()} + 1);
    const std::uint64_t versionBefore = stretched.screen().Version();
    const std::uint64_t rememberedBefore = remembering.screen().Version();
    const std::int64_t made = steps.Passes(most);
    operations.push_back(Describe("a stretch of ", made, " passes at delay 0"));
    ASSERT_GE(made, 1) << context();
    for (std::int64_t pass = 0; pass < made; ++pass) {
      for (TestProgram* t : {&remembering, &rewriting}) {
        if (t == &rewriting) t->program.shownPanel.valid = false;
        ++t->program.roundCount;
        MakeAction(t->program);
      }
    }
    // Fewer cells written than by each update at once: the stretch wrote only its last.
    heldBack += stretched.screen().Version() - versionBefore <
                remembering.screen().Version() - rememberedBefore;
    for (const TestProgram* t : {&remembering, &rewriting}) {
      const Screen& a = stretched.screen();
      const Screen& b = t->console.GetScreen();
      ASSERT_EQ(a.Cells(), b.Cells()) << context();
      ASSERT_EQ(a.CursorColumn(), b.CursorColumn()) << context();
      ASSERT_EQ(a.CursorRow(), b.CursorRow()) << context();
      ASSERT_EQ(a.Attribute(), b.Attribute()) << context();
    }
    operations.clear();
  }
  EXPECT_GT(heldBack, 1000) << "the stretches hardly ever held an update back";
}

// --- Updates held back within a stretch, seen when it ends --------------------------

// What can be seen of a screen.
struct Seen {
  std::array<Cell, kScreenColumns * kScreenRows> cells;
  int cursorColumn, cursorRow, windowLeft, windowTop, windowRight, windowBottom;
  std::uint8_t attr;
  CursorShape cursor;
  std::uint64_t bells;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen Look(const Screen& s) {
  return {s.Cells(),       s.CursorColumn(), s.CursorRow(), s.WindowLeft(), s.WindowTop(),
          s.WindowRight(), s.WindowBottom(), s.Attribute(), s.Cursor(),     s.BellCount()};
}

std::string Differences(const Seen& a, const Seen& b) {
  std::string text;
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (a.cells[at] == b.cells[at]) continue;
    text += Describe("(", i % kScreenColumns + 1, ",", i / kScreenColumns + 1, ") ");
  }
  if (text.empty()) text = "cells alike; cursor, window, colours or bell differ";
  return text;
}

// Passes at delay 0: in stretches by the run loop's steps, each writing only its
// last update, or one by one by MakeAction, each update written at once. The port's
// polls the stretches skipped are all taken, so that both ports go on alike.
void MakePasses(Program& p, bool inStretches, int passes) {
  if (!inStretches) {
    for (int pass = 0; pass < passes; ++pass) {
      ++p.roundCount;
      MakeAction(p);
    }
    return;
  }
  Port& port = p.console.GetPort();
  DelayZeroSteps steps(p);
  for (std::int64_t left = passes; left > 0;) {
    if (port.QuietPollsLeft() == 0) {
      ASSERT_FALSE(p.console.KeyPressed());
    }
    left -= steps.Passes(std::min<std::int64_t>(left, std::int64_t{port.QuietPollsLeft()} + 1));
  }
  port.TakeQuietPolls(port.QuietPollsLeft());
}

// A run at delay 0 on the default field, some thousand actions in, its counters
// grown long; the first waits noted, with the screen as seen during each.
struct PanelRun {
  explicit PanelRun(bool inStretches) : inStretches(inStretches) {
    Program& p = t.program;
    StartDefaultField(p, 7);
    p.roundCount = 999999000;
    p.actionCount = 99999000;
    ReportStatus(p, p, p, "", 0);
    t.port.SetDelayObserver([this](std::uint16_t) {
      if (waits.size() < 3) waits.push_back(Look(t.screen()));
    });
    MakePasses(p, inStretches, 3000);
  }
  bool inStretches;
  testing::StridedProgram t;
  std::vector<Seen> waits;
};

// Whatever looks at the screen after a stretch, or writes into the panel's area,
// sees it as the panel written at once would have left it; and so does everything
// after.
TEST(StatusPanel, HeldBackUpdatesAreSeenWhereverTheScreenIsLookedAt) {
  struct Observer {
    const char* name;
    // What it sees, if it reads.
    std::function<std::string(PanelRun&)> look;
  };
  const Observer looks[] = {
      {"a row read", [](PanelRun& r) -> std::string { return RowText(r.t.screen(), 13); }},
      {"a cell read",
       [](PanelRun& r) -> std::string {
         const Cell cell = r.t.screen().At(69, 3);
         return std::to_string(cell.ch) + "/" + std::to_string(cell.attr);
       }},
      {"text over the round's line",
       [](PanelRun& r) -> std::string {
         TextConsole& c = r.t.program.console;
         c.GotoXY(64, 13);
         c.TextBackground(3);
         c.WriteText("xy");
         return "";
       }},
      {"a glyph in the panel's last column",
       [](PanelRun& r) -> std::string {
         r.t.program.console.GotoXY(80, 13);
         r.t.program.console.WriteChar('z');
         return "";
       }},
      {"the rest of the action's line cleared",
       [](PanelRun& r) -> std::string {
         r.t.program.console.GotoXY(70, 3);
         r.t.program.console.ClrEol();
         return "";
       }},
      {"the field redrawn",
       [](PanelRun& r) -> std::string {
         RedrawField(r.t.program, r.t.program.console);
         return "";
       }},
      {"a window over the panel cleared",
       [](PanelRun& r) -> std::string {
         TextConsole& c = r.t.program.console;
         c.Window(58, 10, 80, 14);
         c.ClrScr();
         c.Window(1, 1, 80, 25);
         return "";
       }},
      {"a window on the field written in",
       [](PanelRun& r) -> std::string {
         TextConsole& c = r.t.program.console;
         c.Window(1, 1, 40, 10);
         c.WriteText("Wiese");
         return "";
       }},
      {"the screen scrolled",
       [](PanelRun& r) -> std::string {
         r.t.program.console.GotoXY(1, 25);
         r.t.program.console.WriteChar(10);
         return "";
       }},
      {"a field cell drawn",
       [](PanelRun& r) -> std::string {
         DrawCell(r.t.program.console, r.t.program.current, 'G', 2);
         return "";
       }},
      {"a wait",
       [](PanelRun& r) -> std::string {
         r.t.program.console.Delay(3);
         return "";
       }},
      {"the pause menu beside the panel",
       [](PanelRun& r) -> std::string {
         r.t.port.AddKeys("x");
         RunPauseMenu(r.t.program, r.t.program, r.t.program, false);
         return "";
       }},
      {"the pause menu with its countdown",
       [](PanelRun& r) -> std::string {
         r.t.port.AddKeys("x", 3);
         RunPauseMenu(r.t.program, r.t.program, r.t.program, true);
         return "";
       }},
      {"the menu before the history's compression, opened by an update",
       [](PanelRun& r) -> std::string {
         Program& p = r.t.program;
         p.flags.pauseBeforeCompress = true;
         p.history.sampleCount = kHistoryCapacity - 1;
         p.history.sampleInterval = 1;
         r.t.port.AddKeys("x", 3);
         ReportStatus(p, p, p, "Gras gewachsen... ", 2);
         EXPECT_EQ(p.history.sampleCount, kHistoryCapacity / 2) << "compressed";
         return "";
       }},
      {"an update of another message in a smaller window",
       [](PanelRun& r) -> std::string {
         TextConsole& c = r.t.program.console;
         c.Window(2, 2, 80, 24);
         ReportStatus(r.t.program, r.t.program, r.t.program, "kurz", 3);
         c.Window(1, 1, 80, 25);
         return "";
       }},
  };
  for (const Observer& look : looks) {
    SCOPED_TRACE(look.name);
    PanelRun held(true);
    PanelRun written(false);
    ASSERT_LT(held.t.screen().Version(), written.t.screen().Version())
        << "the stretches held no update back";
    EXPECT_EQ(look.look(held), look.look(written));
    const Seen after = Look(held.t.screen());
    const Seen expected = Look(written.t.screen());
    EXPECT_TRUE(after == expected) << "right after: " << Differences(after, expected);
    ASSERT_EQ(held.waits.size(), written.waits.size());
    for (std::size_t i = 0; i < held.waits.size(); ++i) {
      EXPECT_TRUE(held.waits[i] == written.waits[i])
          << "during wait " << i << ": " << Differences(held.waits[i], written.waits[i]);
    }
    // And the run goes on alike: the panel's next updates too.
    for (PanelRun* run : {&held, &written}) {
      run->t.program.console.Window(1, 1, 80, 25);
      MakePasses(run->t.program, run->inStretches, 500);
    }
    const Seen a = Look(held.t.screen());
    const Seen b = Look(written.t.screen());
    EXPECT_TRUE(a == b) << Differences(a, b);
  }
}

// Only what can be seen is held back: the counters and the history are kept on
// every pass, and the screen's version grows with its cells, though by fewer writes.
TEST(StatusPanel, HeldBackUpdatesKeepTheCountersAndTheHistoryAtOnce) {
  PanelRun held(true);
  PanelRun written(false);
  const Program& a = held.t.program;
  const Program& b = written.t.program;
  EXPECT_EQ(a.actionCount, b.actionCount);
  EXPECT_EQ(a.history.sampleCount, b.history.sampleCount);
  EXPECT_EQ(a.history.grassSeries, b.history.grassSeries);
  EXPECT_EQ(a.history.foxSeries, b.history.foxSeries);
  const Screen& s = held.t.screen();
  EXPECT_EQ(s.Cells(), written.t.screen().Cells());
  EXPECT_LT(s.Version(), written.t.screen().Version()) << "each update written at once";
  const Cell before = s.Cells()[0];
  const std::uint64_t version = s.Version();
  ReportStatus(held.t.program, held.t.program, held.t.program, "Gras gewachsen... ", 2);
  EXPECT_GT(s.Version(), version) << "an update shows as a change";
  EXPECT_EQ(s.Cells()[0], before);
}

}  // namespace
}  // namespace grumbolt
