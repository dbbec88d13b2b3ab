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

void PickRandomCell(Program& p) {
  p.current.curX = static_cast<std::uint8_t>(RandomBelow(p, p.settings.fieldWidth) + 1);
  p.current.curY = static_cast<std::uint8_t>(RandomBelow(p, p.settings.fieldHeight) + 1);
}

void DrawCell(Program& p, std::uint8_t glyph, std::uint8_t background) {
  p.console.GotoXY(p.current.curX, p.current.curY);
  p.console.TextBackground(background);
  p.console.WriteChar(glyph);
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

// A neighbour outside the field counts as empty. The bounds are tested rather than
// read from the grid, which has no column 81 and no rows 0 or 26.
bool NeighbourHolds(const Program& p, int x, int y, CellCode code) {
  if (x < 1 || x > p.settings.fieldWidth || y < 1 || y > p.settings.fieldHeight) {
    return code == kEmpty;
  }
  return p.grid.At(x, y) == code;
}

// Tests the four neighbours in the order below, above, right, left.
bool AnyNeighbourHolds(const Program& p, CellCode code) {
  const int x = p.current.curX;
  const int y = p.current.curY;
  return NeighbourHolds(p, x, y + 1, code) || NeighbourHolds(p, x, y - 1, code) ||
         NeighbourHolds(p, x + 1, y, code) || NeighbourHolds(p, x - 1, y, code);
}

constexpr CellChange kGrassGrows{kGrass, "Gras gewachsen... ", 2, 'G'};
constexpr CellChange kGrassEaten{kRabbit, "Gras gefressen... ", 1, 'K'};
constexpr CellChange kRabbitEaten{kFox, "Kaninchen tot...  ", 4, 'F'};
constexpr CellChange kRabbitStarves{kEmpty, "Kaninchen tot...  ", 0, 'k'};
constexpr CellChange kFoxStarves{kEmpty, "Fuchs verhungert..", 0, 'f'};

// The rules; inlined into StepMeadow, where it is the hot path.
inline std::optional<CellChange> Rule(const Program& p, CellCode cell) {
  switch (cell) {
    case kEmpty:
      return kGrassGrows;
    case kGrass:
      if (AnyNeighbourHolds(p, kRabbit)) return kGrassEaten;
      return std::nullopt;
    case kRabbit:
      // The fox test over all four neighbours comes before the grass test.
      if (AnyNeighbourHolds(p, kFox)) return kRabbitEaten;
      if (AnyNeighbourHolds(p, kGrass)) return std::nullopt;
      return kRabbitStarves;
    case kFox:
      if (AnyNeighbourHolds(p, kRabbit)) return std::nullopt;
      return kFoxStarves;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<CellChange> RuleForCurrentCell(const Program& p) {
  return Rule(p, p.grid.At(p.current.curX, p.current.curY));
}

void StepMeadow(Program& p) {
  PickRandomCell(p);
  CellCode& cell = p.grid.At(p.current.curX, p.current.curY);
  const std::optional<CellChange> change = Rule(p, cell);
  if (!change) return;

  // The kind the cell held loses one, the kind it becomes gains one.
  Population& pop = p.population;
  switch (cell) {
    case kEmpty:
      ++pop.grassCount;
      break;
    case kGrass:
      --pop.grassCount;
      ++pop.rabbitCount;
      break;
    case kRabbit:
      --pop.rabbitCount;
      if (change->becomes == kFox) ++pop.foxCount;
      break;
    default:
      --pop.foxCount;
      break;
  }
  cell = change->becomes;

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
  }
  DrawCell(p, change->glyph, change->background);
}

}  // namespace grumbolt
