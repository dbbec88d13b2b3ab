// SPDX-License-Identifier: MIT
// The limits and defaults of the settings dialog's prompts, each computed from the
// settings entered before it: shared by the dialog and the command line's batch
// options, so that both allow and default exactly alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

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

// A value given for one of the dialog's prompts in place of its own default: a
// count, or a share of the field's cells in hundredths of a percent.
struct PresetValue {
  std::uint16_t amount = 0;
  bool share = false;
  bool operator==(const PresetValue&) const = default;
};

// The presets of width, height, grass, rabbits and foxes, each optional.
struct SettingPresets {
  std::array<std::optional<PresetValue>, 5> values{};
};

// The count a preset gives on a field of that many cells: a share's cells rounded
// down, a count as it is.
constexpr std::uint64_t PresetCount(const PresetValue& preset, std::uint16_t cells) {
  return preset.share ? std::uint64_t{preset.amount} * cells / 10000 : preset.amount;
}

// The value the dialog takes for a count entered at a prompt: the count within the
// limits, the prompt's default outside them.
constexpr std::uint16_t TakenCount(const SettingLimits& limits, std::uint64_t count) {
  return count >= limits.minimum && count <= limits.maximum ? static_cast<std::uint16_t>(count)
                                                            : limits.defaultValue;
}

// A prompt's limits with the preset's count as its default, when there is one and
// the dialog would take it; the prompt's own default otherwise.
constexpr SettingLimits WithPreset(SettingLimits limits, const std::optional<PresetValue>& preset,
                                   std::uint16_t cells) {
  if (preset) limits.defaultValue = TakenCount(limits, PresetCount(*preset, cells));
  return limits;
}

}  // namespace grumbolt
