// SPDX-License-Identifier: MIT
// The decimal formatter: fields of blanks and digits, lengths and appended digits at
// the edges of their ranges.
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace grumbolt {
namespace {

// Pins the decimal formatter at the ends of its number ranges and around the width of a field. The
// width is a minimum: shorter numbers get blanks on the left, longer ones are written whole.
// PutDecimal fills a caller's buffer and returns the end of the text, while AppendDecimal extends
// a string.
struct FieldCase {
  std::int64_t n;
  int width;
  const char* text;
};

TEST(Decimal, PutDecimalRightAlignsInTheFieldAndKeepsLongerNumbersWhole) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const FieldCase cases[] = {
      {0, 0, "0"},
      {0, 3, "  0"},
      {7, 1, "7"},
      {42, 5, "   42"},
      {12345678, 8, "12345678"},    // the hand-made path's largest field, filled
      {123456789, 8, "123456789"},  // one digit more than the field
      {99999999, 2, "99999999"},
      {100000000, 10, " 100000000"},
      {-5, 3, " -5"},
      {-5, 0, "-5"},
      {kMax, 0, "9223372036854775807"},
      {kMin, 22, "  -9223372036854775808"},
  };
  for (const FieldCase& c : cases) {
    // Must hold the longer of number and field; the longest text here has 22 characters.
    char out[64];
    const char* const end = PutDecimal(out, c.n, c.width);
    // The length comes from the returned end, so the check needs no terminating NUL.
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(end - out)), c.text)
        << c.n << " in " << c.width;
  }
}

TEST(Decimal, DecimalLengthCountsTheSignAndEveryDigit) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // The smallest value has 19 digits and a sign, hence 20; its magnitude does not fit in a signed
  // 64-bit integer, so plain negation would overflow.
  const struct {
    std::int64_t n;
    int length;
  } cases[] = {{0, 1},        {9, 1},         {10, 2},    {-1, 2},   {-10, 3},
               {99999999, 8}, {100000000, 9}, {kMax, 19}, {kMin, 20}};
  for (const auto& c : cases) EXPECT_EQ(DecimalLength(c.n), c.length) << c.n;
}

TEST(Decimal, AppendDecimalAddsTheDigitsAtTheEnd) {
  std::string out = "x=";
  AppendDecimal(out, 0);
  out += ',';
  // This 20-digit value lies above the signed range and would come out wrong through a signed
  // parameter.
  AppendDecimal(out, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(out, "x=0,18446744073709551615");
}

}  // namespace
}  // namespace grumbolt
