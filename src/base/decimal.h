// SPDX-License-Identifier: MIT
// Whole numbers in decimal, for every layer: appended to a string, their length, or
// right-aligned in a field of blanks as the console writes them.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace grumbolt {

// The decimal digits of value at the string's end.
inline void AppendDecimal(std::string& out, std::uint64_t value) {
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // By pointer and length: the iterator form makes GCC 12 at -O3 warn of an
  // overlapping copy (-Wrestrict) that cannot happen.
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// A number given in thousandths, with its three decimals: 12345 as "12.345".
inline void AppendThousandths(std::string& out, std::uint64_t thousandths) {
  AppendDecimal(out, thousandths / 1000);
  const auto fraction = static_cast<unsigned>(thousandths % 1000);
  out += '.';
  out += static_cast<char>('0' + fraction / 100);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

// The mean sum / count in thousandths, rounded half up, from integers alone, so
// that it reads the same on every machine and in every locale.
inline std::uint64_t MeanThousandths(unsigned __int128 sum, std::uint64_t count) {
  return static_cast<std::uint64_t>((sum * 1000 + count / 2) / count);
}

// The length in decimal of numbers outside 0 to 99999999, its sign included.
int LongDecimalLength(std::int64_t n);

// The length of n in decimal, its sign included: in line and without a branch for
// the counters' common range, which the status panel asks on every update.
[[gnu::always_inline]] inline int DecimalLength(std::int64_t n) {
  if (n >= 0 && n < 100'000'000) {
    int digits = 1;
    for (std::int64_t power = 10; power < 100'000'000; power *= 10) digits += n >= power;
    return digits;
  }
  return LongDecimalLength(n);
}

// n right-aligned in width columns by leading blanks, whole when longer (at most 20
// characters past the blanks). Returns the end of what was written.
char* PutDecimal(char* out, std::int64_t n, int width);

}  // namespace grumbolt
