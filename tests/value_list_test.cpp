// SPDX-License-Identifier: MIT
// A setting's values as the command line gives them: numbers, lists and inclusive
// ranges, shares of the field, a value past every limit, the malformed ones with
// what is wrong with them, and lists counted without being expanded.
#include "experiment/value_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grumbolt {
namespace {

std::vector<std::uint64_t> Amounts(const std::vector<SettingValue>& values) {
  std::vector<std::uint64_t> amounts;
  for (const SettingValue& v : values) amounts.push_back(v.amount);
  return amounts;
}

// Counts and values, a range ending at its last step before its end and a list
// ending at its first value past every limit (which the limits then refuse).
TEST(ValueList, NumbersListsAndInclusiveRanges) {
  struct Case {
    std::string_view text;
    std::vector<std::uint64_t> values;
  };
  const Case cases[] = {
      {"50", {50}},
      {"007", {7}},
      {"50,150,300", {50, 150, 300}},
      {"300,50,50", {300, 50, 50}},
      {"50:300:50", {50, 100, 150, 200, 250, 300}},
      {"50:300:100", {50, 150, 250}},
      {"10:45:10", {10, 20, 30, 40}},
      {"3:6", {3, 4, 5, 6}},
      {"5:5", {5}},
      {"5:5:9", {5}},
      {"1:3,10,20:30:10", {1, 2, 3, 10, 20, 30}},
      {"0:200000:40000", {0, 40000, 80000}},
      {"70000", {70000}},
      {"70000,1:5", {70000}},
      {"65535:65536", {65535, 65536}},
      {"18446744073709551615", {18446744073709551615u}},
      {"1:18446744073709551615:18446744073709551615", {1}},
      {"65530:18446744073709551615:3", {65530, 65533, 65536}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<ValueList> list = ParseValueList(c.text, false, error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(ValueCount(*list), c.values.size());
    const std::vector<SettingValue> values = ExpandValues(*list);
    EXPECT_EQ(Amounts(values), c.values);
    for (const SettingValue& v : values) EXPECT_FALSE(v.share);
  }
}

// Shares in hundredths of a percent, alone, in lists and in ranges; the count a
// share gives, rounded down.
TEST(ValueList, SharesOfTheField) {
  struct Case {
    std::string_view text;
    std::vector<std::uint64_t> hundredths;
  };
  const Case cases[] = {
      {"5%", {500}},
      {"0.5%", {50}},
      {"12.25%", {1225}},
      {"100%", {10000}},
      {"0%", {0}},
      {"1%:3%", {100, 200, 300}},
      {"1%:2%:0.5%", {100, 150, 200}},
      {"5%,7", {500, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<ValueList> list = ParseValueList(c.text, true, error);
    ASSERT_TRUE(list) << error;
    const std::vector<SettingValue> values = ExpandValues(*list);
    EXPECT_EQ(Amounts(values), c.hundredths);
    EXPECT_TRUE(values.front().share);
  }
  EXPECT_EQ(ShareText(500), "5%");
  EXPECT_EQ(ShareText(50), "0.5%");
  EXPECT_EQ(ShareText(1225), "12.25%");
  EXPECT_EQ(CellsOfShare(500, 1500), 75u);
  EXPECT_EQ(CellsOfShare(50, 1975), 9u);  // 9.875 rounded down
  EXPECT_EQ(CellsOfShare(10000, 1), 1u);
}

// Each malformed list says what is wrong with which item.
TEST(ValueList, MalformedListsNameTheItemAndTheRule) {
  const std::string_view empty =
      ". Element ist leer (eine Liste trennt Zahlen oder Bereiche durch Kommas: 5,10,20)";
  struct Case {
    std::string_view text;
    bool shares;
    std::string error;
  };
  const Case cases[] = {
      {"", false, "das 1" + std::string(empty)},
      {",", false, "das 1" + std::string(empty)},
      {"5,", false, "das 2" + std::string(empty)},
      {"5,,6", false, "das 2" + std::string(empty)},
      {"a", false, "\"a\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"1,5x", false, "\"5x\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"-1", false, "\"-1\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"+1", false, "\"+1\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {" 5", false, "\" 5\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"5:", false, "\"5:\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {":5", false, "\":5\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"5::6", false, "\"5::6\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"18446744073709551616", false,
       "\"18446744073709551616\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"5:1", false, "der Bereich \"5:1\" fällt (A:B:S braucht A ≤ B)"},
      {"1,20:10", false, "der Bereich \"20:10\" fällt (A:B:S braucht A ≤ B)"},
      {"5:10:0", false, "der Bereich \"5:10:0\" hat die Schrittweite 0 (A:B:S braucht S ≥ 1)"},
      {"1:2:3:4", false, "der Bereich \"1:2:3:4\" hat mehr als drei Teile (A:B oder A:B:S)"},
      {"1:2:-1", false, "\"1:2:-1\" ist weder eine Zahl noch ein Bereich A:B oder A:B:S"},
      {"5%", false, "\"5%\" ist ein Anteil, hier gehen nur Zahlen"},
      {"101%", true, "der Anteil \"101%\" liegt über 100 %"},
      {"100.01%", true, "der Anteil \"100.01%\" liegt über 100 %"},
      {"0.125%", true, "der Anteil \"0.125%\" hat mehr als zwei Nachkommastellen"},
      {"5.%", true, "\"5.%\" ist kein Anteil wie 5% oder 0.5%"},
      {"%", true, "\"%\" ist kein Anteil wie 5% oder 0.5%"},
      {"1%:5", true, "im Bereich \"1%:5\" sind nicht alle Teile Anteile (5%:20%:5%)"},
      {"1:5:1%", true, "im Bereich \"1:5:1%\" sind nicht alle Teile Anteile (5%:20%:5%)"},
      {"1%:5%:0%", true, "der Bereich \"1%:5%:0%\" hat die Schrittweite 0 (A:B:S braucht S ≥ 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseValueList(c.text, c.shares, error));
    EXPECT_EQ(error, c.error);
  }
}

// A list is counted from its text: ranges of many values cost nothing until they
// are expanded, and a count past 64 bits is held at the largest.
TEST(ValueList, CountedWithoutExpanding) {
  std::string text;
  for (int i = 0; i < 6000; ++i) text += "0:65535:1,";
  text += "7";
  ASSERT_GT(text.size(), 60'000u);
  std::string error;
  const std::optional<ValueList> list = ParseValueList(text, false, error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(ValueCount(*list), 6000u * 65536 + 1);
  EXPECT_EQ(list->items.size(), 6001u);
  // The item a value comes from, for the messages.
  EXPECT_EQ(ItemOfValue(*list, 65536).text, "0:65535:1");
  EXPECT_EQ(ItemOfValue(*list, 6000u * 65536).text, "7");
}

}  // namespace
}  // namespace grumbolt
