// SPDX-License-Identifier: MIT
// Reading a fuzzer's input as a stream of small numbers and byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grumbolt::fuzz {

// Takes bytes from the front of the input; once it is used up every read gives 0
// or an empty string, so a target never reads past the end.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return rest_.empty(); }
  std::size_t Left() const { return rest_.size(); }

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  // Up to length bytes (fewer at the end of the input).
  std::string_view Bytes(std::size_t length) {
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view Rest() { return Bytes(rest_.size()); }

 private:
  std::string_view rest_;
};

}  // namespace grumbolt::fuzz
