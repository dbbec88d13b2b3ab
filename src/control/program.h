// The program record: every program-wide record of the simulator in one place, and
// the console, graphics device and random generator it works with. Every procedure
// takes it by reference, so a test starts from a fresh one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/keys.h"
#include "history/history.h"
#include "meadow/meadow_grid.h"
#include "meadow/random.h"
#include "panel/shown_panel.h"
#include "screen/text_console.h"

namespace grumbolt {

class GraphicsDevice;
struct SessionRecord;

// The round of the next CSV row when no row is due: the round counter never goes
// below 0.
inline constexpr std::int64_t kNoRowDue = -1;

struct RunSettings {
  std::uint16_t delayMs = 0;
  std::uint8_t fieldWidth = 60;
  std::uint8_t fieldHeight = 25;
};

struct ProgramFlags {
  bool quitRequested = false;
  bool resetRequested = false;
  bool recordingOn = true;
  bool pauseBeforeCompress = false;
};

struct Program {
  Program(TextConsole& textConsole, GraphicsDevice& graphicsDevice)
      : console(textConsole), graphics(graphicsDevice) {}
  // The panel's writes still held back go into the screen, which outlives the record.
  ~Program() { console.GetScreen().Settle(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MeadowGrid grid{};
  Population population;
  CurrentCell current;
  RunSettings settings;
  ProgramFlags flags;
  // 64 bits: at delay 0 a 32-bit count would wrap within a minute.
  std::int64_t roundCount = 0;
  std::int64_t actionCount = 1;
  std::uint8_t lastKey = keys::kNeutral;
  History history;
  ShownPanel shownPanel;
  // Where readme.txt is looked for, in order ("" the current directory).
  std::vector<std::string> dataDirectories{""};
  // The round at which the next CSV row falls due (kNoRowDue without export), read
  // on every pass; the session's own record outlives the program's screen.
  std::int64_t nextRowRound = kNoRowDue;
  SessionRecord* session = nullptr;

  TextConsole& console;
  GraphicsDevice& graphics;
  RandomGenerator random;
};

// A uniform integer from 0 to n - 1 (n from 1 to 80 in this program).
inline std::uint32_t RandomBelow(Program& p, std::uint32_t n) {
  return p.random.Below(n);
}

// Seeds the generator from the time of day (to the nanosecond), or from the fixed
// seed given on the command line.
void SeedFromClock(Program& p);

}  // namespace grumbolt
