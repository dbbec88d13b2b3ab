// SPDX-License-Identifier: MIT
// Reading a list of values and inclusive ranges, counting and expanding it.
#include "experiment/value_list.h"

#include <charconv>
#include <limits>

#include "base/argument_text.h"

namespace grumbolt {

// Reads the text in two steps and works out the values only afterwards. ParseValueList cuts at
// commas, ParseItem cuts each item at colons, and ParsePart reads each piece as a number or a
// share. An item keeps just its bounds, its step and a view of its text, so a huge range costs no
// more than a small one. ValueCount, ExpandValues and ItemOfValue all rest on CountItem, which
// keeps count, values and positions in agreement; ExpandValues reserves the full count, so the
// count has to be checked first.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

namespace {

std::string Quoted(std::string_view text) {
  // Appended piece by piece: the sum of a literal and a temporary makes GCC 12 at -O3
  // warn of an overlapping copy (-Wrestrict) that cannot happen.
  std::string quoted(1, '"');
  quoted += Printable(text);
  quoted += '"';
  return quoted;
}

// "5%", "0.5%", "12.25%" in hundredths of a percent; what is wrong otherwise.
std::optional<std::uint64_t> ParseShare(std::string_view text, std::string& error) {
  // ParsePart calls this only for text that ends in '%', so there is a character to remove; the
  // messages below put it back.
  text.remove_suffix(1);  // the '%'
  const std::size_t point = text.find('.');
  const auto whole = ParseNumber(text.substr(0, point));
  std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Digits are needed on both sides of a point, so ".5%" and "5.%" are both refused.
  if (!whole || (point != std::string_view::npos && decimals.empty()) ||
      (!decimals.empty() && !ParseNumber(decimals))) {
    error = Quoted(std::string(text) + "%") + " ist kein Anteil wie 5% oder 0.5%";
    return std::nullopt;
  }
  if (decimals.size() > 2) {
    error = "der Anteil " + Quoted(std::string(text) + "%") + " hat mehr als zwei Nachkommastellen";
    return std::nullopt;
  }
  std::uint64_t hundredths = decimals.empty() ? 0 : *ParseNumber(decimals);
  // A single decimal means tenths: "0.5" reads 5 and becomes 50 hundredths, while "0.05" reads 5
  // and stays 5.
  if (decimals.size() == 1) hundredths *= 10;
  // The first test holds the whole part to 100 before it is multiplied, so the product cannot
  // wrap; the second catches 100.01, which gives 10001.
  if (*whole > kWholeField / 100 || *whole * 100 + hundredths > kWholeField) {
    error = "der Anteil " + Quoted(std::string(text) + "%") + " liegt über 100 %";
    return std::nullopt;
  }
  return *whole * 100 + hundredths;
}

// One part of an item: a number, or a share where shares are allowed.
bool ParsePart(std::string_view part, bool sharesAllowed, std::uint64_t& value, bool& share,
               std::string& error) {
  share = !part.empty() && part.back() == '%';
  if (share) {
    if (!sharesAllowed) {
      error = Quoted(part) + " ist ein Anteil, hier gehen nur Zahlen";
      return false;
    }
    const auto hundredths = ParseShare(part, error);
    if (hundredths) value = *hundredths;
    return hundredths.has_value();
  }
  // A failure here leaves error empty, which tells ParseItem to supply its general message.
  const auto number = ParseNumber(part);
  if (number) value = *number;
  return number.has_value();
}

// Reads one item, a number or a range; the reason when it is malformed.
bool ParseItem(std::string_view item, std::size_t position, bool sharesAllowed, ValueItem& out,
               std::string& error) {
  if (item.empty()) {
    error = "das " + std::to_string(position) +
            ". Element ist leer (eine Liste trennt Zahlen oder Bereiche durch Kommas: 5,10,20)";
    return false;
  }
  // The defaults serve an item without a step: it steps by 1.
  std::uint64_t parts[3] = {0, 0, 1};
  bool shares[3] = {false, false, false};
  int count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t colon = item.find(':', start);
    // Only a third colon leads here with three parts read, so a fourth part never gets written
    // past the arrays.
    if (count == 3) {
      error = "der Bereich " + Quoted(item) + " hat mehr als drei Teile (A:B oder A:B:S)";
      return false;
    }
    // Without another colon the length is npos - start, which substr cuts to the rest of the item.
    if (!ParsePart(item.substr(start, colon - start), sharesAllowed, parts[count], shares[count],
                   error)) {
      if (error.empty()) {
        error = Quoted(item) + " ist weder eine Zahl noch ein Bereich A:B oder A:B:S";
      }
      return false;
    }
    ++count;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // A range of shares steps by 1 % unless it says otherwise.
  if (count == 2 && shares[0]) parts[2] = 100;
  // A lone number becomes a range from itself to itself, which CountItem counts as one value.
  out = {parts[0], count == 1 ? parts[0] : parts[1], parts[2], shares[0], item};
  if (count == 1) return true;
  const bool allShares = shares[0] && shares[1] && (count == 2 || shares[2]);
  // The two sides differ just when some of the given parts are shares and others are not: "5%:20"
  // has a share but not all shares and is refused, "5:20" has none and passes.
  if (allShares != (shares[0] || shares[1] || (count == 3 && shares[2]))) {
    error = "im Bereich " + Quoted(item) + " sind nicht alle Teile Anteile (5%:20%:5%)";
    return false;
  }
  // CountItem divides by the step and subtracts first from last without a sign, so this test and
  // the next one keep it from dividing by zero or wrapping.
  if (out.step == 0) {
    error = "der Bereich " + Quoted(item) + " hat die Schrittweite 0 (A:B:S braucht S ≥ 1)";
    return false;
  }
  if (out.last < out.first) {
    error = "der Bereich " + Quoted(item) + " fällt (A:B:S braucht A ≤ B)";
    return false;
  }
  return true;
}

// The values of one item below the ceiling, and whether it reaches past it.
struct ItemCount {
  std::uint64_t below = 0;
  bool reachesCeiling = false;
};

// For 65530:65540:4 the top below the ceiling of 65536 is 65535, so below is 5 / 4 + 1 = 2 (65530
// and 65534). The end lies 6 past 65534, at least one step, so the range reaches the ceiling with
// 65538. Comparing the distance rather than adding the step avoids an overflow near the 64-bit
// limit.
ItemCount CountItem(const ValueItem& item) {
  if (item.first >= kValueCeiling) return {0, true};
  const std::uint64_t top = std::min(item.last, kValueCeiling - 1);
  const std::uint64_t below = (top - item.first) / item.step + 1;
  const std::uint64_t lastBelow = item.first + (below - 1) * item.step;
  return {below, item.last - lastBelow >= item.step};
}

}  // namespace

std::optional<ValueList> ParseValueList(std::string_view text, bool sharesAllowed,
                                        std::string& error) {
  ValueList list;
  error.clear();
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    ValueItem item;
    // Empty text or a trailing comma yields an empty item, which is refused, so a list that is
    // returned has at least one item.
    if (!ParseItem(text.substr(start, comma - start), list.items.size() + 1, sharesAllowed, item,
                   error)) {
      return std::nullopt;
    }
    list.items.push_back(item);
    if (comma == std::string_view::npos) return list;
    start = comma + 1;
  }
}

