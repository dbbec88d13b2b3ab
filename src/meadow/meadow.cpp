// The grid, the placement, the drawing of cells and the rules of one action.
#include "meadow/meadow.h"

#include <algorithm>

#include "pause/pause_menu.h"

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
  p.console.GetScreen().DrawGlyph(at.curX, at.curY, glyph, background);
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

// The rules for the cell at, its neighbours read from the grid.
static inline const rules::Action* RuleInGrid(const Program& p, CurrentCell at) {
  return rules::RuleFor(p.grid.At(at.curX, at.curY), [&] {
    return rules::GridNeighbours(p.grid, p.settings.fieldWidth, p.settings.fieldHeight, at.curX,
                                 at.curY);
  });
}

std::optional<CellChange> RuleForCurrentCell(const Program& p) {
  const rules::Action* const action = RuleInGrid(p, p.current);
  if (action == nullptr) return std::nullopt;
  return action->change;
}

// The picked cell changed by the rules and counted; the change made, or none.
static inline const rules::Action* ApplyRules(Program& p, CurrentCell at) {
  CellCode& cell = p.grid.At(at.curX, at.curY);
  const rules::Action* const action = RuleInGrid(p, at);
  if (action == nullptr) return nullptr;
  rules::Count(p.population, *action);
  cell = action->change.becomes;
  return action;
}

void StepMeadow(Program& p) {
  const CurrentCell at = PickCell(p);
  const rules::Action* const action = ApplyRules(p, at);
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
