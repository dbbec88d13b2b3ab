// SPDX-License-Identifier: MIT
// The generator's draws made ahead in eight lanes, a block of actions at a time:
// lane i of a block starts i * kLaneDraws draws after lane 0 (by the jump table),
// and each lane makes its draws in turn, x then y, so that one step of the eight
// lanes gives eight actions' columns, the next their rows. A lane in which a draw
// may be wrong is made again by the generator's own bounded draws; a block in
// which one is rejected, by the generator's own loop, and the next block starts
// where that one ended: the cells are the ones the generator, drawn one at a time,
// would pick.
#pragma once

#include <array>
#include <cstdint>

#include "meadow/bordered_field.h"
#include "meadow/random.h"

namespace grumbolt {

// A block: eight lanes of 512 draws, 256 actions each; the field's bounds at most
// 128 (see LaneStep).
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
  alignas(32) std::array<std::array<std::uint32_t, kBlockActions>, 2> cells{};
  std::uint32_t current = 0;    // which of cells is the current block
  std::uint32_t made = 0;       // actions of the current block made
  std::uint32_t nextSteps = 0;  // the lanes' pairs of steps made for the next block
  // For each lane of the next block, its columns' and its rows' least doubt so far
  // (see LaneStep), which tells whether the lane is drawn again.
  alignas(32) std::array<std::uint32_t, kLanes> columnDoubt{};
  alignas(32) std::array<std::uint32_t, kLanes> rowDoubt{};
  bool currentMadeAgain = false;
  // Where the current and the next block start, and each lane of both.
  RandomCore currentStart;
  RandomCore nextStart;
  std::array<RandomCore, kLanes> currentLaneStarts{};
  std::array<RandomCore, kLanes> nextLaneStarts{};
  std::uint32_t width = 1;
  std::uint32_t height = 1;

  // From the generator as it stands, for a field of width x height: the current
  // block empty, the next one to be made.
  void Start(const RandomCore& core, std::uint32_t fieldWidth, std::uint32_t fieldHeight);
  // The generator after the actions made so far.
  RandomCore Exact() const;
  // The next block made current, once all its steps are made: a lane whose draws
  // may be wrong drawn again, the block made again if one was rejected, and the
  // lanes set for the block after.
  void NextBlock();
};

// Where a block holds the cell of its action a: the lanes' eight cells of each
// pair of steps side by side.
constexpr std::uint32_t BlockPlace(std::uint32_t action) {
  return action % kLaneActions * kLanes + action / kLaneActions;
}

// One step of the eight lanes' generators, the lanes' words in s0 to s3: into
// drawn the eight draws' values below n (at most 128), as the top word of the
// draw times n, and into doubt the least so far of what tells whether they may be
// wrong. (Given back by reference: a vector returned by value would be passed
// differently by code compiled for AVX and without.)
//
// The draw r is 256 a + b with b below 256; p = a n fits in 31 bits. The product
// r n is 256 p + b n, where b n is below 256 n: its top word is p's top 8 bits
// unless the low 24 bits of p, L, are at least 2^24 - n (a carry); and without
// the carry its low word is at least 256 L, no rejection (which needs a low word
// below n) unless L is 0. So the value is right and not rejected unless L + n,
// taken in 24 bits, is at most n: doubt keeps the least of it (shifted to the
// top), and a lane whose doubt is at most n << 8 is made again.
[[gnu::always_inline]] inline void LaneStep(LaneWords& s0, LaneWords& s1, LaneWords& s2,
                                            LaneWords& s3, std::uint32_t n, LaneWords& doubt,
                                            LaneWords& drawn) {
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
  const LaneWords p = (result >> 8) * n;
  drawn = p >> 24;
  const LaneWords tail = (p + n) << 8;
  doubt = tail < doubt ? tail : doubt;
}

// Whether a lane's doubt of draws below n says that they must be made again.
constexpr bool Doubtful(std::uint32_t doubt, std::uint32_t n) {
  return doubt <= n << 8;
}

}  // namespace grumbolt
