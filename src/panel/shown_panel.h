// What the last status update left in the panel: the figures its lines show and the
// colours they were written in, so that the next update writes only what changed;
// and the update still to be written while nothing can see the panel.
#pragma once

#include <array>
#include <cstdint>

#include "screen/screen.h"

namespace grumbolt {

struct ShownPanel final : DeferredWrites {
  // A line's figure as last written; nothing is known of a line not yet written.
  struct Figure {
    bool known = false;
    std::uint8_t attr = 0;
    std::int64_t value = 0;
  };
  static constexpr int kMessageLength = 18;  // columns 62 to 79

  // Whether the records below tell what the panel's area shows: only as long as the
  // screen's count of writes into the area is still the one kept with them.
  bool valid = false;
  std::uint64_t areaWrites = 0;

  std::array<char, kMessageLength> message{};
  std::uint8_t messageLength = 0;  // 0: nothing known of row 23
  std::uint8_t messageAttr = 0;
  Figure cellColumn;  // row 24, with its colours
  Figure cellRow;
  Figure round;
  Figure empty;
  Figure action;
  Figure grass;
  Figure rabbits;
  Figure foxes;

  // One update of the panel in the full-screen window, every line of it fitting its
  // row: what its lines show, in which colours.
  struct Update {
    std::array<char, kMessageLength> message{};
    std::uint8_t messageLength = 0;  // 0: row 23 stays as it was
    std::uint8_t messageAttr = 0;
    std::uint8_t cellAttr = 0;    // row 24
    std::uint8_t foreground = 0;  // the colour in force: bits 0-3 and 7
    std::uint8_t curX = 0;
    std::uint8_t curY = 0;
    std::uint16_t empty = 0;
    std::uint16_t grass = 0;
    std::uint16_t rabbits = 0;
    std::uint16_t foxes = 0;
    std::int64_t round = 0;
    std::int64_t action = 0;
  };
  // The latest update while its cells are held back (the screen then defers to this
  // record). Each line of it covers the same line of every update held back before.
  Update pending;
  // Off: every update is written at once. Only tests turn it off, to compare.
  bool deferring = true;

  // Writes the pending update into the panel (status_panel.cpp).
  void WriteNow(Screen& screen) override;
};

}  // namespace grumbolt
