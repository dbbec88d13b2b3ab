// SPDX-License-Identifier: MIT
// An action's report: what an action does beyond the rules, in this order: the
// status panel and the count of actions, the history's sample (with the pause menu
// and the compression when the series are full), the highlight, the delay or the
// menu at delay 88, and the cell drawn at last.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/program.h"
#include "history/history_recorder.h"
#include "meadow/meadow.h"
#include "panel/status_panel.h"
#include "records/run_record.h"
#include "records/view_record.h"

namespace grumbolt {

// The history's sample of this action, and the compression when it filled the series.
void SampleHistory(const MeadowRecord& m, RunRecord& run, ViewRecord& view);

// One update of the status panel, counted in actionCount, then the history's sample.
// Out of line, so that the loops at delay 0 stay small enough to be compiled in
// line where they run.
[[gnu::noinline]] void ReportStatus(const MeadowRecord& m, RunRecord& run, ViewRecord& view,
                                    std::string_view message, std::uint8_t background);

// Everything a changed cell brings after the rules at any delay but 0 (whose passes
// go by DelayZeroSteps, delay_zero_steps.h).
void ReportAction(const MeadowRecord& m, RunRecord& run, ViewRecord& view,
                  const ActionReport& report);

// One action of a run, reported.
inline void MakeAction(MeadowRecord& m, RunRecord& run, ViewRecord& view) {
  StepMeadow(m, [&](const ActionReport& report) { ReportAction(m, run, view, report); });
}
inline void MakeAction(Program& p) {
  MakeAction(p, p, p);
}

}  // namespace grumbolt
