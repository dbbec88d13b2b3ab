// SPDX-License-Identifier: MIT
// The record beside a sweep's file: made from the options, written, read and compared.
#include "experiment/sweep_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/argument_text.h"
#include "base/decimal.h"

namespace grumbolt {

namespace {

// ParseRecordText accepts only this mark with a space after it, number included, so a change of
// the format that changes the number makes older records unreadable instead of misread.
constexpr char kMark[] = "grumbolt-sweep 2";
// Indexed by the value of StopWhen: RecordText looks a name up by it, and TakeField turns the
// position back into the value. The order must follow the enum.
constexpr const char* kStopNames[] = {"never", "foxes", "rabbits", "any"};

std::string Number(std::uint64_t value) {
  std::string text;
  AppendDecimal(text, value);
  return text;
}

std::optional<std::uint64_t> NumberOf(const std::string& text) {
  // strtoull alone would take leading spaces and a sign, and turn "-1" into a huge number. Only
  // digits get through to it.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // strtoull reports an overflow through errno but does not clear it on success, so an old value
  // would look like a failure.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0) return std::nullopt;
  return value;
}

// Builds the table that turns a run into its combination. Combinations of 3 and 5 runs give {1, 4,
// 9}: one entry more than there are combinations, the last being the run after the end. It has to
// be called again whenever the combinations change.
void NoteFirstRuns(SweepRecord& r) {
  r.firstRuns.assign(1, 1);
  for (const SweepRecord::Combination& c : r.combinations) {
    r.firstRuns.push_back(r.firstRuns.back() + c.runs);
  }
}

// One field of the first line: "name=value".
bool TakeField(SweepRecord& r, const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = word.substr(0, equals);
  const std::string value = word.substr(equals + 1);
  if (name == "stop") {
    for (int s = 0; s < 4; ++s) {
      if (value == kStopNames[s]) {
        r.stop = static_cast<StopWhen>(s);
        return true;
      }
    }
    return false;
  }
  if (name == "part") {
    const std::size_t slash = value.find('/');
    const auto index = NumberOf(value.substr(0, slash));
    const auto count =
        slash == std::string::npos ? std::nullopt : NumberOf(value.substr(slash + 1));
    // An index of at least 1 and at most the count also keeps the count above 0, which PartRuns
    // divides by and the join takes a remainder by.
    if (!index || !count || *index < 1 || *index > *count) return false;
    r.partIndex = *index;
    r.partCount = *count;
    return true;
  }
  // "-" stands for an interval that was not set. The scan of a rows file then takes the number of
  // the field's cells.
  if (name == "every" && value == "-") {
    r.every.reset();
    return true;
  }
  const auto number = NumberOf(value);
  if (!number) return false;
  if (name == "seed") {
    r.seed = *number;
  } else if (name == "every" && *number > 0 && *number <= kMostEvery) {
    r.every = static_cast<std::int64_t>(*number);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The run must lie between 1 and the last run of the sweep; 0 or a larger one would index outside
// the combinations. With firstRuns {1, 4, 9}, run 3 gives combination 0 and run 4 gives
// combination 1.
SweepPoint SweepRecord::PointOfRun(std::uint64_t run) const {
  const auto after = std::upper_bound(firstRuns.begin(), firstRuns.end(), run);
  return combinations[static_cast<std::size_t>(after - firstRuns.begin()) - 1].point;
}

RunList SweepRecord::PartRuns(std::uint64_t index) const {
  const std::uint64_t total = TotalRuns();
  // Without this, total - index would wrap around for a part beyond the last run.
  if (index > total) return {index, partCount, 0};
  // Part 2 of 3 in a sweep of 10 runs: (10 - 2) / 3 + 1 = 3, the runs 2, 5 and 8.
  return {index, partCount, (total - index) / partCount + 1};
}

SweepRecord RecordOf(const ExperimentOptions& o, SweepFileKind kind, std::uint64_t seed) {
  SweepRecord r;
  r.kind = kind;
  r.seed = seed;
  r.partIndex = o.partIndex;
  r.partCount = o.partCount;
  r.every = o.every;
  r.stop = o.stop;
  for (std::uint64_t c = 0; c < o.combinations; ++c) {
    r.combinations.push_back({PointOfCombination(o, c), RunsOfCombination(o, c)});
  }
  NoteFirstRuns(r);
  return r;
}

std::string RecordPathOf(const std::string& path) {
  return path + ".sweep";
}

// The fields go out in a fixed order and form, so equal records give equal texts. OfOneSweep
// compares records by that. A first line may read "grumbolt-sweep 2 rows seed=7 part=2/3 every=-
// stop=any".
std::string RecordText(const SweepRecord& r) {
  std::string text = kMark;
  text += r.kind == SweepFileKind::kRows ? " rows" : " summary";
  text += " seed=" + Number(r.seed);
  text += " part=" + Number(r.partIndex) + "/" + Number(r.partCount);
  text += " every=" + (r.every ? Number(static_cast<std::uint64_t>(*r.every)) : "-");
  text += std::string(" stop=") + kStopNames[static_cast<int>(r.stop)];
  text += '\n';
  // Each combination: width, height, grass, rabbits, foxes, rounds, runs.
  for (const SweepRecord::Combination& c : r.combinations) {
    const FieldSettings& f = c.point.field;
    // The settings are widened because the braced list needs one type for all its values.
    for (const std::uint64_t value :
         {std::uint64_t{f.width}, std::uint64_t{f.height}, std::uint64_t{f.grass},
          std::uint64_t{f.rabbits}, std::uint64_t{f.foxes}}) {
      AppendDecimal(text, value);
      text += ' ';
    }
    AppendDecimal(text, static_cast<std::uint64_t>(c.point.rounds));
    text += ' ';
    AppendDecimal(text, c.runs);
    text += '\n';
  }
  return text;
}

std::optional<SweepRecord> ParseRecordText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  // The space belongs to what is compared, so that a mark which merely begins the same, such as
  // one ending in 20, is refused.
  if (!std::getline(in, line) || line.rfind(std::string(kMark) + " ", 0) != 0) return std::nullopt;
  std::istringstream first(line.substr(std::strlen(kMark) + 1));
  SweepRecord r;
  std::string word;
  if (!(first >> word) || (word != "rows" && word != "summary")) return std::nullopt;
  r.kind = word == "rows" ? SweepFileKind::kRows : SweepFileKind::kSummary;
  int fields = 0;
  while (first >> word) {
    if (!TakeField(r, word)) return std::nullopt;
    ++fields;
  }
  if (fields != 4) return std::nullopt;
  while (std::getline(in, line)) {
    std::istringstream numbers(line);
    std::uint64_t v[7];
    for (std::uint64_t& value : v) {
      if (!(numbers >> value)) return std::nullopt;
    }
    SweepRecord::Combination c;
    c.point.field = {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                     static_cast<std::uint16_t>(v[2]), static_cast<std::uint16_t>(v[3]),
                     static_cast<std::uint16_t>(v[4])};
    c.point.rounds = static_cast<std::int64_t>(v[5]);
    c.runs = v[6];
    // The rounds are checked as the unsigned number read: a value too large for std::int64_t could
    // look negative in point.rounds.
    if (c.runs == 0 || v[5] > static_cast<std::uint64_t>(kMostRounds)) return std::nullopt;
    r.combinations.push_back(c);
  }
  // PointOfRun needs at least one combination to point at.
  if (r.combinations.empty()) return std::nullopt;
  NoteFirstRuns(r);
  return r;
}

// Kind and part index are made equal first, so they do not count, while the number of parts does:
// 1/3 and 2/3 match, 1/3 and 1/4 do not. Callers that care about the kind compare it themselves,
// as the join does.
bool OfOneSweep(const SweepRecord& a, const SweepRecord& b) {
  SweepRecord x = a;
  x.kind = b.kind;
  x.partIndex = b.partIndex;
  return RecordText(x) == RecordText(b);
}

// The text goes to a file of its own and is then renamed over the target, so a reader finds the
// old record or the whole new one, not a half. Returns an empty string on success, else the
// sentence to show.
std::string WriteRecord(const std::string& path, const SweepRecord& record) {
  const std::string target = RecordPathOf(path);
  // A name of this program's own: several programs may start on one file at once.
  const std::string fresh = target + ".new." + std::to_string(::getpid());
  const std::string text = RecordText(record);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool good = fd >= 0;
  int error = errno;
  for (std::size_t done = 0; good && done < text.size();) {
    // A short write goes on from where it stopped, and an interrupted one is tried again. A return
    // of 0 sets no errno, so it is reported as EIO.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      good = false;
      error = n == 0 ? EIO : errno;
    }
  }
  // The descriptor is closed in any case, but an error of close counts only if no earlier one is
  // there to report.
  if (fd >= 0 && ::close(fd) != 0 && good) {
    good = false;
    error = errno;
  }
  if (good && ::rename(fresh.c_str(), target.c_str()) != 0) {
    good = false;
    error = errno;
  }
  if (good) return "";
  ::unlink(fresh.c_str());
  std::string sentence = "die Beschreibung der Reihe \"";
  sentence += ShownPath(target);
  sentence += "\" lässt sich nicht schreiben: ";
  sentence += std::strerror(error);
  return sentence;
}

std::optional<SweepRecord> ReadRecord(const std::string& path, std::string& problem) {
  const std::string recordPath = RecordPathOf(path);
  std::ifstream in(recordPath, std::ios::binary);
  problem.clear();
  // A record that cannot be opened leaves problem empty, so the caller can tell it from one that
  // was read and refused.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty record file gives an empty text here, which is refused like any other without the
  // mark.
  std::optional<SweepRecord> record = ParseRecordText(text.str());
  if (!record) {
    problem.assign(1, '"');
    problem += ShownPath(recordPath);
    problem += "\" beschreibt keine Reihe";
  }
  return record;
}

}  // namespace grumbolt
