// SPDX-License-Identifier: MIT
// The lanes set from the generator by the jump table, a lane drawn again where a
// draw may be wrong, a block made again where one was rejected, and the
// generator's state after any action of a block.
#include "meadow/lane_draws.h"

#include <cassert>

#include "meadow/jump_table.h"

namespace grumbolt {

namespace {

// Made once, when first needed (65 536 of the generator's steps; too many for
// every compiler's constant evaluation).
const JumpTable& LaneJump() {
  static const JumpTable table = BuildJumpTable(kLaneDraws);
  return table;
}

// A lane's draws made so far in a few jumps of this many and fewer single draws:
// the generator's state after any action is wanted when each stretch ends.
constexpr std::uint32_t kShortJumpDraws = 32;
const JumpTable& ShortJump() {
  static const JumpTable table = BuildJumpTable(kShortJumpDraws);
  return table;
}

// Lane 0 at core, each further lane kLaneDraws draws after the one before, no
// doubt yet.
void SetLanes(LaneDraws& d, RandomCore core) {
  const JumpTable& jump = LaneJump();
  d.columnDoubt.fill(~0u);
  d.rowDoubt.fill(~0u);
  for (int lane = 0; lane < kLanes; ++lane) {
    if (lane > 0) Jump(jump, core);
    d.nextLaneStarts[lane] = core;
    for (int w = 0; w < 4; ++w) d.lanes[w][lane] = core.state[w];
  }
}

// The block's cells drawn one at a time from start, as the generator's own loop
// draws them; returns the generator after them.
RandomCore MakeBlockAgain(LaneDraws& d, std::uint32_t* cells, RandomCore core) {
  for (std::uint32_t a = 0; a < kBlockActions; ++a) {
    const std::uint32_t x = core.Below(d.width) + 1;
    const std::uint32_t y = core.Below(d.height) + 1;
    cells[BlockPlace(a)] = BorderedField::Offset(x, y);
  }
  return core;
}

// The lane's cells of the block drawn again by the generator's bounded draws, in
// place; false when one of them is rejected, which moves every draw after it.
bool MendLane(const LaneDraws& d, std::uint32_t* cells, int lane) {
  RandomCore core = d.nextLaneStarts[lane];
  const std::uint32_t widthThreshold = (0u - d.width) % d.width;
  const std::uint32_t heightThreshold = (0u - d.height) % d.height;
  for (std::uint32_t step = 0; step < kLaneActions; ++step) {
    const std::uint64_t column = std::uint64_t{core.Next()} * d.width;
    const std::uint64_t row = std::uint64_t{core.Next()} * d.height;
    if (static_cast<std::uint32_t>(column) < widthThreshold ||
        static_cast<std::uint32_t>(row) < heightThreshold) {
      return false;
    }
    cells[step * kLanes + static_cast<std::uint32_t>(lane)] = BorderedField::Offset(
        static_cast<std::uint32_t>(column >> 32) + 1, static_cast<std::uint32_t>(row >> 32) + 1);
  }
  return true;
}

}  // namespace

void LaneDraws::Start(const RandomCore& core, std::uint32_t fieldWidth, std::uint32_t fieldHeight) {
  width = fieldWidth;
  height = fieldHeight;
  current = 0;
  made = kBlockActions;
  currentMadeAgain = false;
  currentStart = core;
  nextStart = core;
  nextSteps = 0;
  SetLanes(*this, core);
}

void LaneDraws::NextBlock() {
  const std::uint32_t next = current ^ 1;
  bool again = false;
  for (int lane = 0; lane < kLanes && !again; ++lane) {
    if (Doubtful(columnDoubt[lane], width) || Doubtful(rowDoubt[lane], height)) {
      again = !MendLane(*this, cells[next].data(), lane);
    }
  }
  RandomCore after;
  if (again) {
    after = MakeBlockAgain(*this, cells[next].data(), nextStart);
  } else {
    for (int w = 0; w < 4; ++w) after.state[w] = lanes[w][kLanes - 1];
  }
  currentStart = nextStart;
  currentLaneStarts = nextLaneStarts;
  currentMadeAgain = again;
  current = next;
  made = 0;
  nextStart = after;
  nextSteps = 0;
  SetLanes(*this, after);
}

RandomCore LaneDraws::Exact() const {
  if (made == kBlockActions) return nextStart;
  if (currentMadeAgain) {
    RandomCore core = currentStart;
    for (std::uint32_t a = 0; a < made; ++a) {
      core.Below(width);
      core.Below(height);
    }
    return core;
  }
  RandomCore core = currentLaneStarts[made / kLaneActions];
  const std::uint32_t draws = 2 * (made % kLaneActions);
  for (std::uint32_t jump = 0; jump < draws / kShortJumpDraws; ++jump) Jump(ShortJump(), core);
  for (std::uint32_t draw = 0; draw < draws % kShortJumpDraws; ++draw) core.Next();
  return core;
}

}  // namespace grumbolt
