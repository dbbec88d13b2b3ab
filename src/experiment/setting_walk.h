// SPDX-License-Identifier: MIT
// The settings dialog's prompts walked for one combination of a sweep: each
// setting's limits from the ones before it, each one not given defaulted as the
// dialog defaults it, a share of the field taken as the count the dialog would
// take for it; and the sentence that refuses a value outside its limits.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/value_list.h"
#include "meadow/setting_limits.h"

namespace grumbolt {

// The settings swept, in the dialog's order: width, height, grass, rabbits, foxes.
inline constexpr int kSweptSettings = 5;

// The values of one combination; none: the dialog's default.
using SettingValues = std::array<std::optional<SettingValue>, kSweptSettings>;

// The option that gives the k-th setting: "--width".
std::string_view SettingOption(int k);
// The limits of the k-th setting, from the settings before it in f.
SettingLimits LimitsOf(int k, const FieldSettings& f);
// Fills f prompt by prompt; the k-th setting where a count lies outside its
// limits, which stops the walk (f then holds the settings before it).
std::optional<int> WalkPrompts(const SettingValues& values, FieldSettings& f);
// A value as the options write it: "20", or "5%" for a share.
std::string ValueText(const SettingValue& value);
// "--foxes braucht eine Zahl von 0 bis 50 (bei --width 10 --height 10 --grass 26
// --rabbits 24)": the k-th setting's limits, from the settings before it in f.
std::string LimitSentence(int k, const FieldSettings& f);
// The combination as options: "--width 10 --foxes 5%", the settings given alone.
std::string CombinationText(const SettingValues& values);

}  // namespace grumbolt
