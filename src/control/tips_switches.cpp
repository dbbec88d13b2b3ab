// SPDX-License-Identifier: MIT
// The tips and the switch messages.
#include "control/tips_switches.h"

#include "base/keys.h"

namespace grumbolt {

namespace {

// Heading and tip together stay within 78 columns, so a tip never wraps.
constexpr bool TipsFitTheRow() {
  for (std::size_t i = 0; i < TipHeadings.size(); ++i) {
    if (TipHeadings[i].size() + TipTexts[i].size() > 78) return false;
  }
  return true;
}
static_assert(TipsFitTheRow());

constexpr int kTipRow = 14;
constexpr int kSwitchRow = 10;
constexpr int kSwitchColumn = 15;

}  // namespace

void ShowNextTip(ViewRecord& view, PromptState& state) {
  TextConsole& c = view.console;
  const int column = c.WhereX();
  const int row = c.WhereY();
  c.GotoXY(1, kTipRow);
  c.HighVideo();
  c.WriteText(TipHeadings[state.tipIndex]);
  c.TextColor(7);
  c.WriteText(TipTexts[state.tipIndex]);
  state.tipIndex = state.tipIndex == 7 ? 0 : static_cast<std::uint8_t>(state.tipIndex + 1);
  // Clears what a longer tip before left behind.
  c.ClrEol();
  c.GotoXY(column, row);
}

void ToggleSwitch(RunRecord& run, ViewRecord& view, std::uint8_t key) {
  TextConsole& c = view.console;
  ProgramFlags& flags = run.flags;
  c.HighVideo();
  const int column = c.WhereX();
  const int row = c.WhereY();
  c.GotoXY(kSwitchColumn, kSwitchRow);
  switch (key) {
    case keys::kRecordingSwitch:
      flags.recordingOn = !flags.recordingOn;
      c.WriteText(flags.recordingOn ? "Aufzeichnung eingeschaltet"_cp
                                    : "Aufzeichnung ausgeschaltet"_cp);
      break;
    case keys::kPauseSwitch:
      flags.pauseBeforeCompress = !flags.pauseBeforeCompress;
      c.WriteText("Pause vor Komprimieren(=Datenverlust) "_cp);
      c.WriteText(flags.pauseBeforeCompress ? "an"_cp.view() : "aus"_cp.view());
      break;
    case keys::kSilentSwitch:
      c.WriteText("Diesen Schalter gibt es nicht mehr!"_cp);
      break;
    default:
      break;
  }
  // Clears what a longer message before left behind ("aus" after "an").
  c.ClrEol();
  c.GotoXY(column, row);
  c.TextColor(7);
}

}  // namespace grumbolt
