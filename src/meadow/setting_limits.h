// SPDX-License-Identifier: MIT
// The limits and defaults of the settings dialog's prompts, each computed from the
// settings entered before it: shared by the dialog and the command line's batch
// options, so that both allow and default exactly alike.
#pragma once

#include <cstdint>

namespace grumbolt {

struct SettingLimits {
  std::uint16_t minimum;
  std::uint16_t maximum;
  std::uint16_t defaultValue;  // may lie above maximum (a field of one cell)
};

// The settings of a run's field as the dialog leaves them: its size and the
// numbers of cells placed at the start.
struct FieldSettings {
  std::uint8_t width = 60;
  std::uint8_t height = 25;
  std::uint16_t grass = 0;
  std::uint16_t rabbits = 0;
  std::uint16_t foxes = 0;
  bool operator==(const FieldSettings&) const = default;
};

inline constexpr SettingLimits kDelayLimits{0, 3000, 0};
inline constexpr SettingLimits kWidthLimits{1, 80, 60};

// A full-width field leaves the bottom row free: writing the screen's last cell
// would scroll it.
constexpr SettingLimits HeightLimits(std::uint8_t width) {
  return width == 80 ? SettingLimits{1, 24, 24} : SettingLimits{1, 25, 25};
}

constexpr std::uint16_t FieldCells(std::uint8_t width, std::uint8_t height) {
  return static_cast<std::uint16_t>(height * width);
}

constexpr SettingLimits GrassLimits(std::uint16_t cells) {
  return {0, static_cast<std::uint16_t>(cells - 1), static_cast<std::uint16_t>(cells / 4 + 1)};
}

constexpr SettingLimits RabbitLimits(std::uint16_t cells, std::uint16_t grass) {
  const auto maximum = static_cast<std::uint16_t>(cells - grass);
  return {0, maximum, static_cast<std::uint16_t>(maximum / 3)};
}

constexpr SettingLimits FoxLimits(std::uint16_t cells, std::uint16_t grass, std::uint16_t rabbits) {
  const auto maximum = static_cast<std::uint16_t>(cells - grass - rabbits);
  return {0, maximum, static_cast<std::uint16_t>(maximum / 5)};
}

}  // namespace grumbolt
