// Seeding of the random generator, and the scripted draws of the tests.
#include "meadow/random.h"

#include <stdexcept>
#include <string>

namespace grumbolt {

void RandomGenerator::Seed(std::uint64_t seed) {
  lastSeed = seed;
  std::uint64_t x = seed;
  for (auto& word : core_.state) {
    x += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    word = static_cast<std::uint32_t>(z >> 16);
  }
  std::uint32_t* const state = core_.state;
  if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

void RandomGenerator::ScriptDraws(std::initializer_list<std::uint32_t> values) {
  if (scriptHead_ == scriptTail_) scriptHead_ = scriptTail_ = 0;
  if (scriptTail_ + static_cast<int>(values.size()) > kMaxScripted) {
    throw std::length_error("more than " + std::to_string(kMaxScripted) +
                            " scripted draws pending");
  }
  for (const std::uint32_t value : values) script_[scriptTail_++] = value;
}

std::uint32_t RandomGenerator::NextScripted(std::uint32_t n) {
  const std::uint32_t value = script_[scriptHead_++];
  if (value >= n) {
    throw std::out_of_range("scripted draw " + std::to_string(value) + " is not below " +
                            std::to_string(n));
  }
  return value;
}

}  // namespace grumbolt
