// SPDX-License-Identifier: MIT
// The join of a sweep's parts: every file checked first, so that a refusal writes
// nothing, then the runs taken from the parts in turn.
#include "experiment/sweep_join.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "base/argument_text.h"
#include "base/bounded_write.h"
#include "base/ending_signals.h"
#include "base/exit_status.h"
#include "experiment/file_lines.h"
#include "experiment/repetition_stats.h"
#include "experiment/run_summary.h"
#include "experiment/sweep_file_scan.h"
#include "experiment/sweep_record.h"
#include "session/session_record.h"

namespace grumbolt {

namespace {

// Merge hands its text to Emit once this many bytes have gathered. The buffer can run somewhat
// over, since the size is tested only after a whole line has been added.
constexpr std::size_t kOutputBlock = std::size_t{1} << 16;

std::string Quoted(const std::string& path) {
  std::string text(1, '"');
  text += ShownPath(path);
  text += '"';
  return text;
}

std::string RunText(std::uint64_t run) {
  return "Lauf " + std::to_string(run);
}

// The path points into the list of files given to RunJoin, so that list has to outlive every Part.
struct Part {
  const std::string* path = nullptr;
  SweepRecord record;
};

// The records of the files: one sweep, one kind, each part once. Each fault is
// said; false when there was one.
bool CheckRecords(const std::vector<std::string>& files, std::map<std::uint64_t, Part>& parts,
                  SweepRecord& sweep) {
  bool good = true;
  const std::string* first = nullptr;
  for (const std::string& path : files) {
    std::string problem;
    if (::access(path.c_str(), F_OK) != 0) {
      std::fprintf(stderr, "grumbolt: %s fehlt: %s\n", Quoted(path).c_str(), std::strerror(errno));
      good = false;
      continue;
    }
    // ReadRecord leaves problem empty when there is no record to open, and fills it when the
    // record makes no sense. The message below tells the two cases apart by that.
    const std::optional<SweepRecord> record = ReadRecord(path, problem);
    if (!record) {
      std::fprintf(stderr, "grumbolt: %s: %s\n", Quoted(path).c_str(),
                   problem.empty()
                       ? ("ohne ihre Beschreibung der Reihe " + Quoted(RecordPathOf(path))).c_str()
                       : problem.c_str());
      good = false;
      continue;
    }
    // The first file with a readable record sets the sweep, and the later ones are compared with
    // it. A file that does not match is left out of parts, but the loop goes on, so that one call
    // names the faults of all files.
    if (first == nullptr) {
      first = &path;
      sweep = *record;
    } else if (record->kind != sweep.kind) {
      std::fprintf(stderr,
                   "grumbolt: %s und %s sind verschiedener Art (Zeilen und Zusammenfassung)\n",
                   Quoted(*first).c_str(), Quoted(path).c_str());
      good = false;
      continue;
    } else if (!OfOneSweep(*record, sweep)) {
      std::fprintf(stderr, "grumbolt: %s und %s gehören zu verschiedenen Reihen\n",
                   Quoted(*first).c_str(), Quoted(path).c_str());
      good = false;
      continue;
    }
    // try_emplace keeps the earlier file when the index is taken, so at->second still names the
    // one that the message sets against this path.
    const auto [at, fresh] = parts.try_emplace(record->partIndex, Part{&path, *record});
    if (!fresh) {
      std::fprintf(stderr, "grumbolt: %s und %s sind beide Teil %llu/%llu: jeder Lauf zweimal\n",
                   Quoted(*at->second.path).c_str(), Quoted(path).c_str(),
                   static_cast<unsigned long long>(record->partIndex),
                   static_cast<unsigned long long>(record->partCount));
      good = false;
    }
  }
  return good;
}

// A part's file against its runs: every one there, whole, once, and nothing after.
bool CheckPart(const Part& part) {
  // The runs come from the part's own record. The offsets after the runs are not asked for
  // (false), as nothing is cut here.
  const RunList runs = part.record.PartRuns(part.record.partIndex);
  const ScannedFile scan = ScanSweepFile(*part.path, part.record, runs, false);
  const std::string file = Quoted(*part.path);
  // Runs count from 1, so 0 can stand for "no run is left to come".
  const std::uint64_t next = scan.wholeRuns < runs.count ? runs.At(scan.wholeRuns) : 0;
  std::string fault;
  switch (scan.after) {
    case ScannedFile::After::kForeign:
      fault = scan.problem;
      break;
    case ScannedFile::After::kCut:
      fault = RunText(scan.run) + " ist in " + file + " abgebrochen";
      break;
    case ScannedFile::After::kOther:
      // Take part 2 of 3 with the runs 2, 5 and 8. After 2 and 5, a further line of run 5 is not
      // beyond the last whole run and counts as a repeat; a line of run 11 means that 8 is
      // missing. After all three, next is 0 and run 11 is a stranger to the part.
      if (scan.wholeRuns > 0 && scan.run <= runs.At(scan.wholeRuns - 1)) {
        fault = RunText(scan.run) + " steht zweimal in " + file;
      } else if (next == 0) {
        fault = RunText(scan.run) + " in " + file + " gehört nicht zu Teil " +
                std::to_string(part.record.partIndex);
      } else {
        fault = RunText(next) + " fehlt in " + file;
      }
      break;
    case ScannedFile::After::kEnd:
      // The file ended cleanly between two runs, which is a fault only while a run is still
      // expected.
      if (next != 0) fault = RunText(next) + " fehlt in " + file;
      break;
  }
  if (fault.empty()) return true;
  std::fprintf(stderr, "grumbolt: %s\n", fault.c_str());
  return false;
}

// The run a line belongs to.
std::uint64_t RunOf(std::string_view line) {
  std::uint64_t run = 0;
  std::from_chars(line.data(), line.data() + line.size(), run);
  return run;
}

// Writes out what is buffered; the exit status when the writing ends the join.
std::optional<int> Emit(std::string& out) {
  const WriteOutcome outcome = WriteWhole(STDOUT_FILENO, out, AfterEndingSignal::kGrace, true);
  out.clear();
  // The signal is asked for before the outcome of the write, so an ending signal decides the exit
  // status even where the write failed too.
  if (EndingSignal() != 0) return ExitStatusForSignal(EndingSignal());
  if (outcome.end == WriteOutcome::End::kFailed) {
    std::fprintf(stderr, "grumbolt: die Standardausgabe lässt sich nicht schreiben: %s\n",
                 std::strerror(outcome.error));
    return 1;
  }
  return std::nullopt;
}

// The statistics of the joined rows, when asked for: each row as it goes out.
class JoinedStats {
 public:
  // Both the sweep and the file are held by reference, the file inside the callback, so they must
  // outlive this object.
  JoinedStats(const SweepRecord& sweep, CsvFile& file)
      : sweep_(sweep), stats_([&file](std::string_view lines) { file.AddLine(lines); }) {}
  void Add(std::string_view line) {
    CsvRow row;
    if (!ParseCsvRow(line, row) || row.run < 1 || row.run > sweep_.TotalRuns()) return;
    // firstRuns holds the first run of each combination, so the entry before the first larger one
    // is the row's own. With {1, 4, 9}, run 4 finds the 9 at position 2 and so belongs to
    // combination 1, counted from 0.
    const auto after = std::upper_bound(sweep_.firstRuns.begin(), sweep_.firstRuns.end(), row.run);
    stats_.AddRow(static_cast<std::uint64_t>(after - sweep_.firstRuns.begin()) - 1, row);
  }
  void Finish() { stats_.Finish(); }