std::uint64_t ValueCount(const ValueList& list) {
  std::uint64_t count = 0;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  for (const ValueItem& item : list.items) {
    const ItemCount c = CountItem(item);
    // The sum stays at the largest count instead of wrapping round to a small one that would look
    // acceptable.
    count = c.below > kMost - count ? kMost : count + c.below;
    if (c.reachesCeiling) return count == kMost ? kMost : count + 1;
  }
  return count;
}

std::vector<SettingValue> ExpandValues(const ValueList& list) {
  std::vector<SettingValue> values;
  values.reserve(ValueCount(list));
  for (const ValueItem& item : list.items) {
    const ItemCount c = CountItem(item);
    std::uint64_t value = item.first;
    for (std::uint64_t n = 0; n < c.below; ++n, value += item.step) {
      values.push_back({value, item.share});
    }
    if (c.reachesCeiling) {
      // After the loop value stands one step past the last value below the ceiling, which is the
      // single value kept from there on; later items are dropped, as in ValueCount.
      values.push_back({c.below == 0 ? item.first : value, item.share});
      break;
    }
  }
  return values;
}

// Takes each item's count off the position until it falls inside one: in "5,10:30:10" position 2
// becomes 1 after the first item and lands in the range. A position past the end gives the last
// item looked at; the list must not be empty.
const ValueItem& ItemOfValue(const ValueList& list, std::uint64_t position) {
  for (const ValueItem& item : list.items) {
    const ItemCount c = CountItem(item);
    const std::uint64_t here = c.below + (c.reachesCeiling ? 1 : 0);
    if (position < here || c.reachesCeiling) return item;
    position -= here;
  }
  return list.items.back();
}

// Writes no needless zeros: 1225 gives "12.25%", 1205 "12.05%", 50 "0.5%" and 500 "5%".
std::string ShareText(std::uint64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  if (const std::uint64_t rest = hundredths % 100; rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text + "%";
}

}  // namespace grumbolt
