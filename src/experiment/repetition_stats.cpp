// SPDX-License-Identifier: MIT
// The statistics across repetitions: exact sums per round, their lines in
// integer arithmetic alone.
#include "experiment/repetition_stats.h"

#include <cmath>

#include "base/decimal.h"
#include "experiment/value_list.h"

namespace grumbolt {

// Turns the rows of a sweep into one line per combination and round. StatsOfRowLines parses each
// line, finds the run's combination and passes the row to AddRow, which gathers integer moments
// per round. A change of combination, or Finish after the last row, makes WriteCombination format
// the gathered rounds, send them to write_ and empty the map for the next combination.
void CountMoments::Add(std::uint16_t value) {
  ++count;
  sum += value;
  squares += static_cast<unsigned __int128>(value) * value;
  if (value < least) least = value;
  if (value > most) most = value;
}

std::uint64_t MeanThousandths(const CountMoments& m) {
  return MeanThousandths(m.sum, m.count);
}

namespace {

// The whole square root of n, rounded down.
std::uint64_t WholeSquareRoot(std::uint64_t n) {
  // A double holds 53 bits exactly, so for a larger n the guess may miss the whole root.
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  // The floating-point guess put right by integers: exact whatever its rounding.
  while (root > 0 && static_cast<unsigned __int128>(root) * root > n) --root;
  while (static_cast<unsigned __int128>(root + 1) * (root + 1) <= n) ++root;
  return root;
}

}  // namespace

std::uint64_t DeviationThousandths(const CountMoments& m) {
  // sd = sqrt(N / D) with N = n Σx² − (Σx)² and D = n (n − 1). Twice its thousandths,
  // rounded down, is the whole root of floor(4·10^6 N / D); halving that plus one
  // rounds the thousandths half up.
  const auto n = static_cast<unsigned __int128>(m.count);
  // The unsigned difference cannot wrap: n Σx² is at least (Σx)², and equal when all counts are
  // the same.
  const unsigned __int128 spread = n * m.squares - static_cast<unsigned __int128>(m.sum) * m.sum;
  // n must be at least 2, or this divides by zero; WriteCombination checks that. Counts 1, 2 and 4
  // give spread 3 · 21 − 49 = 14 and quotient 56,000,000 / 6 = 9,333,333, whose root 3055 becomes
  // 1528, that is 1.528.
  const unsigned __int128 quotient = spread * 4'000'000 / (n * (n - 1));
  // The cast loses nothing: 16-bit counts keep the variance below 2^32, and four million times
  // that fits in 64 bits.
  return (WholeSquareRoot(static_cast<std::uint64_t>(quotient)) + 1) / 2;
}

void RepetitionStats::AddRow(std::uint64_t combination, const CsvRow& row) {
  // This must come before combination_ and start_ change, since the lines written are built from
  // them. A combination that came back later would get a second set of lines.
  if (any_ && combination != combination_) WriteCombination();
  if (rounds_.empty()) {
    combination_ = combination;
    start_ = row.start;
  }
  any_ = true;
  // A round not seen before starts with fresh moments; the map's order makes the lines ascend by
  // round.
  Moments& moments = rounds_[row.round];
  moments[0].Add(row.grass);
  moments[1].Add(row.rabbits);
  moments[2].Add(row.foxes);
}

void RepetitionStats::Finish() {
  if (!rounds_.empty()) WriteCombination();
}

void RepetitionStats::WriteCombination() {
  std::string lines;
  std::string lead;
  // Combinations count from 0 inside and from 1 in the output. These leading fields are the same
  // for each round, so they are formatted once.
  for (const std::uint64_t number :
       {combination_ + 1, std::uint64_t{start_.width}, std::uint64_t{start_.height},
        std::uint64_t{start_.grass}, std::uint64_t{start_.rabbits}, std::uint64_t{start_.foxes}}) {
    AppendDecimal(lead, number);
    lead += ',';
  }
  for (const auto& [round, moments] : rounds_) {
    lines += lead;
    AppendDecimal(lines, static_cast<std::uint64_t>(round));
    lines += ',';
    // AddRow feeds all three species together, so the count of grass serves as the number of runs.
    AppendDecimal(lines, moments[0].count);
    for (const CountMoments& m : moments) {
      lines += ',';
      AppendThousandths(lines, MeanThousandths(m));
      lines += ',';
      // One run has no spread to tell: the field is left empty.
      if (m.count > 1) AppendThousandths(lines, DeviationThousandths(m));
      lines += ',';
      AppendDecimal(lines, m.least);
      lines += ',';
      AppendDecimal(lines, m.most);
    }
    lines += '\n';
  }
  // The empty map tells AddRow to take the next combination's number and settings, and keeps a
  // repeated Finish from writing again.
  rounds_.clear();
  write_(lines);
}

bool ParseCsvRow(std::string_view line, CsvRow& row) {
  std::uint64_t fields[11];
  std::size_t count = 0;
  for (std::size_t start = 0; count < std::size(fields);) {
    const std::size_t comma = line.find(',', start);
    // Without a further comma the length is larger than what remains, and substr cuts it to the
    // end of the line.
    const auto number = ParseNumber(line.substr(start, comma - start));
    if (!number) return false;
    fields[count++] = *number;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // These bounds come before the narrowing casts below, so that no value is cut short; row is
  // untouched on failure.
  if (count != std::size(fields) || fields[2] > 80 || fields[3] > 25 || fields[4] > UINT16_MAX ||
      fields[5] > UINT16_MAX || fields[6] > UINT16_MAX || fields[7] > INT64_MAX ||
      fields[8] > UINT16_MAX || fields[9] > UINT16_MAX || fields[10] > UINT16_MAX) {
    return false;
  }
  row.run = fields[0];
  row.seed = fields[1];
  row.start = {static_cast<std::uint8_t>(fields[2]), static_cast<std::uint8_t>(fields[3]),
               static_cast<std::uint16_t>(fields[4]), static_cast<std::uint16_t>(fields[5]),
               static_cast<std::uint16_t>(fields[6])};
  row.round = static_cast<std::int64_t>(fields[7]);
  row.grass = static_cast<std::uint16_t>(fields[8]);
  row.rabbits = static_cast<std::uint16_t>(fields[9]);
  row.foxes = static_cast<std::uint16_t>(fields[10]);
  return true;
}

bool StatsOfRowLines(const ExperimentOptions& o, std::span<const std::string_view> lines,
                     std::string& out) {
  std::string text = kStatsHeader;
  RepetitionStats stats([&](std::string_view part) { text += part; });
  // sizeof counts the closing null; it and the character before it are dropped, as the lines
  // compared have lost their newline.
  const std::string_view header(kCsvHeader, sizeof kCsvHeader - 2);
  for (std::string_view line : lines) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (line == header) continue;
    CsvRow row;
    // The run number is checked against the sweep before CombinationOfRun gets it.
    if (!ParseCsvRow(line, row) || row.run < 1 || row.run > TotalRuns(o)) return false;
    stats.AddRow(CombinationOfRun(o, row.run), row);
  }
  stats.Finish();
  out = std::move(text);
  return true;
}

}  // namespace grumbolt
