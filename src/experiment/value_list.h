// SPDX-License-Identifier: MIT
// The values of a sweep's setting as the command line gives them: one number, a
// list ("50,150,300") or an inclusive range ("50:300:50"), or a mix of them; the
// counts of the field also as shares of its cells ("5%", "1%:10%:0.5%"). A list is
// read and counted without being expanded, so that a long one costs its text alone
// until it is known to fit the sweep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grumbolt {

// The values a range may reach: every setting's limit lies below it, so a value
// at or above it is refused by the limits without a list of that length.
inline constexpr std::uint64_t kValueCeiling = 1u << 16;
// Shares in hundredths of a percent: 10000 is the whole field.
inline constexpr std::uint64_t kWholeField = 10000;

// One value of a setting: a number of cells (or the width or height), or a share
// of the field's cells in hundredths of a percent.
struct SettingValue {
  std::uint64_t amount = 0;
  bool share = false;
  bool operator==(const SettingValue&) const = default;
};

// One item of a list: a number (first == last) or a range, with its text.
struct ValueItem {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t step = 1;
  bool share = false;
  std::string_view text;
};

struct ValueList {
  std::vector<ValueItem> items;
};

// A whole decimal number without a sign; nothing for anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

// The items of the list in text, which must outlive the list; a share only where
// shares are allowed. Nothing when the text is no such list, with what is wrong in
// error (a sentence without the option's name): an empty item, something that is
// no number, a step of 0, a range that ends before it starts, a share where none
// is taken or one over the whole field.
std::optional<ValueList> ParseValueList(std::string_view text, bool sharesAllowed,
                                        std::string& error);

// The values of the list, each range from its start up to its end in steps of its
// step; a list ends with its first value at or above kValueCeiling, which the
// limits then refuse.
std::uint64_t ValueCount(const ValueList& list);
// The values themselves, for a list whose count has been found small enough.
std::vector<SettingValue> ExpandValues(const ValueList& list);
// The item a value of the list comes from (by its position among the values).
const ValueItem& ItemOfValue(const ValueList& list, std::uint64_t position);

// A share as the options write it: "5%", "0.5%", "12.25%".
std::string ShareText(std::uint64_t hundredths);
// The count a share gives on a field of that many cells, rounded down.
inline std::uint64_t CellsOfShare(std::uint64_t hundredths, std::uint64_t cells) {
  return hundredths * cells / kWholeField;
}

}  // namespace grumbolt
