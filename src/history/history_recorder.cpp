// SPDX-License-Identifier: MIT
// The history recorder: one sample of the three counters per due status update, and
// the compression of the full series to every second sample.
#include "history/history_recorder.h"

#include "base/cp437.h"
#include "screen/screen_layout.h"

namespace grumbolt {

namespace {

constexpr std::uint16_t kKeptAfterCompression = kHistoryCapacity / 2;
// The interval is 8 bits wide; it stops growing here, since one more step would wrap
// it to 0 and the next sampling test would divide by zero.
constexpr std::uint8_t kLargestInterval = 255;

}  // namespace

bool RecordSample(History& h, bool recordingOn, std::int64_t actionCount, const Population& pop) {
  if (!recordingOn) return false;
  if (actionCount % static_cast<std::int64_t>(h.sampleInterval) != 0) return false;
  ++h.sampleCount;
  h.grassSeries[h.sampleCount] = pop.grassCount;
  h.rabbitSeries[h.sampleCount] = pop.rabbitCount;
  h.foxSeries[h.sampleCount] = pop.foxCount;
  return h.sampleCount == kHistoryCapacity;
}

void CompressWithNotice(History& h, TextConsole& c) {
  c.TextBackground(4);
  c.GotoXY(screen_layout::kPanelLeft, screen_layout::kPanelTop);
  c.WriteText("Komprimieren"_cp);
  CompressHistory(h, c);
  // The notice would otherwise never reach the terminal: it goes before any wait.
  c.Present();
  // Erases the notice with its dots, and the action number on this row with them;
  // the next status update writes that again.
  c.TextBackground(0);
  c.GotoXY(screen_layout::kPanelLeft, screen_layout::kPanelTop);
  c.ClrEol();
  h.sampleCount = kKeptAfterCompression;
  if (h.sampleInterval < kLargestInterval) ++h.sampleInterval;
}

void CompressHistory(History& h, TextConsole& c) {
  // 2i > i and i ascends, so every entry is read before it is overwritten.
  for (int i = 1; i <= kKeptAfterCompression; ++i) {
    if (i % 1000 == 0) c.WriteChar('.');
    h.grassSeries[i] = h.grassSeries[2 * i];
    h.rabbitSeries[i] = h.rabbitSeries[2 * i];
    h.foxSeries[i] = h.foxSeries[2 * i];
  }
}

}  // namespace grumbolt
