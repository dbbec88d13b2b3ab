// SPDX-License-Identifier: MIT
// The bordered field taken from the grid and put back.
#include "meadow/bordered_field.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace grumbolt {

void BorderedField::Take(const MeadowGrid& grid, int width, int height) {
  cells_.fill(kFastEmpty);
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) cells_[Offset(x, y)] = FastCellOf(grid.At(x, y));
  }
}

namespace {

using Rows = BorderedField::SixteenRows;

// Sixteen cells' codes, their marks taken off: a compare for each kind.
Rows CodesOf(Rows cells) {
  const Rows kinds = cells & kFastKindBits;
  const auto is = [&kinds](FastCell kind, CellCode code) {
    return reinterpret_cast<Rows>(kinds == kind) & static_cast<std::uint8_t>(code - kEmpty);
  };
  return static_cast<std::uint8_t>(kEmpty) + is(kFastGrass, kGrass) + is(kFastRabbit, kRabbit) +
         is(kFastFox, kFox);
}

}  // namespace

// A column sixteen rows at a time: its first sixteen and its last (which overlap),
// or the first sixteen's codes cut to the column's rows.
void BorderedField::PutInto(MeadowGrid& grid, int width, int height) const {
  const auto rows = static_cast<std::size_t>(height);
  for (int x = 1; x <= width; ++x) {
    const FastCell* const column = cells_.data() + Offset(static_cast<std::uint32_t>(x), 1);
    CellCode* const codes = &grid.At(x, 1);
    Rows first;
    std::memcpy(&first, column, sizeof first);
    first = CodesOf(first);
    if (rows < sizeof(Rows)) {
      std::memcpy(codes, &first, rows);
      continue;
    }
    Rows last;
    std::memcpy(&last, column + rows - sizeof(Rows), sizeof last);
    last = CodesOf(last);
    std::memcpy(codes, &first, sizeof first);
    std::memcpy(codes + rows - sizeof(Rows), &last, sizeof last);
  }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The codes of sixteen cells from here on, by the table of the kinds' codes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i CodesOfSixteen(__m128i table,
                                                                          const FastCell* cells) {
  const __m128i kinds =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), _mm_set1_epi8(0x0F));
  return _mm_shuffle_epi8(table, kinds);
}

}  // namespace

// The kinds are below 16 and the marks above them, so a cell's four low bits pick
// its code from a table of sixteen. A column's first sixteen rows and its last
// sixteen (which overlap), each loaded, shuffled and stored as it lies.
[[gnu::target("avx2")]] void BorderedField::PutIntoByShuffles(MeadowGrid& grid, int width,
                                                              int height) const {
  static_assert(kFastFox < 16 && kFastRabbit < 16 && kFastGrass < 16);
  alignas(16) std::uint8_t codeOf[16];
  for (int kind = 0; kind < 16; ++kind) {
    codeOf[kind] = static_cast<std::uint8_t>(CodeOfFastCell(static_cast<FastCell>(kind)));
  }
  const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(codeOf));
  if (height < 16) {
    PutInto(grid, width, height);
    return;
  }
  for (int x = 1; x <= width; ++x) {
    CellCode* const to = &grid.At(x, 1);
    const FastCell* const column = cells_.data() + Offset(static_cast<std::uint32_t>(x), 0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), CodesOfSixteen(table, column + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + height - 16),
                     CodesOfSixteen(table, column + height - 15));
  }
}
#endif

}  // namespace grumbolt
