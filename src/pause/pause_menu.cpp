// SPDX-License-Identifier: MIT
// The pause menu: its box, the countdown, the delay keys and the carrying out of the
// choice, with the plots it chooses run in a loop rather than by nested calls.
#include "pause/pause_menu.h"

#include "base/cp437.h"
#include "base/decimal.h"
#include "base/keys.h"
#include "field/field_view.h"
#include "history/curve_plot.h"
#include "pause/readme_viewer.h"

namespace grumbolt {

namespace {

constexpr int kMenuBackground = 5;
// The box's separator row, where the countdown and the delay are written.
constexpr int kSeparatorRow = 5;
constexpr int kCountdownColumn = 12;
constexpr int kDelayTextColumn = 2;

constexpr auto kTopLine = "╔════════════════╗"_cp;
constexpr auto kRoundLabel = "║ Runde "_cp;
constexpr auto kRoundEnd = " ║"_cp;
// Rows of more than eight digits give up the label's blanks, then the label itself, so
// that the row stays as wide as the box: a wider one would push the rest of the box
// out of shape, which at delay 0 happens within a second of the start.
constexpr auto kShortRoundLabel = "║Runde "_cp;
constexpr auto kBorder = "║"_cp;
constexpr int kRoundColumns = 8;
constexpr int kInnerColumns = 16;
constexpr std::int64_t kMaxInnerNumber = 9'999'999'999'999'999;  // 16 digits
constexpr auto kReadmeLine = "║ l=readme lesen ║"_cp;
constexpr auto kPlotLine = "║g=Graph zeichnen║"_cp;
constexpr auto kSeparatorLine = "╠════════════════╣"_cp;
constexpr auto kResetLine = "║r=reset esc=ende║"_cp;
constexpr auto kBottomLine = "╚════════════════╝"_cp;
constexpr auto kDelayLabel = "Verzögerung: "_cp;
// The label and four blanks: they erase the old value and the blank before it.
constexpr auto kDelayEntry = "Verzögerung:    "_cp;

// The box's second row: the round count in eight columns after its label, or, when it
// is longer, in the room the label leaves (the round count never goes below 0).
void WriteRoundRow(TextConsole& c, std::int64_t roundCount) {
  const int digits = DecimalLength(roundCount);
  if (digits <= kRoundColumns) {
    c.WriteText(kRoundLabel);
    c.WriteNumber(roundCount, kRoundColumns);
    c.WriteText(kRoundEnd);
  } else if (digits <= kRoundColumns + 1) {
    c.WriteText(kShortRoundLabel);
    c.WriteNumber(roundCount, kRoundColumns + 1);
    c.WriteText(kRoundEnd);
  } else if (digits <= kRoundColumns + 2) {
    c.WriteText(kShortRoundLabel);
    c.WriteNumber(roundCount, kRoundColumns + 2);
    c.WriteText(kBorder);
  } else {
    // Past 16 digits (ten thousand million million rounds) only the last 16 are shown.
    c.WriteText(kBorder);
    c.WriteNumber(roundCount % (kMaxInnerNumber + 1), kInnerColumns);
    c.WriteText(kBorder);
  }
}

// Each line is as wide as the window; the console's wrap takes the cursor to the next
// row after each, and after the last to the window's eighth row, which the box leaves
// free so that this wrap does not scroll.
void DrawBox(TextConsole& c, std::int64_t roundCount) {
  c.WriteText(kTopLine);
  WriteRoundRow(c, roundCount);
  c.WriteText(kReadmeLine);
  c.WriteText(kPlotLine);
  c.WriteText(kSeparatorLine);
  c.WriteText(kResetLine);
  c.WriteText(kBottomLine);
}

bool IsDelayKey(std::uint8_t key) {
  return key == keys::kRaise || key == keys::kLower || key == keys::kEnter;
}

// "+", "-" and Enter, for as long as the user keeps pressing "+" or "-".
void ChangeDelay(RunRecord& run, TextConsole& c) {
  std::uint16_t& delay = run.delayMs;
  while (IsDelayKey(run.lastKey)) {
    if (run.lastKey == keys::kRaise && delay < kMaxMenuDelay) ++delay;
    if (run.lastKey == keys::kLower && delay > 0) --delay;
    if (run.lastKey == keys::kEnter) {
      c.GotoXY(kDelayTextColumn, kSeparatorRow);
      c.WriteText(kDelayEntry);
      c.CursorNormal();
      c.GotoXY(c.WhereX() - 3, c.WhereY());
      const std::int32_t typed = c.ReadInteger();
      delay = (typed >= 0 && typed <= kMaxMenuDelay) ? static_cast<std::uint16_t>(typed)
                                                     : kMaxMenuDelay;
      c.CursorHidden();
      run.lastKey = keys::kNeutral;
    } else {
      c.GotoXY(kDelayTextColumn, kSeparatorRow);
      c.WriteText(kDelayLabel);
      c.WriteNumber(delay, 3);
      run.lastKey = c.ReadKey();
    }
  }
}

// One menu up to its choice, carried out except for a plot; true when the choice is
// a plot, which the caller then runs and follows with the next menu.
bool RunOneMenu(const MeadowRecord& meadow, RunRecord& run, ViewRecord& view, bool centred) {
  TextConsole& c = view.console;
  c.TextBackground(kMenuBackground);
  if (centred) {
    c.Window(19, 9, 36, 16);
  } else {
    c.Window(63, 13, 80, 20);
  }
  DrawBox(c, meadow.roundCount);

  const bool chosenOnEntry = run.lastKey == keys::kEsc || run.lastKey == keys::kReset;
  bool expired = false;
  if (centred && !chosenOnEntry) expired = RunCountdown(c);
  if (!expired && !chosenOnEntry) run.lastKey = c.ReadKey();

  ChangeDelay(run, c);

  if (run.lastKey == keys::kEsc) run.flags.quitRequested = true;
  if (run.lastKey == keys::kReset || run.lastKey == keys::kEsc) run.flags.resetRequested = true;
  if (run.lastKey == keys::kReadme) ShowReadme(run, view);
  if (centred || run.lastKey == keys::kReadme) {
    RedrawField(meadow, c);
  } else {
    c.Window(1, 1, 80, 25);
  }
  return run.lastKey == keys::kPlot;
}

}  // namespace

bool RunCountdown(TextConsole& c) {
  std::uint16_t count = 0;
  for (;;) {
    ++count;
    c.Delay(1);
    if (count % 1000 == 0) {
      c.GotoXY(kCountdownColumn, kSeparatorRow);
      c.WriteNumber(40 - count / 1000, 2);
    }
    if (count == kCountdownSteps) return true;
    if (c.KeyPressed()) return false;
  }
}

// The menu after a plot is a complete menu of its own, and the menu that chose the
// plot has nothing left to do once it returns: running them one after another here
// gives the same screens and effects as calling each from the end of the plot.
void RunPauseMenu(const MeadowRecord& meadow, RunRecord& run, ViewRecord& view, bool centred) {
  while (RunOneMenu(meadow, run, view, centred)) {
    PlotCurves(view.console, view.graphics, run.history, meadow.fieldWidth * meadow.fieldHeight,
               run.delayMs);
    LeavePlot(meadow, run, view);
    centred = true;
  }
}

void LeavePlot(const MeadowRecord& meadow, RunRecord& run, ViewRecord& view) {
  run.lastKey = EndPlot(view.console, view.graphics);
  RedrawField(meadow, view.console);
}

}  // namespace grumbolt
