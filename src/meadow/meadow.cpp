// The grid, the placement, the drawing of cells and the rules of one action.
#include "meadow/meadow.h"

#include <algorithm>

#include "pause/pause_menu.h"
#include "screen/status_panel.h"

namespace grumbolt {

std::uint8_t CellBackground(CellCode code) {
  switch (code) {
    case kGrass:
      return 2;
    case kRabbit:
      return 1;
    case kFox:
      return 4;
    default:
      return 0;
  }
}

static std::uint8_t CellGlyph(CellCode code) {
  return code == kEmpty ? ' ' : static_cast<std::uint8_t>(code);
}

void ClearGrid(Program& p) {
  p.grid.cells.fill(kEmpty);
}

// In line here, for StepMeadow's sake, and behind the public names below. Both
// draws come before the cell is stored, so that the generator's state need not be
// read back in between; the cell is returned for the caller to keep at hand.
static inline CurrentCell PickCell(Program& p) {
  const auto x = static_cast<std::uint8_t>(RandomBelow(p, p.settings.fieldWidth) + 1);
  const auto y = static_cast<std::uint8_t>(RandomBelow(p, p.settings.fieldHeight) + 1);
  p.current = {x, y};
  return {x, y};
}

static inline void DrawCellAt(Program& p, CurrentCell at, std::uint8_t glyph,
                              std::uint8_t background) {
  p.console.GotoXY(at.curX, at.curY);
  p.console.TextBackground(background);
  p.console.WriteChar(glyph);
}

void PickRandomCell(Program& p) {
  PickCell(p);
}

void DrawCell(Program& p, std::uint8_t glyph, std::uint8_t background) {
  DrawCellAt(p, p.current, glyph, background);
}

static int EmptyCellsOfField(const Program& p) {
  int empty = 0;
  for (int x = 1; x <= p.settings.fieldWidth; ++x) {
    for (int y = 1; y <= p.settings.fieldHeight; ++y) empty += p.grid.At(x, y) == kEmpty;
  }
  return empty;
}

void PlaceSpecies(Program& p, std::uint16_t count, CellCode code) {
  int n = std::min<int>(count, EmptyCellsOfField(p));
  while (n > 0) {
    PickRandomCell(p);
    CellCode& cell = p.grid.At(p.current.curX, p.current.curY);
    if (cell == kEmpty) {
      DrawCell(p, CellGlyph(code), CellBackground(code));
      cell = code;
      --n;
    }
  }
}

void RedrawField(Program& p) {
  TextConsole& c = p.console;
  c.TextBackground(0);
  c.Window(1, 1, 80, 25);
  c.ClrScr();
  const CurrentCell saved = p.current;
  for (int y = 1; y <= p.settings.fieldHeight; ++y) {
    for (int x = 1; x <= p.settings.fieldWidth; ++x) {
      const CellCode code = p.grid.At(x, y);
      p.current.curX = static_cast<std::uint8_t>(x);
      p.current.curY = static_cast<std::uint8_t>(y);
      DrawCell(p, CellGlyph(code), CellBackground(code));
    }
  }
  p.current = saved;
}

namespace {

// The four neighbours of the current cell, a neighbour outside the field read as
// empty. The bounds are tested rather than read from the grid, which has no
// column 81 and no rows 0 or 26.
struct Neighbours {
  CellCode below, above, right, left;

  bool Hold(CellCode code) const {
    return below == code || above == code || right == code || left == code;
  }
};

inline Neighbours NeighboursOf(const Program& p, CurrentCell at) {
  const int x = at.curX;
  const int y = at.curY;
  const MeadowGrid& g = p.grid;
  return {y < p.settings.fieldHeight ? g.At(x, y + 1) : kEmpty, y > 1 ? g.At(x, y - 1) : kEmpty,
          x < p.settings.fieldWidth ? g.At(x + 1, y) : kEmpty, x > 1 ? g.At(x - 1, y) : kEmpty};
}

// A change with what it does to the counters: the kind the cell held loses one,
// the kind it becomes gains one.
struct Action {
  CellChange change;
  std::int8_t grass, rabbits, foxes;
};

constexpr Action kGrassGrows{{kGrass, "Gras gewachsen... ", 2, 'G'}, +1, 0, 0};
constexpr Action kGrassEaten{{kRabbit, "Gras gefressen... ", 1, 'K'}, -1, +1, 0};
constexpr Action kRabbitEaten{{kFox, "Kaninchen tot...  ", 4, 'F'}, 0, -1, +1};
constexpr Action kRabbitStarves{{kEmpty, "Kaninchen tot...  ", 0, 'k'}, 0, -1, 0};
constexpr Action kFoxStarves{{kEmpty, "Fuchs verhungert..", 0, 'f'}, 0, 0, -1};

// The rules; inlined into StepMeadow, where it is the hot path. None: no change.
inline const Action* Rule(const Program& p, CurrentCell at, CellCode cell) {
  switch (cell) {
    case kEmpty:
      return &kGrassGrows;
    case kGrass:
      return NeighboursOf(p, at).Hold(kRabbit) ? &kGrassEaten : nullptr;
    case kRabbit: {
      // A fox beside it decides before any grass does.
      const Neighbours n = NeighboursOf(p, at);
      if (n.Hold(kFox)) return &kRabbitEaten;
      return n.Hold(kGrass) ? nullptr : &kRabbitStarves;
    }
    case kFox:
      return NeighboursOf(p, at).Hold(kRabbit) ? nullptr : &kFoxStarves;
    default:
      return nullptr;
  }
}

// The 16-bit counters wrap as their width does.
inline void Count(std::uint16_t& counter, int delta) {
  counter = static_cast<std::uint16_t>(counter + delta);
}

}  // namespace

std::optional<CellChange> RuleForCurrentCell(const Program& p) {
  const Action* action = Rule(p, p.current, p.grid.At(p.current.curX, p.current.curY));
  if (action == nullptr) return std::nullopt;
  return action->change;
}

// The picked cell changed by the rules and counted; the change made, or none.
static inline const Action* ApplyRules(Program& p, CurrentCell at) {
  CellCode& cell = p.grid.At(at.curX, at.curY);
  const Action* const action = Rule(p, at, cell);
  if (action == nullptr) return nullptr;
  Population& pop = p.population;
  Count(pop.grassCount, action->grass);
  Count(pop.rabbitCount, action->rabbits);
  Count(pop.foxCount, action->foxes);
  cell = action->change.becomes;
  return action;
}

void StepRules(Program& p) {
  ApplyRules(p, PickCell(p));
}

void StepMeadow(Program& p) {
  const CurrentCell at = PickCell(p);
  const Action* const action = ApplyRules(p, at);
  if (action == nullptr) return;
  const CellChange* const change = &action->change;

  if (p.settings.fieldWidth <= 60) ShowStatus(p, change->message, change->background);
  if (p.settings.delayMs > 0) {
    p.console.TextColor(143);
    DrawCell(p, change->glyph, change->background);
    p.console.TextColor(7);
    if (p.settings.delayMs == 88) {
      RunPauseMenu(p, false);
    } else {
      p.console.Delay(p.settings.delayMs);
    }
    DrawCell(p, change->glyph, change->background);
    return;
  }
  // At delay 0 only the panel came in between, which reads the current cell but
  // never moves it.
  DrawCellAt(p, at, change->glyph, change->background);
}

}  // namespace grumbolt
