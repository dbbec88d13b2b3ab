// SPDX-License-Identifier: MIT
// Reading a list of values and inclusive ranges.
#include "experiment/value_list.h"

#include <charconv>

namespace grumbolt {

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

namespace {

// Adds one item, a number or a range; false when it is malformed.
bool AddItem(std::string_view item, ValueList& list) {
  std::uint64_t parts[3] = {0, 0, 1};
  int count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t colon = item.find(':', start);
    if (count == 3) return false;
    const auto number = ParseNumber(item.substr(start, colon - start));
    if (!number) return false;
    parts[count++] = *number;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  const auto [first, last, step] = parts;
  if (count == 1) {
    if (first >= kValueCeiling)
      list.tooLarge = first;
    else
      list.values.push_back(first);
    return true;
  }
  if (step == 0 || last < first) return false;
  // Step by step up to the end, or to the first value past every limit.
  for (std::uint64_t value = first;; value += step) {
    if (value >= kValueCeiling) {
      list.tooLarge = value;
      break;
    }
    list.values.push_back(value);
    if (last - value < step) break;
  }
  return true;
}

}  // namespace

std::optional<ValueList> ParseValueList(std::string_view text) {
  ValueList list;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    if (!AddItem(text.substr(start, comma - start), list)) return std::nullopt;
    if (list.tooLarge) return list;
    if (comma == std::string_view::npos) return list;
    start = comma + 1;
  }
}

}  // namespace grumbolt
