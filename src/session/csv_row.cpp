// SPDX-License-Identifier: MIT
// A CSV row's line: its numbers in decimal, separated by commas.
#include "session/csv_row.h"

#include "base/decimal.h"

namespace grumbolt {

void AppendCsvLine(std::string& out, const CsvRow& row) {
  const FieldSettings& s = row.start;
  const std::uint64_t numbers[] = {
      row.run,   row.seed,    s.width,  s.height,
      s.grass,   s.rabbits,   s.foxes,  static_cast<std::uint64_t>(row.round),
      row.grass, row.rabbits, row.foxes};
  for (const std::uint64_t number : numbers) {
    AppendDecimal(out, number);
    out += ',';
  }
  out.back() = '\n';
}

}  // namespace grumbolt
