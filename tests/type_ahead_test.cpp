// SPDX-License-Identifier: MIT
// The type-ahead buffer: fifteen whole keys, the newest kept, extended keys whole.
#include "terminal/type_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grumbolt {
namespace {

// Every byte the buffer gives after the runs were added, taking `takenBetween`
// bytes after each run but the last.
std::string Drain(const std::vector<std::string>& runs, std::size_t takenBetween = 0) {
  TypeAhead buffer;
  std::string out;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    buffer.Add(runs[r]);
    for (std::size_t n = 0; r + 1 < runs.size() && n < takenBetween && !buffer.Empty(); ++n) {
      out.push_back(static_cast<char>(buffer.TakeByte()));
    }
  }
  while (!buffer.Empty()) out.push_back(static_cast<char>(buffer.TakeByte()));
  return out;
}

const std::string kUp("\0H", 2);  // an extended key: 0 and the scan code of the up arrow
const std::string kDown("\0P", 2);

TEST(TypeAhead, HoldsFifteenKeysAndPushesTheOldestOut) {
  struct Case {
    const char* name;
    std::vector<std::string> runs;
    std::size_t takenBetween;
    std::string expected;
  };
  const Case cases[] = {
      {"fewer than fifteen", {"abc"}, 0, "abc"},
      {"exactly fifteen", {"abcdefghijklmno"}, 0, "abcdefghijklmno"},
      {"one too many: the first goes", {"abcdefghijklmnop"}, 0, "bcdefghijklmnop"},
      {"a paste, then Esc: Esc survives last",
       {std::string(5000, 'x') + "\x1b"},
       0,
       std::string(14, 'x') + "\x1b"},
      {"in two reads", {"abcdefghij", "klmnopqrst"}, 0, "fghijklmnopqrst"},
      {"keys taken meanwhile make room", {"abcdefghij", "klmnopqrst"}, 5, "abcdefghijklmnopqrst"},
      {"an extended key counts as one", {kUp + "abcdefghijklmn"}, 0, kUp + "abcdefghijklmn"},
      {"an extended key goes whole", {kUp + "abcdefghijklmno"}, 0, "abcdefghijklmno"},
      {"extended keys among the newest",
       {"abcdefghijklmnop" + kDown + kUp},
       0,
       "defghijklmnop" + kDown + kUp},
      // Its 0 taken, the scan code is owed to the reader and stays, whatever comes.
      {"half an extended key taken",
       {kUp + "a", std::string(20, 'z')},
       1,
       std::string(1, '\0') + "H" + std::string(15, 'z')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Drain(c.runs, c.takenBetween), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace grumbolt
