// SPDX-License-Identifier: MIT
// The seed lines, and the session's rows: when they are due and where they go.
#include "session/session_record.h"

#include <unistd.h>

#include <cstdio>

#include "base/bounded_write.h"
#include "base/decimal.h"
#include "base/ending_signals.h"
#include "base/exit_status.h"
#include "base/fatal_error.h"
#include "meadow/setting_limits.h"

namespace grumbolt {

CsvRow RowOf(const MeadowRecord& m, const SessionRecord* session) {
  const FieldSettings start = session != nullptr ? session->runStart : FieldSettings{};
  return {m.random.runsSeeded,  m.random.lastSeed,       start,
          m.roundCount,         m.population.grassCount, m.population.rabbitCount,
          m.population.foxCount};
}

bool OpenSession(SessionRecord& session, const std::optional<std::string>& csvPath,
                 std::optional<std::int64_t> every) {
  session.every = every;
  if (!csvPath) return true;
  try {
    session.csv.emplace(*csvPath);
  } catch (const FatalError& error) {
    // A signal that cut the opening short (a named pipe waiting for its reader) is
    // no failure of the file: the program ends as the signal asks.
    if (EndingSignal() == 0) std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return false;
  }
  return true;
}

int StatusOfFailedOpen() {
  return EndingSignal() != 0 ? ExitStatusForSignal(EndingSignal()) : 1;
}

namespace {

void AddRow(SessionRecord& s, const CsvRow& row) {
  s.lastRowRound = row.round;
  if (s.sink != nullptr) {
    s.sink->Add(row);
  } else {
    s.csv->Add(row);
  }
}

}  // namespace

void StartRowsOfRun(const MeadowRecord& m, RowSchedule& rows) {
  if (rows.session == nullptr || (!rows.session->csv && rows.session->sink == nullptr)) return;
  SessionRecord& s = *rows.session;
  s.rowEvery = s.every.value_or(FieldCells(m.fieldWidth, m.fieldHeight));
  s.runStart = {m.fieldWidth, m.fieldHeight, m.population.grassCount, m.population.rabbitCount,
                m.population.foxCount};
  AddRow(s, RowOf(m, &s));
  if (s.sink == nullptr) s.csv->Flush();
  rows.nextRowRound = m.roundCount + s.rowEvery;
}

void WriteDueRow(const MeadowRecord& m, RowSchedule& rows) {
  SessionRecord& s = *rows.session;
  AddRow(s, RowOf(m, &s));
  rows.nextRowRound += s.rowEvery;
}

void WriteLastRow(const MeadowRecord& m, RowSchedule& rows) {
  if (rows.nextRowRound == kNoRowDue || rows.session->lastRowRound == m.roundCount) return;
  AddRow(*rows.session, RowOf(m, rows.session));
}

void NoteRunSeed(SessionRecord& session, std::uint64_t run, std::uint64_t seed, std::uint64_t count,
                 std::uint64_t step) {
  if (count == 0) return;
  if (!session.seeds.empty()) {
    SeedRange& last = session.seeds.back();
    // A range of one run takes the step of the runs after it.
    const std::uint64_t lastStep = last.count == 1 ? step : last.step;
    if (lastStep == step && last.firstRun + last.count * step == run &&
        last.firstSeed + last.count * step == seed) {
      last.step = step;
      last.count += count;
      return;
    }
  }
  session.seeds.push_back({run, seed, count, step});
}

namespace {

// The lines of one range whose seeds do not wrap.
void AppendSeedLines(std::string& lines, const SeedRange& range, bool asOneLine) {
  if (asOneLine && range.count > 1) {
    lines += "Läufe ";
    AppendDecimal(lines, range.firstRun);
    lines += " bis ";
    AppendDecimal(lines, range.firstRun + (range.count - 1) * range.step);
    if (range.step > 1) {
      lines += ", jeder ";
      AppendDecimal(lines, range.step);
      lines += '.';
    }
    lines += ": --seed ";
    AppendDecimal(lines, range.firstSeed);
    lines += " bis ";
    AppendDecimal(lines, range.firstSeed + (range.count - 1) * range.step);
    lines += '\n';
    return;
  }
  for (std::uint64_t k = 0; k < range.count; ++k) {
    lines += "Lauf ";
    AppendDecimal(lines, range.firstRun + k * range.step);
    lines += ": --seed ";
    AppendDecimal(lines, range.firstSeed + k * range.step);
    lines += '\n';
  }
}

}  // namespace

std::string SeedLines(const SessionRecord& session) {
  std::uint64_t runs = 0;
  for (const SeedRange& range : session.seeds) runs += range.count;
  std::string lines;
  for (const SeedRange& range : session.seeds) {
    // Seeds count modulo 2^64: a range that passes the largest is told as two, the
    // second from the seed after the wrap, so that each line's seeds rise.
    const std::uint64_t lastBeforeWrap = (UINT64_MAX - range.firstSeed) / range.step;
    if (range.count - 1 > lastBeforeWrap) {
      const std::uint64_t beforeWrap = lastBeforeWrap + 1;
      AppendSeedLines(lines, {range.firstRun, range.firstSeed, beforeWrap, range.step}, runs > 10);
      AppendSeedLines(
          lines,
          {range.firstRun + beforeWrap * range.step, range.firstSeed + beforeWrap * range.step,
           range.count - beforeWrap, range.step},
          runs > 10);
    } else {
      AppendSeedLines(lines, range, runs > 10);
    }
  }
  return lines;
}

int EndSession(SessionRecord& session, int status) {
  if (session.csv) {
    const std::string error = session.csv->Finish();
    session.readerGone = session.csv->ReaderGone();
    // A reader that went away is told by the status alone, as a shell expects of it.
    if (!error.empty() && !session.readerGone) {
      std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  // Past stdio, whose buffer an interrupted write would leave half written: the lines
  // go out whole, waiting for a slow standard error only as long as a signal allows.
  WriteWhole(STDERR_FILENO, SeedLines(session), AfterEndingSignal::kGrace, true);
  return status;
}

}  // namespace grumbolt
