// The random generator behind RandomBelow and SeedFromClock: a small, fast
// generator (xoshiro128**) with unbiased bounded draws.
#pragma once

#include <cstdint>
#include <optional>

namespace grumbolt {

class RandomGenerator {
 public:
  // Sets the state from a 64-bit seed (expanded by splitmix64, so any seed is good).
  void Seed(std::uint64_t seed);

  std::uint32_t Next() {
    const std::uint32_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
  }

  // A uniform integer from 0 to n - 1, n at least 1 (multiply-shift with rejection,
  // so no value is favoured).
  std::uint32_t Below(std::uint32_t n) {
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
      const std::uint32_t threshold = (0u - n) % n;
      while (low < threshold) {
        m = static_cast<std::uint64_t>(Next()) * n;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

  // A seed given on the command line replaces the clock: run k of the program is
  // then seeded with that seed plus k - 1.
  std::optional<std::uint64_t> fixedSeed;
  std::uint64_t runsSeeded = 0;
  std::uint64_t lastSeed = 0;

 private:
  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  std::uint32_t state_[4] = {1, 2, 3, 4};
};

}  // namespace grumbolt
