// SPDX-License-Identifier: MIT
// A headless port that looks at the keyboard only once in a stride of polls, as the
// terminal's port does by its own stride, so that the run loop makes its passes at
// delay 0 in stretches.
#pragma once

#include <cstdint>

#include "testing/headless_port.h"

namespace grumbolt {

class StridedPort : public HeadlessPort {
 public:
  static constexpr std::uint32_t kStride = 4096;

 protected:
  bool LookForKey() override {
    SetQuietPolls(kStride - 1);
    return HeadlessPort::LookForKey();
  }
};

}  // namespace grumbolt
