// SPDX-License-Identifier: MIT
// The random generator behind RandomBelow and SeedFromClock: a small, fast
// generator (xoshiro128**) with unbiased bounded draws.
#pragma once

#include <cstdint>
#include <optional>

namespace grumbolt {

// xoshiro128** and its bounded draw, nothing else: small enough to live in
// registers through a loop.
struct RandomCore {
  constexpr std::uint32_t Next() {
    const std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
  }

  // Multiply-shift with rejection, so that no value is favoured; n at least 1.
  constexpr std::uint32_t Below(std::uint32_t n) {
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

  static constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  std::uint32_t state[4] = {1, 2, 3, 4};
};

class RandomGenerator {
 public:
  // Sets the state from a 64-bit seed (expanded by splitmix64, so any seed is good).
  void Seed(std::uint64_t seed);

  std::uint32_t Next() { return core_.Next(); }

  // A uniform integer from 0 to n - 1, n at least 1 (multiply-shift with rejection,
  // so no value is favoured).
  std::uint32_t Below(std::uint32_t n) { return core_.Below(n); }

  // The generator's core, for a loop of many draws that keeps it in registers.
  RandomCore& Core() { return core_; }
  const RandomCore& Core() const { return core_; }

  // A fixed seed, when set, replaces the clock: the k-th seeding (k from 1) then
  // uses that seed plus k - 1, so a sequence of runs can be repeated.
  std::optional<std::uint64_t> fixedSeed;
  std::uint64_t runsSeeded = 0;
  std::uint64_t lastSeed = 0;

 private:
  RandomCore core_;
};

}  // namespace grumbolt
