// SPDX-License-Identifier: MIT
// Where a wait ends: follow-on waits keep their sum however late a wake-up was;
// waits after work, or far behind, count from their call.
#include "terminal/delay_chain.h"

#include <gtest/gtest.h>

namespace grumbolt {
namespace {

constexpr std::int64_t kMs = 1'000'000;

struct ChainCase {
  const char* name;
  DelayChain last;
  std::int64_t now;
  std::int64_t wantDeadline;
};

TEST(DelayChain, FollowOnWaitsMakeUpForLateWakeUpsAndOthersCountFromTheirCall) {
  const ChainCase cases[] = {
      {"TheFirstWaitCountsFromItsCall", {}, 1000 * kMs, 1001 * kMs},
      {"AWaitRightAfterAPunctualOneFollowsOn",
       {true, 100 * kMs, 100 * kMs},
       100 * kMs + 50'000,
       101 * kMs},
      {"AWakeUp20msLateIsMadeUpByTheNextWait",
       {true, 100 * kMs, 120 * kMs},
       120 * kMs + 50'000,
       101 * kMs},
      {"WorkOfMoreThan5msBetweenCountsFromTheCall",
       {true, 100 * kMs, 100 * kMs},
       106 * kMs,
       107 * kMs},
      {"WorkOfUpTo5msStillFollowsOn", {true, 100 * kMs, 100 * kMs}, 105 * kMs, 101 * kMs},
      {"AWakeUpMoreThan100msLateStartsAfresh", {true, 100 * kMs, 201 * kMs}, 201 * kMs, 202 * kMs},
  };
  for (const ChainCase& c : cases) {
    EXPECT_EQ(DelayDeadline(c.last, c.now, 1 * kMs), c.wantDeadline) << c.name;
  }
}

// 4000 waits of 1 ms, each woken 80 us late and followed at once by the next: the
// chain keeps the whole at 4 seconds and a little, where counting every wait from its
// call would add 320 ms.
TEST(DelayChain, ManyShortWaitsKeepTheirSum) {
  DelayChain chain;
  std::int64_t now = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::int64_t deadline = DelayDeadline(chain, now, 1 * kMs);
    now = std::max(now, deadline) + 80'000;  // the late wake-up
    chain = {true, deadline, now};
  }
  EXPECT_EQ(now, 4000 * kMs + 80'000);
}

}  // namespace
}  // namespace grumbolt
