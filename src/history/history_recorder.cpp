// The history recorder: one sample of the three counters per due status update, and
// the compression of the full series to every second sample.
#include "history/history_recorder.h"

#include "base/cp437.h"
#include "pause/pause_menu.h"

namespace grumbolt {

namespace {

constexpr std::uint16_t kKeptAfterCompression = kHistoryCapacity / 2;
// The interval is 8 bits wide; it stops growing here, since one more step would wrap
// it to 0 and the next sampling test would divide by zero.
constexpr std::uint8_t kLargestInterval = 255;

}  // namespace

void RecordSample(Program& p) {
  History& h = p.history;
  if (!p.flags.recordingOn) return;
  if (p.actionCount % static_cast<std::int64_t>(h.sampleInterval) != 0) return;
  ++h.sampleCount;
  h.grassSeries[h.sampleCount] = p.population.grassCount;
  h.rabbitSeries[h.sampleCount] = p.population.rabbitCount;
  h.foxSeries[h.sampleCount] = p.population.foxCount;
  if (h.sampleCount != kHistoryCapacity) return;

  // The user may look at (or plot) all the samples before half of them go.
  if (p.flags.pauseBeforeCompress) RunPauseMenu(p, true);

  TextConsole& c = p.console;
  c.TextBackground(4);
  c.GotoXY(62, 3);
  c.WriteText("Komprimieren"_cp);
  CompressHistory(p);
  // The notice would otherwise never reach the terminal: it goes before any wait.
  c.Present();
  // Erases the notice with its dots, and the action number on this row with them;
  // the next status update writes that again.
  c.TextBackground(0);
  c.GotoXY(62, 3);
  c.ClrEol();
  h.sampleCount = kKeptAfterCompression;
  if (h.sampleInterval < kLargestInterval) ++h.sampleInterval;
}

void CompressHistory(Program& p) {
  History& h = p.history;
  // 2i > i and i ascends, so every entry is read before it is overwritten.
  for (int i = 1; i <= kKeptAfterCompression; ++i) {
    if (i % 1000 == 0) p.console.WriteChar('.');
    h.grassSeries[i] = h.grassSeries[2 * i];
    h.rabbitSeries[i] = h.rabbitSeries[2 * i];
    h.foxSeries[i] = h.foxSeries[2 * i];
  }
}

}  // namespace grumbolt
