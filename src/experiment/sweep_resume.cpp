// SPDX-License-Identifier: MIT
// Resuming a sweep: its files checked against their records and their lines, then
// cut back to the runs that all of them hold whole.
#include "experiment/sweep_resume.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/argument_text.h"
#include "experiment/sweep_file_scan.h"
#include "experiment/sweep_record.h"

namespace grumbolt {

namespace {

struct NamedFile {
  std::string path;
  SweepFileKind kind;
  bool holding = false;  // a regular file with something in it
};

// The batch's files that can have a record: named ones that are regular files or
// do not exist yet (standard output, /dev/null and pipes cannot).
std::vector<NamedFile> NamedFiles(const ExperimentOptions& o) {
  std::vector<NamedFile> files;
  const std::pair<const std::optional<std::string>*, SweepFileKind> named[] = {
      {&o.csvPath, SweepFileKind::kRows}, {&o.summaryPath, SweepFileKind::kSummary}};
  for (const auto& [path, kind] : named) {
    if (!*path || **path == "-") continue;
    struct stat status {};
    const bool exists = ::stat((*path)->c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) continue;
    files.push_back({**path, kind, exists && status.st_size > 0});
  }
  return files;
}

std::string Quoted(const std::string& path) {
  std::string text(1, '"');
  text += ShownPath(path);
  text += '"';
  return text;
}

// A file's record against this sweep's: "" when it is this sweep's and part's, the
// seed taken from it when none is given.
std::string CheckRecord(const NamedFile& file, const ExperimentOptions& o,
                        std::optional<std::uint64_t>& seed) {
  std::string problem;
  const std::optional<SweepRecord> record = ReadRecord(file.path, problem);
  const std::string refused = Quoted(file.path) + " lässt sich nicht fortsetzen: ";
  if (!record) {
    return refused + (problem.empty()
                          ? "ohne ihre Beschreibung der Reihe " + Quoted(RecordPathOf(file.path))
                          : problem);
  }
  if (!seed) seed = record->seed;
  if (RecordText(*record) != RecordText(RecordOf(o, file.kind, *seed))) {
    return refused + "sie gehört zu einer anderen Reihe oder einem anderen Teil (" +
           Quoted(RecordPathOf(file.path)) + ")";
  }
  return "";
}

}  // namespace

std::string ResumeSweepFiles(const ExperimentOptions& options, std::optional<std::uint64_t>& seed,
                             std::uint64_t& skip) {
  skip = 0;
  const std::vector<NamedFile> files = NamedFiles(options);
  std::vector<ScannedFile> scans(files.size());
  std::uint64_t whole = UINT64_MAX;
  const RunList runs = PartRuns(options);
  // Every check before any cut: a file refused leaves all of them as they were.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].holding) {
      whole = 0;
      continue;
    }
    if (std::string error = CheckRecord(files[i], options, seed); !error.empty()) return error;
    scans[i] = ScanSweepFile(files[i].path, RecordOf(options, files[i].kind, *seed), runs, true);
    if (scans[i].after == ScannedFile::After::kForeign) {
      return Quoted(files[i].path) + " lässt sich nicht fortsetzen: " + scans[i].problem;
    }
    whole = std::min(whole, scans[i].empty ? 0 : scans[i].wholeRuns);
  }
  if (whole == UINT64_MAX) whole = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].holding) continue;
    const ScannedFile& scan = scans[i];
    const std::uint64_t end = scan.empty ? 0 : whole == 0 ? scan.headerEnd : scan.ends[whole - 1];
    if (::truncate(files[i].path.c_str(), static_cast<off_t>(end)) != 0) {
      return Quoted(files[i].path) + " lässt sich nicht kürzen: " + std::strerror(errno);
    }
  }
  skip = whole;
  return "";
}

std::string RecordSweepFiles(const ExperimentOptions& options, std::uint64_t seed) {
  for (const NamedFile& file : NamedFiles(options)) {
    if (file.holding) continue;
    if (std::string error = WriteRecord(file.path, RecordOf(options, file.kind, seed));
        !error.empty()) {
      return error;
    }
  }
  return "";
}

}  // namespace grumbolt
