// SPDX-License-Identifier: MIT
// A setting's values as the command line gives them: numbers, lists and inclusive
// ranges, a value past every limit, and the malformed ones.
#include "experiment/value_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace grumbolt {
namespace {

TEST(ValueList, NumbersListsAndInclusiveRanges) {
  struct Case {
    std::string_view text;
    std::vector<std::uint64_t> values;
    std::optional<std::uint64_t> tooLarge;
  };
  const Case cases[] = {
      {"50", {50}, {}},
      {"007", {7}, {}},
      {"50,150,300", {50, 150, 300}, {}},
      {"300,50,50", {300, 50, 50}, {}},
      {"50:300:50", {50, 100, 150, 200, 250, 300}, {}},
      {"50:300:100", {50, 150, 250}, {}},
      {"3:6", {3, 4, 5, 6}, {}},
      {"5:5", {5}, {}},
      {"5:5:9", {5}, {}},
      {"1:3,10,20:30:10", {1, 2, 3, 10, 20, 30}, {}},
      {"0:200000:40000", {0, 40000}, 80000},
      {"70000", {}, 70000},
      {"18446744073709551615", {}, 18446744073709551615u},
      {"1:18446744073709551615:18446744073709551615", {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ValueList> list = ParseValueList(c.text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->values, c.values);
    EXPECT_EQ(list->tooLarge, c.tooLarge);
  }
  for (std::string_view text :
       {"", ",", "5,", ",5", "5,,6", "a", "5x", "-1", "+1", " 5", "5:", ":5", "5:1", "5:10:0",
        "1:2:3:4", "5::6", "1:2:-1", "18446744073709551616"}) {
    EXPECT_FALSE(ParseValueList(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace grumbolt
