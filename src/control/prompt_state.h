// SPDX-License-Identifier: MIT
// What one settings dialog hands to number entry and to the tips for its whole length.
#pragma once

#include <cstdint>

namespace grumbolt {

struct PromptState {
  std::uint8_t tipIndex = 0;  // the next tip to show, 0..7
  std::uint16_t value = 0;    // the result of the last ReadNumber
};

}  // namespace grumbolt
