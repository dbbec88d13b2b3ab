// SPDX-License-Identifier: MIT
// The generator moved a fixed number of draws ahead at once. Its four words change
// by xors, shifts and rotations alone, a linear map of their 128 bits: so many draws
// ahead is one 128 x 128 bit matrix, kept as the xor of each 4-bit piece of the
// state's image, 32 pieces of 16 values (8 KB), so that a jump is 32 looks.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "meadow/random.h"

namespace grumbolt {

struct JumpTable {
  // pieces[p][v]: the image of the state whose bits 4p to 4p + 3 hold v, all
  // others 0.
  std::array<std::array<std::array<std::uint32_t, 4>, 16>, 32> pieces{};
};

// The table for `draws` draws ahead: each of the 128 states of one bit moved ahead
// by the generator's own step.
constexpr JumpTable BuildJumpTable(int draws) {
  std::array<std::array<std::uint32_t, 4>, 128> image{};
  for (int bit = 0; bit < 128; ++bit) {
    RandomCore core;
    for (std::uint32_t& word : core.state) word = 0;
    core.state[bit / 32] = std::uint32_t{1} << (bit % 32);
    for (int k = 0; k < draws; ++k) core.Next();
    for (int w = 0; w < 4; ++w) image[bit][w] = core.state[w];
  }
  JumpTable table;
  for (int p = 0; p < 32; ++p) {
    for (int v = 0; v < 16; ++v) {
      for (int b = 0; b < 4; ++b) {
        if ((v >> b & 1) == 0) continue;
        for (int w = 0; w < 4; ++w) table.pieces[p][v][w] ^= image[4 * p + b][w];
      }
    }
  }
  return table;
}

// The generator as it stands after the table's draws: the four words xor-ed as one.
inline void Jump(const JumpTable& table, RandomCore& core) {
  using Words = std::uint32_t __attribute__((vector_size(16)));
  Words out = {0, 0, 0, 0};
  for (int w = 0; w < 4; ++w) {
    const std::uint32_t word = core.state[w];
    for (int k = 0; k < 8; ++k) {
      Words piece;
      std::memcpy(&piece, table.pieces[8 * w + k][word >> (4 * k) & 15].data(), sizeof piece);
      out ^= piece;
    }
  }
  std::memcpy(core.state, &out, sizeof out);
}

}  // namespace grumbolt
