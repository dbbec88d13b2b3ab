// SPDX-License-Identifier: MIT
// A row of the CSV file of populations: its header and its line.
#pragma once

#include <cstdint>
#include <string>

#include "meadow/setting_limits.h"

namespace grumbolt {

inline constexpr char kCsvHeader[] =
    "run,seed,width,height,start_grass,start_rabbits,start_foxes,round,grass,rabbits,foxes\n";

// The counts after round `round` of run `run` (numbered from 1 in the session or
// the sweep), with the settings the run started from.
struct CsvRow {
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  FieldSettings start;
  std::int64_t round = 0;
  std::uint16_t grass = 0;
  std::uint16_t rabbits = 0;
  std::uint16_t foxes = 0;
};

// Appends the row's line, its end included.
void AppendCsvLine(std::string& out, const CsvRow& row);

}  // namespace grumbolt
