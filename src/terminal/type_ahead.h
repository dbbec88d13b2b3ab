// SPDX-License-Identifier: MIT
// The keys typed ahead of the program, held as a classic PC keyboard buffer holds
// them: fifteen at most, the newest kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace grumbolt {

// Whole keys in PC key bytes (an extended key is 0 and its scan code, one key). A key
// that arrives at a full buffer pushes the oldest waiting key out, so that the last
// keys typed (an Esc after a paste) always survive and act after at most fifteen
// others. The scan code of an extended key whose 0 has been taken is never pushed out.
class TypeAhead {
 public:
  static constexpr std::size_t kMostKeys = 15;

  // Adds the keys of a run of key bytes, in order.
  void Add(std::string_view keyBytes);
  bool Empty() const { return !scanCodeDue_ && keys_.empty(); }
  // The next key byte; only when not Empty.
  std::uint8_t TakeByte();

 private:
  struct Key {
    std::uint8_t first = 0;
    std::uint8_t scanCode = 0;
    bool extended = false;
  };
  std::deque<Key> keys_;
  bool scanCodeDue_ = false;
  std::uint8_t dueScanCode_ = 0;
};

}  // namespace grumbolt
