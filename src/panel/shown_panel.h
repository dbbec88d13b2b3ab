// SPDX-License-Identifier: MIT
// What the last status update left in the panel: the figures its lines show and the
// colours they were written in, so that the next update writes only what changed.
#pragma once

#include <array>
#include <cstdint>

namespace grumbolt {

struct ShownPanel {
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
  // row: what its lines show, in which colours. A loop that makes many actions
  // without a look at the screen in between keeps only its latest one, and has it
  // written (ShowUpdate) before anything else can see or touch the screen.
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
};

}  // namespace grumbolt
