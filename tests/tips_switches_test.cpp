// SPDX-License-Identifier: MIT
// The tips on row 14 and the switch messages on row 10.
#include "control/tips_switches.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::TestProgram;

// Marks the two rows the operations write on, so leftovers show.
void MarkRows(TextConsole& c) {
  for (int row : {10, 14}) {
    c.GotoXY(1, row);
    for (int i = 0; i < 80; ++i) c.WriteChar('#');
  }
}

std::string Padded(std::string text, int columns) {
  int glyphs = 0;
  for (unsigned char ch : text) glyphs += (ch & 0xC0) != 0x80;
  return text + std::string(static_cast<std::size_t>(columns - glyphs), ' ');
}

TEST(Tips, TheTablesHoldTheEightTipsInOrder) {
  const char* const expected[8] = {
      "Tip-of-the-day: Verzögerung 88 bewirkt eine Pause nach jeder Aktion!!",
      "TIP: Schon 6x>Eingabe< reicht für einen Durchlauf mit den Voreinstellungen..",
      "Tip-des-Tages: Schalter \"p\" und \"a\"! Einfach mal drücken...!",
      "Info: Ab GRUMBOLT 1.10 gibts Reset(\"r\"), ab 2.00 Kurven(\"g\")!",
      "Tips durchsehen: Ab GRUMBOLT 1.21. Einfach irgendeine Taste drücken...",
      "Noch schneller!! Bei Breiten >60 entfällt die Auswertung ganz.",
      "Neu! ..in GRUMBOLT 2.20: in der Pause Verzögerung ändern mit +, -, >Eingabe<!",
      "Schon gewusst? Die Verzögerung beinflusst auch das Zeichen der Verlaufskurven!",
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Cp437ToUtf8(TipHeadings[i]) + Cp437ToUtf8(TipTexts[i]), expected[i]) << i;
    EXPECT_EQ(TipHeadings[i].back(), ' ') << i;
  }
}

// From every start, nine calls show the eight tips in index order and then the first
// again; each replaces the whole row, so a shorter tip after a longer one leaves no
// remains of it.
TEST(Tips, CycleThroughAllEightFromAnyStart) {
  for (std::uint8_t start = 0; start < 8; ++start) {
    SCOPED_TRACE(static_cast<int>(start));
    TestProgram t;
    Program& p = t.program;
    MarkRows(p.console);
    p.console.GotoXY(47, 21);
    PromptState state{start, 1234};
    for (int k = 0; k < 9; ++k) {
      const int index = (start + k) % 8;
      ShowNextTip(p, state);
      const std::string heading = Cp437ToUtf8(TipHeadings[index]);
      const std::string tip = Cp437ToUtf8(TipTexts[index]);
      ASSERT_EQ(RowText(t.screen(), 14), Padded(heading + tip, 80)) << "call " << k;
      EXPECT_EQ(state.tipIndex, (index + 1) % 8);
      // The heading bright, the tip and the cleared rest in light grey.
      const int headingEnd = static_cast<int>(TipHeadings[index].size());
      EXPECT_EQ(AttrAt(t.screen(), 1, 14), 0x0F);
      EXPECT_EQ(AttrAt(t.screen(), headingEnd, 14), 0x0F);
      EXPECT_EQ(AttrAt(t.screen(), headingEnd + 1, 14), 0x07);
      EXPECT_EQ(AttrAt(t.screen(), 80, 14), 0x07);
      EXPECT_EQ(p.console.WhereX(), 47);
      EXPECT_EQ(p.console.WhereY(), 21);
    }
    EXPECT_EQ(state.value, 1234);
    EXPECT_EQ(RowText(t.screen(), 10), std::string(80, '#'));
  }
}

TEST(Tips, KeepTheBackgroundAndEndInLightGrey) {
  TestProgram t;
  Program& p = t.program;
  p.console.TextBackground(2);
  PromptState state{};
  ShowNextTip(p, state);
  EXPECT_EQ(AttrAt(t.screen(), 1, 14), 0x2F);
  EXPECT_EQ(t.screen().Attribute(), 0x27);
}

struct SwitchStep {
  char key;
  const char* message;  // from column 15 of row 10
  bool recordingOn;
  bool pauseBeforeCompress;
};

// One sequence from the switches' state at program start: each press toggles and
// reports; a shorter message after a longer one ("an" after "aus") leaves nothing.
TEST(Switches, ToggleAndReportOnRowTen) {
  const SwitchStep steps[] = {
      {'a', "Aufzeichnung ausgeschaltet", false, false},
      {'a', "Aufzeichnung eingeschaltet", true, false},
      {'p', "Pause vor Komprimieren(=Datenverlust) an", true, true},
      {'p', "Pause vor Komprimieren(=Datenverlust) aus", true, false},
      {'p', "Pause vor Komprimieren(=Datenverlust) an", true, true},
      {'s', "Diesen Schalter gibt es nicht mehr!", true, true},
      {'a', "Aufzeichnung ausgeschaltet", false, true},
      {'s', "Diesen Schalter gibt es nicht mehr!", false, true},
  };
  TestProgram t;
  Program& p = t.program;
  MarkRows(p.console);
  p.console.GotoXY(33, 18);
  for (const SwitchStep& step : steps) {
    SCOPED_TRACE(step.key);
    ToggleSwitch(p, p, static_cast<std::uint8_t>(step.key));
    EXPECT_EQ(RowText(t.screen(), 10, 15, 80), Padded(step.message, 66));
    EXPECT_EQ(RowText(t.screen(), 10, 1, 14), std::string(14, '#'));
    EXPECT_EQ(p.flags.recordingOn, step.recordingOn);
    EXPECT_EQ(p.flags.pauseBeforeCompress, step.pauseBeforeCompress);
    EXPECT_EQ(AttrAt(t.screen(), 15, 10), 0x0F);
    EXPECT_EQ(AttrAt(t.screen(), 40, 10), 0x0F);
    EXPECT_EQ(t.screen().Attribute(), 0x07);
    EXPECT_EQ(p.console.WhereX(), 33);
    EXPECT_EQ(p.console.WhereY(), 18);
  }
  EXPECT_EQ(RowText(t.screen(), 14), std::string(80, '#'));
}

}  // namespace
}  // namespace grumbolt