 private:
  const SweepRecord& sweep_;
  RepetitionStats stats_;
};

// The runs from the parts in turn: run k from part (k - 1) mod N + 1.
int Merge(const std::map<std::uint64_t, Part>& parts, const SweepRecord& sweep,
          JoinedStats* stats) {
  const std::uint64_t partCount = sweep.partCount;
  // Merge closes these descriptors itself, both after a failed open and at the end.
  std::map<std::uint64_t, int> fds;
  std::map<std::uint64_t, FileLines> readers;
  for (const auto& [index, part] : parts) {
    const int fd = ::open(part.path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "grumbolt: %s lässt sich nicht lesen: %s\n", Quoted(*part.path).c_str(),
                   std::strerror(errno));
      for (const auto& [i, open] : fds) ::close(open);
      return 1;
    }
    fds[index] = fd;
    // Many parts read in smaller blocks, so that the memory stays the same.
    const std::size_t block = std::clamp<std::size_t>((std::size_t{32} << 20) / parts.size(),
                                                      std::size_t{4} << 10, std::size_t{1} << 20);
    // With 64 parts each block is 512 KiB. With 32 or fewer the upper bound of 1 MiB holds, with
    // 8192 or more the lower one of 4 KiB.
    FileLines& lines = readers.try_emplace(index, fd, block).first->second;
    std::string_view header;
    bool whole = false;
    std::uint64_t end = 0;
    // Each part's header is read past here, so the only one in the output is the one put into out
    // below.
    lines.Next(header, whole, end);
  }
  std::string out = sweep.kind == SweepFileKind::kRows ? kCsvHeader : kSummaryHeader;
  // A line read past its run waits for that run's turn.
  std::map<std::uint64_t, std::string> pending;
  std::optional<int> status;
  const std::uint64_t total = sweep.TotalRuns();
  for (std::uint64_t run = 1; run <= total && !status; ++run) {
    // With three parts, the runs 1, 2 and 3 come from the parts 1, 2 and 3, and run 4 from part 1
    // again. This is the same division that PartRuns makes. at() relies on RunJoin having found
    // every part that has runs.
    const std::uint64_t index = (run - 1) % partCount + 1;
    FileLines& lines = readers.at(index);
    std::string& held = pending[index];
    // The held line is the first of this very run: the part's previous turn stopped at it, and
    // CheckPart has found the runs in order. It is kept with its newline, which the statistics
    // must not see.
    if (!held.empty()) {
      out += held;
      if (stats != nullptr) stats->Add(std::string_view(held).substr(0, held.size() - 1));
      held.clear();
    }
    std::string_view line;
    bool whole = false;
    std::uint64_t end = 0;
    while (lines.Next(line, whole, end)) {
      // The end of a run shows only in the first line of the next, so each turn reads one line too
      // far, except at the end of the file.
      if (RunOf(line) != run) {
        held.assign(line);
        held += '\n';
        break;
      }
      out += line;
      out += '\n';
      if (stats != nullptr) stats->Add(line);
      // The assignment is meant: a status from Emit leaves this loop by the break and ends the
      // outer one through its condition.
      if (out.size() >= kOutputBlock && (status = Emit(out))) break;
    }
  }
  if (!status) status = Emit(out);
  // The statistics are finished only when all rows went out, so a join broken off does not
  // complete them.
  if (!status && stats != nullptr) stats->Finish();
  for (const auto& [i, fd] : fds) ::close(fd);
  return status.value_or(0);
}

// The join with the statistics written beside it.
int MergeWithStats(const std::map<std::uint64_t, Part>& parts, const SweepRecord& sweep,
                   const std::string& statsPath) {
  if (sweep.kind != SweepFileKind::kRows) {
    std::fprintf(stderr,
                 "grumbolt: --stats braucht die Dateien mit Zeilen, nicht die "
                 "Zusammenfassungen\n");
    return 1;
  }
  std::optional<CsvFile> file;
  try {
    // The file is opened before Merge writes a byte, so a path that cannot be used ends the join
    // with standard output still empty.
    file.emplace(statsPath, kStatsHeader);
  } catch (const FatalError& error) {
    if (EndingSignal() != 0) return ExitStatusForSignal(EndingSignal());
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return 1;
  }
  JoinedStats stats(sweep, *file);
  int status = 0;
  try {
    status = Merge(parts, sweep, &stats);
  } catch (const FatalError& error) {
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    status = 1;
  }
  // Finish is called after a failed merge too, but its sentence is shown only when nothing went
  // wrong before, so that the first fault keeps its status.
  const std::string failure = file->Finish();
  if (!failure.empty() && status == 0) {
    std::fprintf(stderr, "grumbolt: %s\n", failure.c_str());
    status = 1;
  }
  return status;
}

}  // namespace

