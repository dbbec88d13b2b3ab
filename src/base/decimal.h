// Decimal numbers as text, the one formatter of every layer: appended to a string,
// or right-aligned in a field of blanks as the console writes them.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace grumbolt {

// The decimal digits of value at the string's end.
inline void AppendDecimal(std::string& out, std::uint64_t value) {
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The length of n in decimal, its sign included.
int DecimalLength(std::int64_t n);

// n right-aligned in width columns by leading blanks, whole when longer (at most 20
// characters past the blanks). Returns the end of what was written.
char* PutDecimal(char* out, std::int64_t n, int width);

}  // namespace grumbolt
