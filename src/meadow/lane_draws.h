// SPDX-License-Identifier: MIT
// The generator's draws made ahead in eight lanes, a block of actions at a time:
// lane i of a block starts i * kLaneDraws draws after lane 0 (by the jump table),
// and each lane makes its draws in turn, x then y, so that one step of the eight
// lanes gives eight actions' columns, the next their rows. A block in which a draw
// could have been rejected is made again by the generator's own loop, and the next
// block starts where that one ended: the cells are the ones the generator, drawn
// one at a time, would pick.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/bordered_field.h"
#include "meadow/random.h"

namespace grumbolt {

inline constexpr int kLanes = 8;
inline constexpr int kLaneDraws = 512;
inline constexpr int kLaneActions = kLaneDraws / 2;
inline constexpr int kBlockActions = kLanes * kLaneActions;

// Eight 32-bit words, one to a lane.
using LaneWords = std::uint32_t __attribute__((vector_size(32)));

struct LaneDraws {
  // The four words of each lane's generator.
  alignas(32) std::array<std::array<std::uint32_t, kLanes>, 4> lanes{};
  // The cells of two blocks, as places in the bordered field, in the order the
  // lanes make them (see BlockPlace): the current one, and the next, which the
  // lanes are making.
  alignas(32) std::array<std::array<std::uint16_t, kBlockActions>, 2> cells{};
  std::uint32_t current = 0;    // which of cells is the current block
  std::uint32_t made = 0;       // actions of the current block made
  std::uint32_t nextSteps = 0;  // the lanes' pairs of steps made for the next block
  // Some draw of the next block could have been rejected: it is made again.
  bool nextRejected = false;
  bool currentMadeAgain = false;
  // Where the current and the next block start.
  RandomCore currentStart;
  RandomCore nextStart;
  std::uint32_t width = 1;
  std::uint32_t height = 1;

  // From the generator as it stands, for a field of width x height: the current
  // block empty, the next one to be made.
  void Start(const RandomCore& core, std::uint32_t fieldWidth, std::uint32_t fieldHeight);
  // The generator after the actions made so far.
  RandomCore Exact() const;
  // The next block made current, once all its steps are made: made again if some
  // draw of it could have been rejected, and the lanes set for the block after.
  void NextBlock();
};

// Where a block holds the cell of its action a: the lanes' eight cells of each
// pair of steps side by side.
constexpr std::uint32_t BlockPlace(std::uint32_t action) {
  return action % kLaneActions * kLanes + action / kLaneActions;
}

// Not the generator of a block but its thresholds of rejection: a draw whose
// product with the bound has low 32 bits below them is rejected.
constexpr std::uint32_t RejectionThreshold(std::uint32_t n) {
  return (0u - n) % n;
}

// One step of the eight lanes' generators, the lanes' words in s0 to s3: into
// drawn the eight draws' bounded values below n, and reject set in each lane where
// the draw would have been rejected. (Given back by reference: a vector returned
// by value would be passed differently by code compiled for AVX and without.)
[[gnu::always_inline]] inline void LaneStep(LaneWords& s0, LaneWords& s1, LaneWords& s2,
                                            LaneWords& s3, std::uint32_t n, std::uint32_t threshold,
                                            LaneWords& reject, LaneWords& drawn) {
  const LaneWords times5 = s1 + (s1 << 2);
  const LaneWords rotated = (times5 << 7) | (times5 >> 25);
  const LaneWords result = rotated + (rotated << 3);
  const LaneWords t = s1 << 9;
  s2 ^= s0;
  s3 ^= s1;
  s1 ^= s2;
  s0 ^= s3;
  s2 ^= t;
  s3 = (s3 << 11) | (s3 >> 21);
  // The product's high word from two products that fit in 32 bits: the draw's top
  // 24 bits times n, and its low 8 bits times n over 256, whose fraction cannot
  // carry into the high word.
  const LaneWords low = result * n;
  reject |= (LaneWords)(low < threshold);
  drawn = ((result >> 8) * n + (((result & 255) * n) >> 8)) >> 24;
}

}  // namespace grumbolt
