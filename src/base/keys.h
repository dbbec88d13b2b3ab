// SPDX-License-Identifier: MIT
// The key codes the program reads, as the console hands them over: one byte a key,
// an extended key as 0 followed by its scan code.
#pragma once

#include <cstdint>

namespace grumbolt::keys {

inline constexpr std::uint8_t kExtended = 0;  // the scan code follows
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kDelete = 127;

// The letters and signs that choose something.
inline constexpr std::uint8_t kReadme = 'l';
inline constexpr std::uint8_t kPlot = 'g';
inline constexpr std::uint8_t kReset = 'r';
inline constexpr std::uint8_t kRaise = '+';
inline constexpr std::uint8_t kLower = '-';
inline constexpr std::uint8_t kRecordingSwitch = 'a';
inline constexpr std::uint8_t kPauseSwitch = 'p';
inline constexpr std::uint8_t kSilentSwitch = 's';
// What the last key holds when no key of a menu was read: it chooses nothing.
inline constexpr std::uint8_t kNeutral = 'x';

}  // namespace grumbolt::keys
