// SPDX-License-Identifier: MIT
// The bordered field taken from the grid, put back and counted.
#include "meadow/bordered_field.h"

namespace grumbolt {

void BorderedField::Take(const MeadowGrid& grid, int width, int height) {
  cells_.fill(kOneHotEmpty);
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) cells_[Offset(x, y)] = OneHotOf(grid.At(x, y));
  }
}

void BorderedField::PutInto(MeadowGrid& grid, int width, int height) const {
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) grid.At(x, y) = CodeOfOneHot(At(x, y));
  }
}

Population BorderedField::Count() const {
  // Eight cells at a time: each kind's bit of every byte added into a byte of its
  // sum, which 255 words at most cannot overflow (the field has 328).
  constexpr std::uint64_t kLow = 0x0101010101010101ULL;
  std::uint64_t sums[3] = {0, 0, 0};
  std::uint64_t totals[3] = {0, 0, 0};
  constexpr std::size_t kWords = sizeof cells_ / sizeof(std::uint64_t);
  for (std::size_t start = 0; start < kWords; start += 255) {
    const std::size_t end = start + 255 < kWords ? start + 255 : kWords;
    for (std::size_t i = start; i < end; ++i) {
      std::uint64_t word;
      std::memcpy(&word, cells_.data() + 8 * i, sizeof word);
      for (int kind = 0; kind < 3; ++kind) sums[kind] += word >> kind & kLow;
    }
    for (int kind = 0; kind < 3; ++kind) {
      // The bytes' sum gathered in the top byte.
      totals[kind] += (sums[kind] & 0x00FF00FF00FF00FFULL) * 0x0001000100010001ULL >> 48;
      totals[kind] += (sums[kind] >> 8 & 0x00FF00FF00FF00FFULL) * 0x0001000100010001ULL >> 48;
      sums[kind] = 0;
    }
  }
  return {static_cast<std::uint16_t>(totals[0]), static_cast<std::uint16_t>(totals[1]),
          static_cast<std::uint16_t>(totals[2])};
}

}  // namespace grumbolt
