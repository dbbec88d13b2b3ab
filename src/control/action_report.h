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
// go by DelayZeroSteps).
void ReportAction(const MeadowRecord& m, RunRecord& run, ViewRecord& view,
                  const ActionReport& report);

// One action of a run, reported.
inline void MakeAction(MeadowRecord& m, RunRecord& run, ViewRecord& view) {
  StepMeadow(m, [&](const ActionReport& report) { ReportAction(m, run, view, report); });
}
inline void MakeAction(Program& p) {
  MakeAction(p, p, p);
}

// The status panel's part of an action at delay 0, out of line: the loop then holds
// one call of two arguments where the panel comes in.
class DelayZeroPanel {
 public:
  DelayZeroPanel(const MeadowRecord& m, RunRecord& run, ViewRecord& view)
      : meadow_(m), run_(run), view_(view) {}
  [[gnu::noinline]] void Show(const CellChange& change) const {
    ReportStatus(meadow_, run_, view_, change.message, change.background);
  }

 private:
  const MeadowRecord& meadow_;
  RunRecord& run_;
  ViewRecord& view_;
};

// The report of an action at delay 0: the panel while the field leaves room for it
// (panel not null), then the changed cell drawn straight into the screen.
struct DelayZeroReport {
  const DelayZeroPanel* panel;
  Screen& screen;

  [[gnu::always_inline]] void operator()(const ActionReport& report) const {
    const CellChange& change = report.change;
    if (panel != nullptr) panel->Show(change);
    // The panel came in between, which reads the current cell but never moves it.
    screen.DrawGlyph(report.cell.curX, report.cell.curY, change.glyph, change.background);
  }
};

// The actions of a run at delay 0, one after another (see MeadowSteps): the same
// actions, counters, panel and screen as MakeAction's.
class DelayZeroSteps : private DelayZeroPanel, public MeadowSteps<DelayZeroReport> {
 public:
  DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view)
      : DelayZeroPanel(m, run, view),
        MeadowSteps(
            m, DelayZeroReport{m.fieldWidth <= 60 ? this : nullptr, view.console.GetScreen()}) {}
  explicit DelayZeroSteps(Program& p) : DelayZeroSteps(p, p, p) {}
  // The report points at this object's own panel.
  DelayZeroSteps(const DelayZeroSteps&) = delete;
  DelayZeroSteps& operator=(const DelayZeroSteps&) = delete;
};

}  // namespace grumbolt
