// SPDX-License-Identifier: MIT
// The summary of a batch run: how it ended, its last counts, each species' least,
// most and mean count over the run's rows, and the rounds the species died out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "meadow/setting_limits.h"
#include "session/session_record.h"

namespace grumbolt {

inline constexpr char kSummaryHeader[] =
    "run,seed,width,height,start_grass,start_rabbits,start_foxes,rounds,end,grass,rabbits,foxes,"
    "min_grass,max_grass,mean_grass,min_rabbits,max_rabbits,mean_rabbits,min_foxes,max_foxes,"
    "mean_foxes,foxes_died_out,rabbits_died_out\n";

enum class RunEnd : std::uint8_t { kRounds, kFoxes, kRabbits, kSignal };

// One species' counts over a run's rows.
struct CountSpan {
  std::uint16_t least = UINT16_MAX;
  std::uint16_t most = 0;
  std::uint64_t sum = 0;
};

struct RunSummary {
  std::uint64_t run = 0;
  std::uint64_t seed = 0;
  FieldSettings start;
  std::int64_t rounds = 0;
  RunEnd end = RunEnd::kRounds;
  std::uint16_t grass = 0;
  std::uint16_t rabbits = 0;
  std::uint16_t foxes = 0;
  // Grass, rabbits, foxes.
  std::array<CountSpan, 3> spans{};
  std::uint64_t rows = 0;
  // The first round after which no cell of the species was left.
  std::optional<std::int64_t> foxesDiedOut;
  std::optional<std::int64_t> rabbitsDiedOut;

  // Takes a row of the run into the spans, and its counts as the last ones.
  void AddRow(const CsvRow& row);
};

// The summary's line, its end included; the means with three decimals.
void AppendSummaryLine(std::string& out, const RunSummary& summary);

}  // namespace grumbolt
