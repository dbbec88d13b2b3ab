// SPDX-License-Identifier: MIT
// A stretch's last status update, written against what the panel shows.
#include "panel/last_update.h"

#include <cstring>

#include "panel/status_panel.h"

namespace grumbolt {

namespace {

// A figure below this has at most the four places of its field, so a later update
// never shows it shorter.
constexpr int kShortFigure = 10000;

}  // namespace

// Relies on each counter moving in step with the cells of its kind, so that the offset found at
// the start bounds the figure throughout the stretch.
bool LastUpdateCovers(const Screen& screen, const StretchFigures& start) {
  bool figuresShort = true;
  std::uint16_t kindsOffset = 0;
  const std::uint16_t counts[3] = {start.counters.grassCount, start.counters.rabbitCount,
                                   start.counters.foxCount};
  for (int kind = 0; kind < 3; ++kind) {
    // A counter below its cells wraps to a large offset: 3 against 4 gives 65535, which fails the
    // test.
    const auto offset = static_cast<std::uint16_t>(counts[kind] - start.cellsOfKind[kind]);
    figuresShort = figuresShort && offset + start.fieldCells < kShortFigure;
    kindsOffset = static_cast<std::uint16_t>(kindsOffset + offset);
  }
  // The empty figure errs the opposite way: 5 grass too many give 65531 here.
  const auto emptyOffset = static_cast<std::uint16_t>(0 - kindsOffset);
  figuresShort = figuresShort && emptyOffset + start.fieldCells < kShortFigure;
  // Figures below 0 are refused because growth can shorten them, as from -10 to -9.
  return screen.FullWindow() && figuresShort && start.round >= 0 && start.action >= 0;
}

void ShowLastUpdate(Screen& screen, ShownPanel& shown, const LastUpdate& update) {
  const Population& pop = update.counters;
  // The background fills bits 4 to 6, which the foreground leaves free: 0x0F on 2 gives 0x2F.
  const auto attr = static_cast<std::uint8_t>(update.foreground | (update.background & 0x07) << 4);
  ShownPanel::Update next;
  next.cellAttr = attr;
  next.foreground = update.foreground;
  next.curX = update.cell.curX;
  next.curY = update.cell.curY;
  next.empty = static_cast<std::uint16_t>(update.fieldCells - pop.grassCount - pop.rabbitCount -
                                          pop.foxCount);
  next.grass = pop.grassCount;
  next.rabbits = pop.rabbitCount;
  next.foxes = pop.foxCount;
  next.round = update.round;
  next.action = update.action;
  // The message must fit the record's 18 characters; an empty one leaves row 23 alone.
  std::memcpy(next.message.data(), update.message.data(), update.message.size());
  next.messageLength = static_cast<std::uint8_t>(update.message.size());
  next.messageAttr = attr;
  ShowUpdate(screen, shown, next);
}

}  // namespace grumbolt
