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

// Runs the batch mode and returns the exit status: 0, 1 when the CSV file cannot be
// opened or written (said on standard error), 128 + n after SIGINT, SIGTERM or
// SIGHUP, every row due by then written. Without a seed, one is taken from the clock.
int RunBatch(std::optional<std::uint64_t> seed, const ExperimentOptions& options);

// A port with no terminal behind it: no keys, no waits, nothing shown.
class SilentPort : public Port {
 public:
  void Attach(const Screen&) override {}
  std::uint8_t ReadKeyByte() override;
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
  void StartRun(const ExperimentOptions& options);
  // Rounds until the round counter reaches lastRound, each row written as it falls
  // due.
  void RunRounds(std::int64_t lastRound);

 private:
  SilentPort port_;
  TextConsole console_{port_};
  GraphicsDevice graphics_{port_};
  Program program_{console_, graphics_};
};

}  // namespace grumbolt
