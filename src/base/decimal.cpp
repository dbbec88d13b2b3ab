// SPDX-License-Identifier: MIT
// The decimal formatter: the common short field by hand, the rest by to_chars.
#include "base/decimal.h"

#include <algorithm>

namespace grumbolt {

int LongDecimalLength(std::int64_t n) {
  // The magnitude as unsigned, so that the smallest number has one too.
  std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  int length = n < 0 ? 2 : 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++length;
  }
  return length;
}

char* PutDecimal(char* out, std::int64_t n, int width) {
  if (n >= 0 && width <= 8 && n < 100000000) {
    // The common case by hand: digits from the right, then blanks to the field's left.
    char field[8];
    int at = 8;
    auto u = static_cast<std::uint32_t>(n);
    do {
      field[--at] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    const int first = std::min(at, 8 - width);
    for (int i = first; i < at; ++i) field[i] = ' ';
    for (int i = first; i < 8; ++i) *out++ = field[i];
    return out;
  }
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int i = length; i < width; ++i) *out++ = ' ';
  for (const char* d = digits; d != end; ++d) *out++ = *d;
  return out;
}

}  // namespace grumbolt
