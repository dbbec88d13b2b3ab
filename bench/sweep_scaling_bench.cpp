// SPDX-License-Identifier: MIT
// How a sweep scales with its jobs: rows every 1000 rounds over long runs (4 and 8
// jobs against 1), rows at every round to a file and the same sweep's summaries
// alone (8 against 1), many short runs (15 against 1), each timed turn about; and
// the peak memory of 4096 jobs writing a row every round.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_progress.h"
#include "experiment/run_summary.h"
#include "experiment/sweep_run.h"
#include "session/session_record.h"

namespace grumbolt::bench {
namespace {

// The files of a sweep, in the temporary directory, removed after each sweep.
std::string TemporaryPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

enum class Output { kRowsToFile, kSummaryOnly };

// Seconds of one sweep with the jobs given, its rows (or only its summaries) to a
// new file.
double SweepSeconds(const std::vector<std::string_view>& arguments, unsigned jobs, Output output) {
  const CommandLine command = ParseCommandLine(arguments);
  const std::string path = TemporaryPath("grumbolt-bench-sweep.csv");
  std::filesystem::remove(path);
  SessionRecord session;
  std::optional<CsvFile> summary;
  if (output == Output::kRowsToFile) {
    session.csv.emplace(path);
  } else {
    summary.emplace(path, kSummaryHeader);
  }
  BatchProgress progress(-1, false);
  const auto start = std::chrono::steady_clock::now();
  RunSweep({command.experiment, 1, jobs, session, summary ? &*summary : nullptr, progress,
            [] { return 0; }});
  if (session.csv) session.csv->Finish();
  if (summary) summary->Finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(path);
  return seconds;
}

// The sweep with each of the job counts and with one, turn about, each first in
// its turn every other time; counters: the ratio of one job's time to each's.
void JobsAgainstOne(benchmark::State& state, const std::vector<std::string_view>& arguments,
                    const std::vector<unsigned>& jobCounts, Output output) {
  const unsigned processors = AvailableProcessors();
  const unsigned most = *std::max_element(jobCounts.begin(), jobCounts.end());
  if (processors < most) {
    // Not a failure of the program: the ratio cannot be had on this machine.
    state.SetLabel("only " + std::to_string(processors) + " processors available, " +
                   std::to_string(most) + " needed: ratio not measured");
    for (auto _ : state) {
    }
    return;
  }
  double oneJob = 0;
  std::vector<double> many(jobCounts.size(), 0);
  bool oneFirst = true;
  for (auto _ : state) {
    if (oneFirst) oneJob += SweepSeconds(arguments, 1, output);
    for (std::size_t k = 0; k < jobCounts.size(); ++k) {
      many[k] += SweepSeconds(arguments, jobCounts[k], output);
    }
    if (!oneFirst) oneJob += SweepSeconds(arguments, 1, output);
    oneFirst = !oneFirst;
  }
  for (std::size_t k = 0; k < jobCounts.size(); ++k) {
    state.counters["ratio_" + std::to_string(jobCounts[k])] = oneJob / many[k];
  }
}

// Twenty-four runs of 2 * 10^8 rounds, a row every 1000: some seven seconds with
// one job. Several runs for each job, since the runs' times differ by a fifth: with
// one run a job, the ratio would be that of the mean run to the slowest one.
void SweepRowsEvery1000(benchmark::State& state) {
  JobsAgainstOne(state, {"--batch", "--runs", "24", "--rounds", "200000000", "--every", "1000"},
                 {4, 8}, Output::kRowsToFile);
}

// Sixteen runs with a row every round, some 700 MB of rows.
const std::vector<std::string_view> kEveryRound = {"--batch", "--runs",  "16", "--rounds",
                                                   "1000000", "--every", "1"};

void SweepRowsEvery1(benchmark::State& state) {
  JobsAgainstOne(state, kEveryRound, {8}, Output::kRowsToFile);
}

void SweepSummaryOnly(benchmark::State& state) {
  JobsAgainstOne(state, kEveryRound, {8}, Output::kSummaryOnly);
}

// Seconds of the same sweep's summaries cut into parts, each part's one job in a
// process of its own, all started at once: nothing shared but the machine.
double PartProcessesSeconds(unsigned parts) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (unsigned part = 1; part <= parts; ++part) {
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string slice = std::to_string(part) + "/" + std::to_string(parts);
      std::vector<std::string_view> arguments = kEveryRound;
      arguments.insert(arguments.end(), {"--seed", "1", "--part", slice});
      const CommandLine command = ParseCommandLine(arguments);
      const std::string name = "grumbolt-bench-part-" + std::to_string(part) + ".csv";
      const std::string path = TemporaryPath(name.c_str());
      std::filesystem::remove(path);
      {
        SessionRecord session;
        CsvFile summary(path, kSummaryHeader);
        BatchProgress progress(-1, false);
        RunSweep({command.experiment, 1, 1, session, &summary, progress, [] { return 0; }});
        summary.Finish();
      }
      std::filesystem::remove(path);
      ::_exit(0);
    }
    if (child > 0) children.push_back(child);
  }
  bool allDone = children.size() == parts;
  for (const pid_t child : children) {
    int status = 0;
    allDone = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0 && allDone;
  }
  if (!allDone) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine's own share in the summaries' ratio: one job against eight processes of
// one job each, turn about; shown beside SweepSummaryOnly, without a goal. Where
// these reach no more than the eight jobs do, what holds the jobs back is the
// machine (processors that share their cores with other work), not the program.
void SweepSummaryProcesses(benchmark::State& state) {
  constexpr unsigned kParts = 8;
  if (AvailableProcessors() < kParts) {
    state.SetLabel("fewer processors than parts: ratio not measured");
    for (auto _ : state) {
    }
    return;
  }
  double oneJob = 0;
  double processes = 0;
  bool oneFirst = true;
  for (auto _ : state) {
    if (oneFirst) oneJob += SweepSeconds(kEveryRound, 1, Output::kSummaryOnly);
    const double seconds = PartProcessesSeconds(kParts);
    if (seconds < 0) {
      state.SkipWithError("a part's process failed");
      return;
    }
    processes += seconds;
    if (!oneFirst) oneJob += SweepSeconds(kEveryRound, 1, Output::kSummaryOnly);
    oneFirst = !oneFirst;
  }
  state.counters["ratio_8"] = oneJob / processes;
}

// Many runs of no rounds: their start and their rows alone, handed out in batches.
// The ratio is one job's time to fifteen's: at least 0.5 when fifteen take at most
// twice as long.
void SweepShortRuns(benchmark::State& state) {
  JobsAgainstOne(state, {"--batch", "--runs", "100000", "--rounds", "0"}, {15},
                 Output::kRowsToFile);
}

BENCHMARK(SweepRowsEvery1000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepRowsEvery1)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
// A sweep of some 40 ms with eight jobs: five turns about in each repetition, so
// that one burst of other work on the machine does not make a repetition's ratio.
BENCHMARK(SweepSummaryOnly)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepSummaryProcesses)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SweepShortRuns)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The program itself with 4096 jobs, a row every round: its peak resident set, as
// the system counts it for the child (ru_maxrss, in kibibytes).
void SweepMemory(benchmark::State& state) {
  double peakMiB = 0;
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      const char* arguments[] = {GRUMBOLT_PROGRAM, "--batch", "--seed", "1",         "--jobs",
                                 "4096",           "--runs",  "4096",   "--rounds",  "20000",
                                 "--every",        "1",       "--csv",  "/dev/null", nullptr};
      // Only calls that are safe between fork and exec.
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
      ::execv(GRUMBOLT_PROGRAM, const_cast<char* const*>(arguments));
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the sweep of 4096 jobs failed");
      return;
    }
    peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  state.counters["peak_rss_MiB"] = peakMiB;
}

BENCHMARK(SweepMemory)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumbolt::bench
