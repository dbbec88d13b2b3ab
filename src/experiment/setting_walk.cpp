// SPDX-License-Identifier: MIT
// Walking the dialog's prompts for one combination, as the dialog computes them.
#include "experiment/setting_walk.h"

namespace grumbolt {

namespace {

// Settles the five settings of a combination in a fixed order, because the limits of each depend
// on those stored before it. WalkPrompts asks LimitsOf for the range at each step and puts the
// chosen value into f through Store, so the next step sees it. The text functions name the
// settings from this same table, whose order must match the switches in Store and LimitsOf.
constexpr std::string_view kNames[kSweptSettings] = {"--width", "--height", "--grass", "--rabbits",
                                                     "--foxes"};

void Store(int k, FieldSettings& f, std::uint64_t value) {
  switch (k) {
    case 0:
      f.width = static_cast<std::uint8_t>(value);
      break;
    case 1:
      f.height = static_cast<std::uint8_t>(value);
      break;
    case 2:
      f.grass = static_cast<std::uint16_t>(value);
      break;
    case 3:
      f.rabbits = static_cast<std::uint16_t>(value);
      break;
    default:
      f.foxes = static_cast<std::uint16_t>(value);
  }
}

}  // namespace

std::string_view SettingOption(int k) {
  return kNames[k];
}

SettingLimits LimitsOf(int k, const FieldSettings& f) {
  // The cell count is used from grass on, so width and height must be in f by then; for the first
  // two settings it has no effect.
  const std::uint16_t cells = FieldCells(f.width, f.height);
  switch (k) {
    case 0:
      return kWidthLimits;
    case 1:
      return HeightLimits(f.width);
    case 2:
      return GrassLimits(cells);
    case 3:
      return RabbitLimits(cells, f.grass);
    default:
      return FoxLimits(cells, f.grass, f.rabbits);
  }
}

std::optional<int> WalkPrompts(const SettingValues& values, FieldSettings& f) {
  for (int k = 0; k < kSweptSettings; ++k) {
    // Must be computed anew in each turn, since the turn before changed f.
    const SettingLimits limits = LimitsOf(k, f);
    const std::optional<SettingValue>& v = values[k];
    if (!v) {
      Store(k, f, limits.defaultValue);
    } else if (v->share) {
      // The count the share gives, entered at the prompt: the dialog takes it
      // within the limits and its default outside them.
      Store(k, f, TakenCount(limits, CellsOfShare(v->amount, FieldCells(f.width, f.height))));
    } else if (v->amount >= limits.minimum && v->amount <= limits.maximum) {
      // The range check comes before Store narrows the value to the field's type.
      Store(k, f, v->amount);
    } else {
      // Only a plain count can stop the walk; a share goes through TakenCount instead. The k-th
      // field of f is left as it was, so LimitSentence can be called with the same k and f.
      return k;
    }
  }
  return std::nullopt;
}

std::string ValueText(const SettingValue& value) {
  return value.share ? ShareText(value.amount) : std::to_string(value.amount);
}

std::string LimitSentence(int k, const FieldSettings& f) {
  const SettingLimits limits = LimitsOf(k, f);
  std::string sentence = std::string(kNames[k]) + " braucht eine Zahl von " +
                         std::to_string(limits.minimum) + " bis " + std::to_string(limits.maximum);
  // Foxes are left out because no setting comes after them: j stays below k, which is 4 at most.
  const std::uint64_t settings[] = {f.width, f.height, f.grass, f.rabbits};
  std::string context;
  // For k = 2 on a field of 10 by 10 the context is "--width 10 --height 10"; for k = 0 it is
  // empty and the bracket is dropped.
  for (int j = 0; j < k; ++j) {
    if (!context.empty()) context += ' ';
    context += std::string(kNames[j]) + ' ' + std::to_string(settings[j]);
  }
  if (!context.empty()) sentence += " (bei " + context + ")";
  return sentence;
}

std::string CombinationText(const SettingValues& values) {
  std::string text;
  for (int k = 0; k < kSweptSettings; ++k) {
    // Settings left to the default are skipped, so a combination with none given yields an empty
    // text.
    if (!values[k]) continue;
    if (!text.empty()) text += ' ';
    text += std::string(kNames[k]) + ' ' + ValueText(*values[k]);
  }
  return text;
}

}  // namespace grumbolt
