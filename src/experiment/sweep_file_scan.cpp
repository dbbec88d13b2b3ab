// SPDX-License-Identifier: MIT
// A sweep's file read line by line: each row or summary checked against the run it
// must belong to, the runs counted whole as they end.
#include "experiment/sweep_file_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/argument_text.h"
#include "experiment/file_lines.h"
#include "experiment/run_summary.h"
#include "session/session_record.h"

namespace grumbolt {

namespace {

// The fields of a line as numbers; text fields (the summary's end) left as they are.
template <std::size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>& fields) {
  std::size_t start = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::size_t comma = k + 1 < N ? line.find(',', start) : line.size();
    if (comma == std::string_view::npos) return false;
    fields[k] = line.substr(start, comma - start);
    start = comma + 1;
  }
  return line.find(',', fields[N - 1].data() - line.data()) == std::string_view::npos;
}

bool AsNumber(std::string_view text, std::uint64_t& out) {
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, out);
  return !text.empty() && error == std::errc() && end == last;
}

// Whether counts after a round end a run under the stop condition.
bool StopMet(StopWhen stop, std::uint64_t rabbits, std::uint64_t foxes) {
  switch (stop) {
    case StopWhen::kFoxes:
      return foxes == 0;
    case StopWhen::kRabbits:
      return rabbits == 0;
    case StopWhen::kAny:
      return foxes == 0 || rabbits == 0;
    case StopWhen::kNever:
      break;
  }
  return false;
}

// The leading fields both kinds share: run, seed and the five settings.
bool SameStart(const std::string_view* fields, std::uint64_t run, std::uint64_t seed,
               const FieldSettings& f) {
  const std::uint64_t expected[] = {run, seed, f.width, f.height, f.grass, f.rabbits, f.foxes};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    std::uint64_t value = 0;
    if (!AsNumber(fields[k], value) || value != expected[k]) return false;
  }
  return true;
}

// The scan of one file: the next run expected and how far its rows have come.
class Scan {
 public:
  Scan(const SweepRecord& record, const RunList& runs, bool keepEnds, ScannedFile& out)
      : record_(record), runs_(runs), keepEnds_(keepEnds), out_(out) {}

  // Takes a line; false once the scan is over (out_.after says why).
  bool Take(std::string_view line, bool whole, std::uint64_t end) {
    std::uint64_t run = 0;
    const std::size_t comma = line.find(',');
    if (!whole || comma == std::string_view::npos || !AsNumber(line.substr(0, comma), run)) {
      // A last line cut in the middle belongs to the run under way.
      return whole ? Foreign(line) : Cut(Expected());
    }
    if (inRun_ && run != Expected()) return Cut(Expected());
    if (!inRun_ && run != Expected()) return Other(run);
    const bool taken = record_.kind == SweepFileKind::kRows ? TakeRow(line) : TakeSummary(line);
    if (!taken) return false;
    if (!inRun_) {
      ++out_.wholeRuns;
      if (keepEnds_) out_.ends.push_back(end);
    }
    return true;
  }
  // At the end of the file.
  void End() {
    if (inRun_) Cut(Expected());
  }

 private:
  std::uint64_t Expected() const {
    return out_.wholeRuns < runs_.count ? runs_.At(out_.wholeRuns) : 0;
  }
  bool Cut(std::uint64_t run) {
    out_.after = ScannedFile::After::kCut;
    out_.run = run;
    return false;
  }
  bool Other(std::uint64_t run) {
    out_.after = ScannedFile::After::kOther;
    out_.run = run;
    return false;
  }
  bool Foreign(std::string_view line) {
    out_.after = ScannedFile::After::kForeign;
    out_.problem = "die Zeile \"" + Printable(line.substr(0, 80)) + "\" gehört nicht zur Reihe";
    return false;
  }
  bool TakeRow(std::string_view line);
  bool TakeSummary(std::string_view line);

