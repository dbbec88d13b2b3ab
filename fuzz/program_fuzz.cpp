// SPDX-License-Identifier: MIT
// Fuzzes the whole program on the headless port with a stream of keys at given times.
//
// The input: two bytes of seed, then pairs of a pause and a key byte. A pause byte
// below 200 is that many milliseconds before the key falls due, 200 and above are
// whole seconds (1 to 56), long enough for the pause menu's countdown to run out.
// A poll with no wait since the last one (a run at delay 0) takes a millisecond, so
// such a run reaches the next key too; after kPollsBeforeSkipping such polls without
// a key the clock skips to the next key, since the actions in between would only
// repeat what the first ones did: an input reaches its later keys within the poll
// budget, however long its pauses.
// Checked at every poll of the keyboard, which the run loop makes after each action
// and the countdown and the plot make while they wait:
// - the population counters equal the field's cells of each kind, and no cell holds
//   anything but a cell code;
// - column 0 and every cell outside the field stay empty;
// - the cursor stands inside the console's active window;
// - the frames of the terminal's renderer, applied to a strict model of a terminal,
//   send nothing a terminal could act on unexpectedly and make it show exactly the
//   screen (or the graphics screen), its colours and its cursor. A frame is rendered
//   at a wait or a poll once 1/60 s of the virtual clock has passed since the last
//   (the terminal port shows one before every wait too: rendering fewer keeps a run
//   cheap and makes each frame's diff larger).
// The run ends when the program ends (the closing line must then stand on the
// screen), when it waits for a key the input lacks, or a while after the last key.
// Run it in data/ (make fuzz and the corpus test do), so that "l" and "g" find the
// readme and the graphics driver files and show their screens.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "control/run_loop.h"
#include "fuzz_input.h"
#include "support/terminal_model.h"
#include "terminal/renderer.h"
#include "testing/screen_helpers.h"

namespace {

using grumbolt::CellCode;
using grumbolt::kGridColumns;
using grumbolt::kGridRows;
using grumbolt::Program;
using grumbolt::Screen;

// Polls after the last key has been read before the run is ended.
constexpr std::uint64_t kPollsAfterLastKey = 2000;
// A bound on every run, whatever its keys: a countdown run out and more.
constexpr std::uint64_t kPollBudget = 45000;
// Polls of a run at delay 0 that wait for the next key before the clock skips to it.
constexpr std::uint64_t kPollsBeforeSkipping = 100;
// A wait or a poll shows a frame when this much time has passed since the last one.
constexpr std::uint64_t kFrameIntervalMicros = 16667;

struct RunOver {};

[[noreturn]] void Fail(const std::string& what, const Program& p) {
  std::fprintf(
      stderr, "program: %s (field %d x %d, counters %u grass, %u rabbits, %u foxes, round %lld)\n",
      what.c_str(), p.fieldWidth, p.fieldHeight, p.population.grassCount, p.population.rabbitCount,
      p.population.foxCount, static_cast<long long>(p.roundCount));
  std::abort();
}

void CheckCursor(const Program& p, const Screen& screen) {
  if (screen.CursorColumn() < screen.WindowLeft() || screen.CursorColumn() > screen.WindowRight() ||
      screen.CursorRow() < screen.WindowTop() || screen.CursorRow() > screen.WindowBottom()) {
    Fail("the cursor outside the active window", p);
  }
}

// Keeps its own count of the field's cells of each kind and the grid it last saw:
// a poll compares the grid column by column and looks only at the cells that
// changed, and at every cell when the field's size changed (a new run).
class FieldChecker {
 public:
  void Check(const Program& p, const Screen& screen) {
    // The grid changes only with a round or a new field, and every change is drawn:
    // while the program waits (a countdown, a delay, a plot) nothing need be compared.
    if (p.roundCount == round_ && screen.Version() == version_ && p.fieldWidth == width_ &&
        p.fieldHeight == height_) {
      return;
    }
    round_ = p.roundCount;
    version_ = screen.Version();
    const int width = p.fieldWidth;
    const int height = p.fieldHeight;
    if (width != width_ || height != height_) {
      if (width < 1 || width > 80 || height < 1 || height > 25 || (width == 80 && height > 24)) {
        Fail("a field size beyond the limits", p);
      }
      width_ = width;
      height_ = height;
      counts_ = {};
      for (int x = 0; x < kGridColumns; ++x) {
        for (int y = 1; y <= kGridRows; ++y) Count(p, x, y, Cell(p.grid, x, y), +1);
      }
      seen_ = p.grid;
    } else if (seen_.cells != p.grid.cells) {
      for (int x = 0; x < kGridColumns; ++x) {
        const CellCode* now = &p.grid.cells[static_cast<std::size_t>(kGridRows * x)];
        CellCode* before = &seen_.cells[static_cast<std::size_t>(kGridRows * x)];
        if (std::memcmp(now, before, kGridRows) == 0) continue;  // most columns, most polls
        for (int y = 1; y <= kGridRows; ++y) {
          if (now[y - 1] == before[y - 1]) continue;
          Count(p, x, y, before[y - 1], -1);
          Count(p, x, y, now[y - 1], +1);
          before[y - 1] = now[y - 1];
        }
      }
    }
    const grumbolt::Population& counters = p.population;
    if (counts_[1] != counters.grassCount || counts_[2] != counters.rabbitCount ||
        counts_[3] != counters.foxCount) {
      Fail("the field holds " + std::to_string(counts_[1]) + " grass, " +
               std::to_string(counts_[2]) + " rabbits, " + std::to_string(counts_[3]) + " foxes",
           p);
    }
  }

