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

// The pause menu first if the user asked for it, then the compression of the full
// series with its notice.
[[gnu::cold, gnu::noinline]] void CompressFullHistory(const MeadowRecord& m, RunRecord& run,
                                                      ViewRecord& view);

// The history's sample of this action, and the compression when it filled the series.
inline void SampleHistory(const MeadowRecord& m, RunRecord& run, ViewRecord& view) {
  if (RecordSample(run.history, run.flags.recordingOn, run.actionCount, m.population))
      [[unlikely]] {
    CompressFullHistory(m, run, view);
  }
}

// One update of the status panel, counted in actionCount, then the history's sample.
inline void ReportStatus(const MeadowRecord& m, RunRecord& run, ViewRecord& view,
                         std::string_view message, std::uint8_t background) {
  // The number shown is this update's own; actionCount then points at the next one.
  const std::int64_t action = run.actionCount++;
  ShowStatus(view.console, view.shownPanel, m, action, message, background);
  SampleHistory(m, run, view);
}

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

// The report of an action at delay 0: the panel while the field leaves room for it,
// then the changed cell drawn straight into the screen.
struct DelayZeroReport {
  const MeadowRecord& meadow;
  RunRecord& run;
  ViewRecord& view;
  Screen& screen;
  bool panel;

  [[gnu::always_inline]] void operator()(const ActionReport& report) const {
    const CellChange& change = report.change;
    if (panel) ReportStatus(meadow, run, view, change.message, change.background);
    // The panel came in between, which reads the current cell but never moves it.
    screen.DrawGlyph(report.cell.curX, report.cell.curY, change.glyph, change.background);
  }
};

// The actions of a run at delay 0, one after another (see MeadowSteps): the same
// actions, counters, panel and screen as MakeAction's.
class DelayZeroSteps : public MeadowSteps<DelayZeroReport> {
 public:
  DelayZeroSteps(MeadowRecord& m, RunRecord& run, ViewRecord& view)
      : MeadowSteps(m,
                    DelayZeroReport{m, run, view, view.console.GetScreen(), m.fieldWidth <= 60}) {}
  explicit DelayZeroSteps(Program& p) : DelayZeroSteps(p, p, p) {}
};

}  // namespace grumbolt
