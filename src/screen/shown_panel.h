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
};

}  // namespace grumbolt