 private:
  static CellCode Cell(const grumbolt::MeadowGrid& grid, int x, int y) {
    return grid.cells[static_cast<std::size_t>(kGridRows * x + (y - 1))];
  }

  void Count(const Program& p, int x, int y, CellCode code, int step) {
    const bool inField = x >= 1 && x <= width_ && y <= height_;
    if (!inField && code != grumbolt::kEmpty) {
      Fail("cell " + std::to_string(x) + "," + std::to_string(y) + " outside the field set", p);
    }
    switch (code) {
      case grumbolt::kEmpty:
        counts_[0] += step;
        break;
      case grumbolt::kGrass:
        counts_[1] += step;
        break;
      case grumbolt::kRabbit:
        counts_[2] += step;
        break;
      case grumbolt::kFox:
        counts_[3] += step;
        break;
      default:
        Fail("a cell holding no cell code", p);
    }
  }

  int width_ = 0;
  int height_ = 0;
  std::int64_t round_ = -1;
  std::uint64_t version_ = 0;
  std::array<long, 4> counts_{};
  grumbolt::MeadowGrid seen_;
};

// The renderer of the real terminal and a terminal model fed its frames, used as the
// terminal port uses them: graphics while the port holds a graphics screen, the text
// screen otherwise, repainted whole after graphics.
class FrameChecker {
 public:
  FrameChecker(int columns, int rows) : model_(columns, rows) {
    renderer_.SetTerminalSize(columns, rows);
  }

  void Check(const Program& p, const Screen& screen, const grumbolt::HeadlessPort& port) {
    const bool graphics = port.InGraphics();
    if (graphics == wasGraphics_ &&
        (graphics ? port.GraphicsFrames() == graphicsFrames_ : screen.Version() == version_) &&
        screen.Cursor() == cursor_ && screen.CursorColumn() == cursorColumn_ &&
        screen.CursorRow() == cursorRow_) {
      return;  // nothing new to show
    }
    frame_.clear();
    if (graphics) {
      renderer_.RenderGraphics(port.LastGraphics(), frame_);
    } else {
      if (wasGraphics_) renderer_.Invalidate();
      renderer_.RenderText(screen, frame_);
    }
    wasGraphics_ = graphics;
    graphicsFrames_ = port.GraphicsFrames();
    version_ = screen.Version();
    cursor_ = screen.Cursor();
    cursorColumn_ = screen.CursorColumn();
    cursorRow_ = screen.CursorRow();
    model_.Apply(frame_);
    if (!model_.Errors().empty()) Fail("the terminal model found " + model_.Errors().front(), p);
    for (int row = 1; row <= grumbolt::kScreenRows; ++row) {
      for (int column = 1; column <= grumbolt::kScreenColumns; ++column) {
        const grumbolt::testing::ModelCell wanted =
            graphics ? Shown(port.LastGraphics()[static_cast<std::size_t>(
                           (row - 1) * grumbolt::kScreenColumns + (column - 1))])
                     : Shown(screen.At(column, row));
        if (!(model_.At(column, row) == wanted)) {
          Fail("the terminal shows another cell at " + std::to_string(column) + "," +
                   std::to_string(row) + (graphics ? " of the graphics" : " of the text"),
               p);
        }
      }
    }
    if (!graphics) {
      const bool visible = screen.Cursor() == grumbolt::CursorShape::kNormal;
      if (model_.CursorVisible() != visible) Fail("the terminal's cursor shown otherwise", p);
      if (visible && (model_.CursorColumn() != screen.CursorColumn() ||
                      model_.CursorRow() != screen.CursorRow())) {
        Fail("the terminal's cursor elsewhere", p);
      }
    } else if (model_.CursorVisible()) {
      Fail("a cursor over the graphics", p);
    }
  }

 private:
  // The ANSI colour of each text-mode colour 0-7.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static int Foreground(int color) { return kAnsi[color & 7] + (color & 8); }

