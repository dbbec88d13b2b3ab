// SPDX-License-Identifier: MIT
// The type-ahead buffer: fifteen whole keys, the oldest pushed out by a new one.
#include "terminal/type_ahead.h"

namespace grumbolt {

void TypeAhead::Add(std::string_view keyBytes) {
  for (std::size_t i = 0; i < keyBytes.size(); ++i) {
    Key key{static_cast<std::uint8_t>(keyBytes[i])};
    if (key.first == 0 && i + 1 < keyBytes.size()) {
      key.extended = true;
      key.scanCode = static_cast<std::uint8_t>(keyBytes[++i]);
    }
    if (keys_.size() == kMostKeys) keys_.pop_front();
    keys_.push_back(key);
  }
}

std::uint8_t TypeAhead::TakeByte() {
  if (scanCodeDue_) {
    scanCodeDue_ = false;
    return dueScanCode_;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  if (key.extended) {
    scanCodeDue_ = true;
    dueScanCode_ = key.scanCode;
  }
  return key.first;
}

}  // namespace grumbolt
