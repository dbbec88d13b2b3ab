// SPDX-License-Identifier: MIT
// The record beside a sweep's file: written, read and compared.
#include "experiment/sweep_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/argument_text.h"
#include "base/decimal.h"
#include "experiment/value_list.h"

namespace grumbolt {

namespace {

constexpr char kMark[] = "grumbolt-sweep 1";
constexpr const char* kSettingNames[kSweptSettings] = {"width", "height", "grass", "rabbits",
                                                       "foxes"};
constexpr const char* kStopNames[] = {"never", "foxes", "rabbits", "any"};

std::string Number(std::uint64_t value) {
  std::string text;
  AppendDecimal(text, value);
  return text;
}

std::string Optional(const std::optional<std::int64_t>& value) {
  return value ? Number(static_cast<std::uint64_t>(*value)) : "-";
}

std::optional<std::uint64_t> NumberOf(const std::string& text) {
  return ParseNumber(text);
}

bool ParseOptional(const std::string& text, std::optional<std::int64_t>& out) {
  if (text == "-") {
    out.reset();
    return true;
  }
  const auto value = NumberOf(text);
  if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = static_cast<std::int64_t>(*value);
  return true;
}

bool ParseValues(const std::string& text, std::vector<std::uint16_t>& out) {
  out.clear();
  if (text == "-") return true;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    const auto value = NumberOf(item);
    if (!value || *value > UINT16_MAX) return false;
    out.push_back(static_cast<std::uint16_t>(*value));
  }
  return !out.empty();
}

}  // namespace

std::string RecordPathOf(const std::string& path) {
  return path + ".sweep";
}

std::string RecordLine(const SweepRecord& r) {
  const ExperimentOptions& o = r.options;
  std::string line = kMark;
  line += r.kind == SweepFileKind::kRows ? " rows" : " summary";
  line += " seed=" + Number(r.seed);
  for (int k = 0; k < kSweptSettings; ++k) {
    line += std::string(" ") + kSettingNames[k] + "=";
    if (o.values[k].empty()) line += '-';
    for (std::size_t i = 0; i < o.values[k].size(); ++i) {
      if (i > 0) line += ',';
      line += Number(o.values[k][i]);
    }
  }
  line += " rounds=" + Optional(o.rounds);
  line += " every=" + Optional(o.every);
  line += " runs=" + Number(o.runs);
  line += std::string(" stop=") + kStopNames[static_cast<int>(o.stop)];
  line += " part=" + Number(o.partIndex) + "/" + Number(o.partCount);
  line += '\n';
  return line;
}

std::optional<SweepRecord> ParseRecordLine(const std::string& line) {
  if (line.rfind(std::string(kMark) + " ", 0) != 0) return std::nullopt;
  std::istringstream in(line.substr(std::strlen(kMark) + 1));
  SweepRecord r;
  std::string word;
  if (!(in >> word) || (word != "rows" && word != "summary")) return std::nullopt;
  r.kind = word == "rows" ? SweepFileKind::kRows : SweepFileKind::kSummary;
  ExperimentOptions& o = r.options;
  o.batch = true;
  int fields = 0;
  while (in >> word) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string name = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    bool good = true;
    ++fields;
    if (name == "seed") {
      const auto seed = NumberOf(value);
      good = seed.has_value();
      r.seed = seed.value_or(0);
    } else if (name == "rounds") {
      good = ParseOptional(value, o.rounds);
    } else if (name == "every") {
      good = ParseOptional(value, o.every) && (!o.every || *o.every > 0);
    } else if (name == "runs") {
      const auto runs = NumberOf(value);
      good = runs && *runs > 0;
      o.runs = runs.value_or(1);
    } else if (name == "stop") {
      good = false;
      for (int s = 0; s < 4; ++s) {
        if (value == kStopNames[s]) {
          o.stop = static_cast<StopWhen>(s);
          good = true;
        }
      }
    } else if (name == "part") {
      const std::size_t slash = value.find('/');
      const auto index = NumberOf(value.substr(0, slash));
      const auto count =
          slash == std::string::npos ? std::nullopt : NumberOf(value.substr(slash + 1));
      good = index && count && *index >= 1 && *index <= *count;
      o.partIndex = index.value_or(1);
      o.partCount = count.value_or(1);
    } else {
      good = false;
      for (int k = 0; k < kSweptSettings; ++k) {
        if (name == kSettingNames[k]) good = ParseValues(value, o.values[k]);
      }
    }
    if (!good) return std::nullopt;
  }
  if (fields != 6 + kSweptSettings) return std::nullopt;
  o.combinations = 1;
  for (const auto& values : o.values) {
    if (!values.empty()) o.combinations *= values.size();
  }
  return r;
}

bool OfOneSweep(const SweepRecord& a, const SweepRecord& b) {
  SweepRecord x = a;
  SweepRecord y = b;
  x.kind = y.kind;
  x.options.partIndex = y.options.partIndex;
  return RecordLine(x) == RecordLine(y);
}

std::string WriteRecord(const std::string& path, const SweepRecord& record) {
  const std::string target = RecordPathOf(path);
  // A name of this program's own: several programs may start on one file at once.
  const std::string fresh = target + ".new." + std::to_string(::getpid());
  const std::string line = RecordLine(record);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool good = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  int error = errno;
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
  return "die Beschreibung der Reihe \"" + ShownPath(target) +
         "\" lässt sich nicht schreiben: " + std::strerror(error);
}

std::optional<SweepRecord> ReadRecord(const std::string& path, std::string& problem) {
  const std::string recordPath = RecordPathOf(path);
  std::ifstream in(recordPath);
  problem.clear();
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  std::optional<SweepRecord> record = ParseRecordLine(line + "\n");
  if (!record) {
    problem.assign(1, '"');
    problem += ShownPath(recordPath);
    problem += "\" beschreibt keine Reihe";
  }
  return record;
}

}  // namespace grumbolt
