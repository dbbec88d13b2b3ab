// SPDX-License-Identifier: MIT
// The tips shown on row 14 and the switch keys reported on row 10 while the settings
// dialog waits for input; both put the cursor back where the entry left it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/cp437.h"
#include "control/prompt_state.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

namespace tip_text {
inline constexpr auto kHeading0 = "Tip-of-the-day: "_cp;
inline constexpr auto kHeading1 = "TIP: "_cp;
inline constexpr auto kHeading2 = "Tip-des-Tages: "_cp;
inline constexpr auto kHeading3 = "Info: "_cp;
inline constexpr auto kHeading4 = "Tips durchsehen: "_cp;
inline constexpr auto kHeading5 = "Noch schneller!! "_cp;
inline constexpr auto kHeading6 = "Neu! "_cp;
inline constexpr auto kHeading7 = "Schon gewusst? "_cp;
inline constexpr auto kTip0 = "Verzögerung 88 bewirkt eine Pause nach jeder Aktion!!"_cp;
inline constexpr auto kTip1 =
    "Schon 6x>Eingabe< reicht für einen Durchlauf mit den Voreinstellungen.."_cp;
inline constexpr auto kTip2 = R"(Schalter "p" und "a"! Einfach mal drücken...!)"_cp;
inline constexpr auto kTip3 = R"(Ab GRUMBOLT 1.10 gibts Reset("r"), ab 2.00 Kurven("g")!)"_cp;
inline constexpr auto kTip4 = "Ab GRUMBOLT 1.21. Einfach irgendeine Taste drücken..."_cp;
inline constexpr auto kTip5 = "Bei Breiten >60 entfällt die Auswertung ganz."_cp;
inline constexpr auto kTip6 =
    "..in GRUMBOLT 2.20: in der Pause Verzögerung ändern mit +, -, >Eingabe<!"_cp;
inline constexpr auto kTip7 = "Die Verzögerung beinflusst auch das Zeichen der Verlaufskurven!"_cp;
}  // namespace tip_text

// Indexed by PromptState::tipIndex; the tip is written right behind its heading.
inline constexpr std::array<std::string_view, 8> TipHeadings = {
    tip_text::kHeading0, tip_text::kHeading1, tip_text::kHeading2, tip_text::kHeading3,
    tip_text::kHeading4, tip_text::kHeading5, tip_text::kHeading6, tip_text::kHeading7};
inline constexpr std::array<std::string_view, 8> TipTexts = {
    tip_text::kTip0, tip_text::kTip1, tip_text::kTip2, tip_text::kTip3,
    tip_text::kTip4, tip_text::kTip5, tip_text::kTip6, tip_text::kTip7};

// Shows the tip of state.tipIndex on row 14, clearing the rest of the row, and
// advances tipIndex, from 7 back to 0.
void ShowNextTip(ViewRecord& view, PromptState& state);

// "a" toggles recordingOn, "p" pauseBeforeCompress; "s" changes nothing. Each reports
// on row 10 from column 15, bright.
void ToggleSwitch(RunRecord& run, ViewRecord& view, std::uint8_t key);

}  // namespace grumbolt