  const SweepRecord& record_;
  const RunList& runs_;
  bool keepEnds_;
  ScannedFile& out_;
  bool inRun_ = false;
  std::int64_t lastRound_ = -1;
};

bool Scan::TakeRow(std::string_view line) {
  std::array<std::string_view, 11> fields;
  const std::uint64_t run = Expected();
  const SweepPoint point = record_.PointOfRun(run);
  std::array<std::uint64_t, 4> counts{};  // round, grass, rabbits, foxes
  bool good = SplitFields(line, fields) &&
              SameStart(fields.data(), run, record_.seed + run - 1, point.field);
  for (std::size_t k = 0; good && k < counts.size(); ++k) good = AsNumber(fields[7 + k], counts[k]);
  const auto round = static_cast<std::int64_t>(counts[0]);
  const std::int64_t every =
      record_.every.value_or(FieldCells(point.field.width, point.field.height));
  // Round 0 first, then every K rounds, the last one at the end of the run.
  const bool last = good && (round == point.rounds || StopMet(record_.stop, counts[2], counts[3]));
  good = good && round > lastRound_ && round <= point.rounds && (inRun_ || round == 0) &&
         (round % every == 0 || last);
  if (!good) return Foreign(line);
  inRun_ = !last;
  lastRound_ = last ? -1 : round;
  return true;
}

bool Scan::TakeSummary(std::string_view line) {
  std::array<std::string_view, 23> fields;
  const std::uint64_t run = Expected();
  const SweepPoint point = record_.PointOfRun(run);
  std::uint64_t rounds = 0;
  bool good = SplitFields(line, fields) &&
              SameStart(fields.data(), run, record_.seed + run - 1, point.field) &&
              AsNumber(fields[7], rounds) && rounds <= static_cast<std::uint64_t>(point.rounds);
  const std::string_view end = good ? fields[8] : std::string_view();
  if (good && end == "signal") return Cut(run);
  good = good && ((end == "rounds" && rounds == static_cast<std::uint64_t>(point.rounds)) ||
                  end == "foxes" || end == "rabbits");
  return good ? true : Foreign(line);
}

// "PATH" and what is wrong with it, built by appending (a literal before a temporary
// string trips a false warning of the compiler).
std::string Said(const std::string& path, std::string_view what, std::string_view more = {}) {
  std::string text(1, '"');
  text += ShownPath(path);
  text += "\" ";
  text += what;
  text += more;
  return text;
}

}  // namespace

ScannedFile ScanSweepFile(const std::string& path, const SweepRecord& record, const RunList& runs,
                          bool keepEnds) {
  ScannedFile out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.after = ScannedFile::After::kForeign;
    out.problem = Said(path, "lässt sich nicht lesen: ", std::strerror(errno));
    return out;
  }
  FileLines reader(fd);
  const std::string_view header =
      record.kind == SweepFileKind::kRows ? std::string_view(kCsvHeader) : kSummaryHeader;
  std::string_view line;
  bool whole = false;
  std::uint64_t end = 0;
  if (!reader.Next(line, whole, end)) {
    out.empty = true;
  } else if (!whole && header.substr(0, line.size()) == line) {
    out.empty = true;  // the header's start alone: a sweep stopped as it began
  } else if (!whole || std::string(line) + "\n" != header) {
    out.after = ScannedFile::After::kForeign;
    out.problem = Said(path, "beginnt nicht mit der Kopfzeile \"",
                       std::string(header.substr(0, header.size() - 1)) + "\"");
  } else {
    out.headerEnd = end;
    Scan scan(record, runs, keepEnds, out);
    bool going = true;
    while (going && reader.Next(line, whole, end)) going = scan.Take(line, whole, end);
    if (going) scan.End();
  }
  if (reader.Error() != 0) {
    out.after = ScannedFile::After::kForeign;
    out.problem = Said(path, "lässt sich nicht lesen: ", std::strerror(reader.Error()));
  }
  ::close(fd);
  return out;
}

}  // namespace grumbolt