// The records are checked first, since they give the number of parts and runs, then each part's
// file against its runs. Merge relies on both and does not check the lines again.
int RunJoin(const std::vector<std::string>& files, const std::optional<std::string>& statsPath) {
  EndingSignals signals(EndingSignals::Afterwards::kHoldToTheEnd);
  std::map<std::uint64_t, Part> parts;
  SweepRecord sweep;
  if (!CheckRecords(files, parts, sweep)) return 1;
  bool good = true;
  // Parts beyond the last run have nothing to hold and may be absent: of five parts for three
  // runs, 4 and 5 are not asked for.
  const std::uint64_t withRuns = std::min(sweep.partCount, sweep.TotalRuns());
  for (std::uint64_t index = 1; index <= withRuns; ++index) {
    const RunList runs = sweep.PartRuns(index);
    if (runs.count == 0) continue;
    if (const auto part = parts.find(index); part != parts.end()) {
      // CheckPart stands first in the condition so that it runs even after an earlier fault, and
      // each faulty part gets its message.
      good = CheckPart(part->second) && good;
    } else {
      std::fprintf(stderr, "grumbolt: %s fehlt: Teil %llu/%llu ist nicht unter den Dateien\n",
                   RunText(runs.first).c_str(), static_cast<unsigned long long>(index),
                   static_cast<unsigned long long>(sweep.partCount));
      good = false;
    }
    if (EndingSignal() != 0) return ExitStatusForSignal(EndingSignal());
  }
  if (!good) return 1;
  if (statsPath) return MergeWithStats(parts, sweep, *statsPath);
  return Merge(parts, sweep, nullptr);
}

}  // namespace grumbolt
