// SPDX-License-Identifier: MIT
// An action's report at any delay but 0, and the compression of a full history.
#include "control/action_report.h"

#include "field/field_view.h"
#include "pause/pause_menu.h"
#include "screen/screen_layout.h"

namespace grumbolt {

namespace {

constexpr int kHighlightColor = screen_layout::kBlinkingWhite;
constexpr int kPlainColor = 7;
constexpr std::uint16_t kMenuDelay = 88;

// The pause menu first if the user asked for it, then the compression of the full
// series with its notice.
[[gnu::cold]] void CompressFullHistory(const MeadowRecord& m, RunRecord& run, ViewRecord& view) {
  // The user may look at (or plot) all the samples before half of them go.
  if (run.flags.pauseBeforeCompress) RunPauseMenu(m, run, view, true);
  CompressWithNotice(run.history, view.console);
}

}  // namespace

void SampleHistory(const MeadowRecord& m, RunRecord& run, ViewRecord& view) {
  if (RecordSample(run.history, run.flags.recordingOn, run.actionCount, m.population))
      [[unlikely]] {
    CompressFullHistory(m, run, view);
  }
}

void ReportStatus(const MeadowRecord& m, RunRecord& run, ViewRecord& view, std::string_view message,
                  std::uint8_t background) {
  // The number shown is this update's own; actionCount then points at the next one.
  const std::int64_t action = run.actionCount++;
  ShowStatus(view.console, view.shownPanel, m, action, message, background);
  SampleHistory(m, run, view);
}

void ReportAction(const MeadowRecord& m, RunRecord& run, ViewRecord& view,
                  const ActionReport& report) {
  const ChangePortrayal& shown = PortrayalOf(report.rule);
  TextConsole& c = view.console;
  if (m.fieldWidth <= screen_layout::kWidestFieldWithPanel)
    ReportStatus(m, run, view, shown.message, shown.background);
  if (run.delayMs > 0) {
    c.TextColor(kHighlightColor);
    DrawChange(c, report.cell, report.rule);
    c.TextColor(kPlainColor);
    if (run.delayMs == kMenuDelay) {
      RunPauseMenu(m, run, view, false);
    } else {
      c.Delay(run.delayMs);
    }
  }
  // At delay 0 only the panel came in between, which reads the current cell but
  // never moves it.
  DrawChange(c, report.cell, report.rule);
}

}  // namespace grumbolt
