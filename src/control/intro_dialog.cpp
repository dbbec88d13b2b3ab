// SPDX-License-Identifier: MIT
// The intro screen and the settings dialog: title and rules, the per-run resets, the
// six settings, the placed field and the start prompt.
#include "control/intro_dialog.h"

#include "base/cp437.h"
#include "control/number_entry.h"
#include "control/tips_switches.h"
#include "meadow/setting_limits.h"
#include "screen/screen_layout.h"
#include "session/session_record.h"

namespace grumbolt {

namespace {

// Runs the opening dialog on the text console: it shows the rules, resets the run, asks for the
// settings, places the field and waits for the start. Program holds the results, while one
// PromptState carries the tip position and the last number entered from prompt to prompt. The
// questions must keep their order, because the limits for height and for the animals are computed
// from the answers stored before them. After each setting the quit and reset flags are checked,
// and either one ends the dialog before the field is set up.
constexpr std::uint8_t kLineFeed = 10;
constexpr int kTitleWidth = 78;

constexpr auto kTitle = " G R U M B O L T !"_cp;
constexpr auto kRulesLead =
    "GRUMBOLT ist kein Spiel- sondern der ultimative Wiesensimulator. Die Regeln:"_cp;
// Exactly one row wide: the console's wrap takes the cursor to the next row.
constexpr auto kRulesWrapping =
    "Jede Runde wird ein Feld \"gewürfelt\". Der Inhalt wird folgendermassen verändert:"_cp;
// The size counts one character per umlaut. The text is written without a NewLine, so a shorter
// one would let the first rule continue on its row, and a longer one would push that rule to the
// right.
static_assert(kRulesWrapping.size() == 80);
constexpr auto kRuleEmpty = " -Auf leeren Feldern (auch tote Tiere) wächst immer Gras"_cp;
constexpr auto kRuleGrass =
    " -Gras wird von Kaninchen gefressen, wenn welche auf einem Nebenfeld sind"_cp;
constexpr auto kRuleRabbit =
    " -Kanichen werden von Füchsen gefressen und verhungern ohne Gras in der Nähe"_cp;
constexpr auto kRuleFox =
    " -Füchse verhungern, wenn es auf den Nachbarfeldern keine Kaninchen gibt"_cp;
constexpr auto kBalance1 =
    "Auf einem Feld, das allen Arten Lebensraum bietet, stellt sich ein natürliches"_cp;
constexpr auto kBalance2 =
    "Gleichgewicht ein, das nur durch den Menschen (Esc) gestört werden kann.."_cp;

void WriteTitleAndRules(TextConsole& c) {
  c.ClrScr();
  c.WriteChar(kLineFeed);
  c.WriteText(kTitle);
  // The title's 18 characters get 60 blanks, 78 in all. That stays short of the 80 columns, so the
  // row does not wrap before the NewLine.
  for (std::size_t i = kTitle.size(); i < kTitleWidth; ++i) c.WriteChar(' ');
  c.NewLine();
  c.WriteChar(kLineFeed);
  c.WriteText(kRulesLead);
  c.NewLine();
  c.WriteText(kRulesWrapping);
  for (std::string_view rule :
       {kRuleEmpty.view(), kRuleGrass.view(), kRuleRabbit.view(), kRuleFox.view()}) {
    c.WriteText(rule);
    c.NewLine();
  }
  c.WriteChar(kLineFeed);
  c.WriteText(kBalance1);
  c.NewLine();
  c.WriteText(kBalance2);
  c.NewLine();
}

// StartRun's tip index has to be in state before ShowNextTip is handed that state.
void ResetRun(Program& p, PromptState& state) {
  state.tipIndex = StartRun(p);
  state.value = 0;
  ShowNextTip(p, state);
}

// Forwards to the longer overload from number_entry.h; the entered number comes back in
// state.value.
void ReadNumber(Program& p, PromptState& state, const SettingLimits& limits) {
  ReadNumber(p, p, state, limits.minimum, limits.maximum, limits.defaultValue);
}

// A prompt with its maximum and its default written in (the default a preset's
// when the command line gave one).
void WritePrompt(TextConsole& c, std::string_view lead, const SettingLimits& limits,
                 std::string_view tail) {
  // The minimum is part of lead. With the lead "Graswuchs(0-", maximum 1499 and default 376 the
  // row reads "Graswuchs(0-1499, auto=376)? ".
  c.WriteText(lead);
  c.WriteNumber(limits.maximum, 0);
  c.WriteText(", auto="_cp);
  c.WriteNumber(limits.defaultValue, 0);
  c.WriteText(tail);
}

bool DialogEnds(const Program& p) {
  return p.flags.quitRequested || p.flags.resetRequested;
}

// The six settings; false when Esc or "r" ended one of them (its value is stored).
bool AskSettings(Program& p, PromptState& state) {
  TextConsole& c = p.console;
  for (int i = 0; i < 3; ++i) c.WriteChar(kLineFeed);
  c.WriteText("Die Einstellungen:"_cp);
  c.NewLine();

  c.WriteChar(kLineFeed);
  c.WriteText("Verzögerung in Millisekunden (bis 3000): "_cp);
  ReadNumber(p, state, kDelayLimits);
  p.delayMs = state.value;
  if (DialogEnds(p)) return false;

  // Presets exist for the five field settings, in the order width, height, grass, rabbits, foxes;
  // the delay above has none.
  const SettingPresets& presets = p.presets;
  c.WriteChar(kLineFeed);
  const SettingLimits width = WithPreset(kWidthLimits, presets.values[0], 0);
  if (presets.values[0]) {
    WritePrompt(c, "Wie breit soll das Feld sein(1-"_cp, width, ")? "_cp);
  } else {
    // This text and the two fixed height prompts below spell out their limits and defaults, so a
    // change to kWidthLimits or HeightLimits has to be repeated here.
    c.WriteText("Wie breit soll das Feld sein(1-80, auto=60)? "_cp);
  }
  ReadNumber(p, state, width);
  p.fieldWidth = static_cast<std::uint8_t>(state.value);
  if (DialogEnds(p)) return false;

  const SettingLimits height = WithPreset(HeightLimits(p.fieldWidth), presets.values[1], 0);
  if (presets.values[1]) {
    WritePrompt(c, "...und wie hoch(1-"_cp, height, ")? "_cp);
  } else if (p.fieldWidth == 80) {
    c.WriteText("...und wie hoch(1-24, auto=24)? "_cp);
  } else {
    c.WriteText("...und wie hoch(1-25, auto=25)? "_cp);
  }
  ReadNumber(p, state, height);
  p.fieldHeight = static_cast<std::uint8_t>(state.value);
  if (DialogEnds(p)) return false;

  Population& pop = p.population;
  // Needs both sides of the field stored; the three population limits below build on this count.
  const std::uint16_t cells = FieldCells(p.fieldWidth, p.fieldHeight);
  const SettingLimits grass = WithPreset(GrassLimits(cells), presets.values[2], cells);
  c.WriteChar(kLineFeed);
  WritePrompt(c, "Graswuchs(0-"_cp, grass, ")? "_cp);
  ReadNumber(p, state, grass);
  pop.grassCount = state.value;
  if (DialogEnds(p)) return false;

  const SettingLimits rabbits =
      WithPreset(RabbitLimits(cells, pop.grassCount), presets.values[3], cells);
  WritePrompt(c, "Wieviele Kaninchen(0-"_cp, rabbits, ")? "_cp);
  ReadNumber(p, state, rabbits);
  pop.rabbitCount = state.value;
  if (DialogEnds(p)) return false;

  const SettingLimits foxes =
      WithPreset(FoxLimits(cells, pop.grassCount, pop.rabbitCount), presets.values[4], cells);
  WritePrompt(c, "Jetzt noch die Füchse(0-"_cp, foxes, ")... "_cp);
  // Its entry ends on the bottom row, so the NewLine scrolls the screen.
  ReadNumber(p, state, foxes);
  pop.foxCount = state.value;
  return !DialogEnds(p);
}

// The colours go back to 7 on 0 before ClrEol, so the cleared rest of the row and the entry after
// it do not take on the prompt's colours.
void WaitAtGo(Program& p, PromptState& state) {
  TextConsole& c = p.console;
  c.GotoXY(screen_layout::kPanelLeft, screen_layout::kPanelBottom);
  c.TextColor(screen_layout::kBlinkingWhite);
  c.TextBackground(4);
  c.WriteText("Go!"_cp);
  c.TextColor(7);
  c.TextBackground(0);
  c.ClrEol();
  // Only waits for Enter, Esc or "r"; the number is not used.
  ReadNumber(p, p, state, 1, 3, 2);
}

}  // namespace

void IntroAndSettings(Program& p) {
  PromptState state;
  WriteTitleAndRules(p.console);
  ResetRun(p, state);
  // The flag that ended the dialog stays set for the caller, which must look at it: this return
  // leaves the field not set up and the run's rows not started.
  if (!AskSettings(p, state)) return;
  SetUpField(p);
  // Comes after SetUpField because the first row, round 0, records the field as placed.
  StartRowsOfRun(p, p);
  // Esc or "r" here is not acted on in this function; the flags are left to the caller.
  WaitAtGo(p, state);
}

}  // namespace grumbolt
