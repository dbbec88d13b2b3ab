// SPDX-License-Identifier: MIT
// The random generator: uniform bounded draws and the rejection of favouring draws.
#include "meadow/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace grumbolt {
namespace {

TEST(Random, BelowIsUniform) {
  RandomGenerator r;
  r.Seed(20260101);
  for (const std::uint32_t n : {2u, 3u, 7u, 25u, 60u, 80u}) {
    const int perValue = 1000;
    std::vector<int> counts(n, 0);
    for (std::uint32_t i = 0; i < n * perValue; ++i) ++counts[r.Below(n)];
    double chiSquare = 0;
    for (const int count : counts) chiSquare += double(count - perValue) * (count - perValue);
    chiSquare /= perValue;
    // A loose bound, far beyond chance with this fixed seed, well below any bias
    // that shifts or halves the range.
    const double df = n - 1;
    EXPECT_LT(chiSquare, df + 6 * std::sqrt(2 * df) + 6) << "n = " << n;
  }
}

TEST(Random, BelowRejectsTheDrawsThatWouldFavourSomeValues) {
  // For n = 3 * 2^30 multiply-shift alone gives every value that is a multiple of
  // three twice as often as the others; only the rejection makes them equal.
  RandomGenerator r;
  r.Seed(11);
  const std::uint32_t n = 3u << 30;
  std::array<int, 3> residues{};
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) ++residues[r.Below(n) % 3];
  for (const int count : residues) {
    EXPECT_GT(count, draws * 0.30);
    EXPECT_LT(count, draws * 0.367);
  }
}

TEST(Random, BelowStaysInRangeAndReachesEveryValueForOneToEighty) {
  RandomGenerator r;
  r.Seed(4);
  for (std::uint32_t n = 1; n <= 80; ++n) {
    std::vector<bool> seen(n, false);
    for (std::uint32_t i = 0; i < 100 * n; ++i) {
      const std::uint32_t v = r.Below(n);
      ASSERT_LT(v, n);
      seen[v] = true;
    }
    for (std::uint32_t v = 0; v < n; ++v) EXPECT_TRUE(seen[v]) << v << " of " << n;
  }
}

}  // namespace
}  // namespace grumbolt
