// SPDX-License-Identifier: MIT
// The values of a sweep's setting as the command line gives them: one number, a
// list ("50,150,300") or an inclusive range ("50:300:50"), or a mix of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace grumbolt {

// The values a range may reach: every setting's limit lies below it, so a value
// at or above it is refused by the limits without a list of that length.
inline constexpr std::uint64_t kValueCeiling = 1u << 16;

struct ValueList {
  std::vector<std::uint64_t> values;
  // The first value at or above kValueCeiling, when there is one: the list stops
  // there, and the limits refuse it.
  std::optional<std::uint64_t> tooLarge;
};

// A whole decimal number without a sign; nothing for anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

// The values in the order given, a range from its start up to its end in steps of
// its step (1 when left out); nothing when the text is no such list: an empty item,
// a sign, a step of 0 or a range that ends before it starts.
std::optional<ValueList> ParseValueList(std::string_view text);

}  // namespace grumbolt