  static grumbolt::testing::ModelCell Shown(const grumbolt::Cell& cell) {
    return {grumbolt::kCp437ToUnicode[cell.ch], Foreground(cell.attr & 0x0F),
            kAnsi[(cell.attr >> 4) & 7], (cell.attr & 0x80) != 0};
  }
  static grumbolt::testing::ModelCell Shown(const grumbolt::GlyphCell& cell) {
    return {cell.glyph, Foreground(cell.color & 0x0F), 0, false};
  }

  grumbolt::Renderer renderer_;
  grumbolt::testing::TerminalModel model_;
  std::string frame_;
  bool wasGraphics_ = false;
  std::uint64_t graphicsFrames_ = ~0ull;
  std::uint64_t version_ = ~0ull;
  grumbolt::CursorShape cursor_ = grumbolt::CursorShape::kNormal;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  grumbolt::fuzz::FuzzInput input(data, size);
  grumbolt::testing::TestProgram t;
  Program& p = t.program;
  const std::uint16_t seed = input.Word();
  p.random.fixedSeed = seed;
  // Mostly the terminal of the screen's size, sometimes a larger one.
  const bool largeTerminal = (seed & 0x8000) != 0;

  std::uint64_t atMs = 0;
  while (input.Left() >= 2) {
    const std::uint8_t pause = input.Byte();
    atMs += pause < 200 ? pause : (pause - 199u) * 1000u;
    const std::uint8_t key = input.Byte();
    t.port.AddKeys(std::string_view(reinterpret_cast<const char*>(&key), 1), atMs);
  }

  FieldChecker field;
  FrameChecker frames(largeTerminal ? 100 : grumbolt::kScreenColumns,
                      largeTerminal ? 30 : grumbolt::kScreenRows);
  std::uint64_t lastFrameMicros = 0;
  auto showFrameWhenDue = [&] {
    if (t.port.NowMicros() - lastFrameMicros < kFrameIntervalMicros) return;
    frames.Check(p, t.screen(), t.port);
    lastFrameMicros = t.port.NowMicros();
  };
  t.port.SetDelayObserver([&](std::uint16_t) { showFrameWhenDue(); });
  std::uint64_t pollsAtLastKey = 0;
  std::uint64_t delaysAtLastPoll = 0;
  std::uint64_t pollsWaiting = 0;
  std::uint64_t keysAtLastPoll = 0;
  bool scriptDone = false;
  t.port.SetPollBudget(kPollBudget);
  t.port.SetPollObserver([&] {
    CheckCursor(p, t.screen());
    field.Check(p, t.screen());
    const std::uint64_t polls = t.port.Polls();
    showFrameWhenDue();
    if (t.port.DelayCalls() != delaysAtLastPoll) {
      pollsWaiting = 0;
    } else {
      if (t.port.KeysRead() != keysAtLastPoll) pollsWaiting = 0;
      if (++pollsWaiting > kPollsBeforeSkipping && t.port.NextKeyAtMicros()) {
        t.port.AdvanceToMicros(*t.port.NextKeyAtMicros());
        pollsWaiting = 0;
      } else {
        t.port.AdvanceMs(1);
      }
    }
    delaysAtLastPoll = t.port.DelayCalls();
    keysAtLastPoll = t.port.KeysRead();
    if (!scriptDone && t.port.ScriptDone()) {
      scriptDone = true;
      pollsAtLastKey = polls;
    }
    if (scriptDone && polls - pollsAtLastKey > kPollsAfterLastKey) throw RunOver{};
  });

  const char* ending = "the program ended";
  try {
    grumbolt::RunLoop(p);
  } catch (const grumbolt::ScriptExhausted&) {
    ending = "waiting for a key or out of polls";
  } catch (const RunOver&) {
    ending = "run on after the last key";
  }
  // For looking into a corpus: what each input made of the program.
  if (std::getenv("GRUMBOLT_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr,
                 "%s: %llu of %zu keys read, %llu polls, %llu ms, round %lld, delay %u, "
                 "%llu graphics frames\n",
                 ending, static_cast<unsigned long long>(t.port.KeysRead()),
                 size >= 2 ? (size - 2) / 2 : 0, static_cast<unsigned long long>(t.port.Polls()),
                 static_cast<unsigned long long>(t.port.NowMicros() / 1000),
                 static_cast<long long>(p.roundCount), p.delayMs,
                 static_cast<unsigned long long>(t.port.GraphicsFrames()));
  }
  frames.Check(p, t.screen(), t.port);
  if (std::string_view(ending) != "the program ended") return 0;
  if (!p.flags.quitRequested) Fail("the program ended without being asked to", p);
  if (grumbolt::testing::TrimmedRow(t.screen(), 1) != grumbolt::kClosingLine) {
    Fail("no closing line at the end", p);
  }
  return 0;
}
