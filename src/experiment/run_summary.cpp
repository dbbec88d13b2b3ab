// SPDX-License-Identifier: MIT
// A run's summary gathered from its rows, and its line.
#include "experiment/run_summary.h"

#include "base/decimal.h"

namespace grumbolt {

// Gathers a run's rows into running least, most and sum values, then formats them as one
// comma-separated line. AddRow must see the rows in order, as the last one leaves its counts as
// the final ones; AppendSummaryLine derives the means from the sums and the number of rows.
void RunSummary::AddRow(const CsvRow& row) {
  const std::uint16_t counts[] = {row.grass, row.rabbits, row.foxes};
  for (std::size_t k = 0; k < spans.size(); ++k) {
    CountSpan& span = spans[k];
    if (counts[k] < span.least) span.least = counts[k];
    if (counts[k] > span.most) span.most = counts[k];
    span.sum += counts[k];
  }
  ++rows;
  grass = row.grass;
  rabbits = row.rabbits;
  foxes = row.foxes;
}

namespace {

// The mean with three decimals, from integers alone.
void AppendMean(std::string& out, std::uint64_t sum, std::uint64_t count) {
  // With no rows the field stays empty, which also avoids a division by zero.
  if (count != 0) AppendThousandths(out, MeanThousandths(sum, count));
}

// Indexed by the value of RunEnd, so the order here must match the enum.
constexpr const char* kEndNames[] = {"rounds", "foxes", "rabbits", "signal"};

}  // namespace

void AppendSummaryLine(std::string& out, const RunSummary& s) {
  const std::uint64_t leading[] = {
      s.run,         s.seed,          s.start.width, s.start.height,
      s.start.grass, s.start.rabbits, s.start.foxes, static_cast<std::uint64_t>(s.rounds)};
  for (const std::uint64_t number : leading) {
    AppendDecimal(out, number);
    out += ',';
  }
  out += kEndNames[static_cast<int>(s.end)];
  for (const std::uint16_t count : {s.grass, s.rabbits, s.foxes}) {
    out += ',';
    AppendDecimal(out, count);
  }
  for (const CountSpan& span : s.spans) {
    out += ',';
    // Without rows least still holds its starting 65535, so nothing is printed; the commas stay to
    // keep the columns in place.
    if (s.rows > 0) AppendDecimal(out, span.least);
    out += ',';
    if (s.rows > 0) AppendDecimal(out, span.most);
    out += ',';
    AppendMean(out, span.sum, s.rows);
  }
  // An empty field means that no such round was recorded.
  for (const auto& round : {s.foxesDiedOut, s.rabbitsDiedOut}) {
    out += ',';
    if (round) AppendDecimal(out, static_cast<std::uint64_t>(*round));
  }
  out += '\n';
}

}  // namespace grumbolt
