// The batch mode: runs of the dialog's settings given as options, without a
// terminal and with nothing drawn, their populations written as CSV rows.
#pragma once

#include <cstdint>
#include <optional>

#include "control/experiment_options.h"
#include "control/session_record.h"
#include "graphics/graphics_device.h"
#include "meadow/meadow.h"
#include "program.h"
#include "screen/port.h"
#include "screen/text_console.h"

namespace grumbolt {

// Runs the batch mode, every run of the sweep or of its part, and returns the exit
// status: 0, 1 when the CSV or summary file cannot be opened or written (said on
// standard error), 128 + n after SIGINT, SIGTERM or SIGHUP, every row due by then
// written. Without a seed, one is taken from the clock.
int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options);

// A port with no terminal behind it: no keys, no waits, nothing shown.
class SilentPort : public Port {
 public:
  void Attach(const Screen&) override {}
  std::uint8_t ReadKeyByte() override;
  void CheckForEnd() override {}
  void Delay(std::uint16_t) override {}
  void Present() override {}
  std::uint64_t ClockNanos() override;
  std::string_view TerminalType() override { return ""; }
  void ShowGraphics(const GlyphScreen&) override {}
  void EndGraphics() override {}

 protected:
  bool LookForKey() override { return false; }
};

// The program of a batch: the runs of the session, one after another, set up as
// the settings dialog sets them up and stepped by the rules alone.
class BatchMeadow {
 public:
  explicit BatchMeadow(SessionRecord& session);
  Program& program() { return program_; }
  // The next run: seeded, its counters reset and its field placed as after the
  // dialog with these settings, then the row of round 0.
  void StartRun(const FieldSettings& field);
  // Rounds until the round counter reaches lastRound, each row written as it falls
  // due; the current cell is not kept, since nothing of a batch reads it. In line: with the rules
  // in line too, the loop is compiled where it runs.
  void RunRounds(std::int64_t lastRound) {
    Program& p = program_;
    while (p.roundCount < lastRound) {
      const std::int64_t stop =
          p.nextRowRound > p.roundCount && p.nextRowRound < lastRound ? p.nextRowRound : lastRound;
      // The rules never read the round count: it is set once for the stretch.
      for (std::int64_t n = stop - p.roundCount; n > 0; --n) StepRulesLeavingCurrentCell(p);
      p.roundCount = stop;
      if (p.roundCount == p.nextRowRound) WriteDueRow(p);
    }
  }

 private:
  SilentPort port_;
  TextConsole console_{port_};
  GraphicsDevice graphics_{port_};
  Program program_{console_, graphics_};
};

}  // namespace grumbolt
