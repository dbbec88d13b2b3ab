// The random generator behind RandomBelow and SeedFromClock: a small, fast
// generator (xoshiro128**) with unbiased bounded draws, and a way for tests to
// dictate the next draws.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace grumbolt {

class RandomGenerator {
 public:
  // Sets the state from a 64-bit seed (expanded by splitmix64, so any seed is good).
  // Scripted draws still pending are kept.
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
    if (scriptHead_ != scriptTail_) [[unlikely]] {
      return NextScripted(n);
    }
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

  // For tests: the next draws of Below give these values, in this order, before the
  // generator takes over again. Each must lie below the bound of the draw it meets,
  // or that draw throws std::out_of_range; more than kMaxScripted pending throws
  // std::length_error.
  static constexpr int kMaxScripted = 64;
  void ScriptDraws(std::initializer_list<std::uint32_t> values);
  int ScriptedDrawsLeft() const { return scriptTail_ - scriptHead_; }

  // A fixed seed, when set, replaces the clock: the k-th seeding (k from 1) then
  // uses that seed plus k - 1, so a sequence of runs can be repeated.
  std::optional<std::uint64_t> fixedSeed;
  std::uint64_t runsSeeded = 0;
  std::uint64_t lastSeed = 0;

 private:
  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  std::uint32_t NextScripted(std::uint32_t n);

  std::uint32_t state_[4] = {1, 2, 3, 4};
  std::array<std::uint32_t, kMaxScripted> script_{};
  int scriptHead_ = 0;
  int scriptTail_ = 0;
};

}  // namespace grumbolt
