// SPDX-License-Identifier: MIT
// Runs the benchmarks, repeated and interleaved, and ends with one line per goal:
// "ratio NAME VALUE goal OP LIMIT", from the medians of the repetitions. The exit
// status is 1 when a goal is missed or a benchmark failed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Every iteration run's counters, by benchmark name; and the names that failed.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.error_occurred) {
        failed_.push_back(name + ": " + run.error_message);
      } else if (run.run_type == Run::RT_Iteration) {
        std::map<std::string, double> values;
        for (const auto& [counter, value] : run.counters) values[counter] = value.value;
        std::string key = run.run_name.function_name;
        if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
        runs_[key].push_back(std::move(values));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median over the repetitions, or false when the figure was not measured.
  bool Median(const std::string& benchmark, const std::string& counter, double& median) const {
    const auto found = runs_.find(benchmark);
    if (found == runs_.end()) return false;
    std::vector<double> values;
    for (const auto& run : found->second) {
      if (const auto value = run.find(counter); value != run.end()) values.push_back(value->second);
    }
    if (values.empty()) return false;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return true;
  }

  const std::vector<std::string>& Failed() const { return failed_; }

 private:
  std::map<std::string, std::vector<std::map<std::string, double>>> runs_;
  std::vector<std::string> failed_;
};

// A goal on the median of one counter of one benchmark.
struct Goal {
  const char* name;
  const char* benchmark;
  const char* counter;
  enum class Op { kAtLeast, kAtMost, kWithin, kShown } op;
  double low;
  double high = 0;
};

// The ratios of speed are measured side by side in one benchmark each (see
// SideBySide), so that a burst of load on the machine meets both figures alike.
constexpr Goal kGoals[] = {
    // Against the scalar rules, whose speed moves with the machine's as the loops'.
    {"Step80/ScalarRules", "Step80", "ratio", Goal::Op::kAtLeast, 2.2},
    {"Step60/rounds0/ScalarRules", "Step60/rounds0", "ratio", Goal::Op::kAtLeast, 2.2},
    {"Step60/rounds1e8/ScalarRules", "Step60/rounds1e8", "ratio", Goal::Op::kAtLeast, 2.2},
    {"Step60/rounds2e8_actions1e8/ScalarRules", "Step60/rounds2e8_actions1e8", "ratio",
     Goal::Op::kAtLeast, 2.2},
    {"Step60/actions1e9/ScalarRules", "Step60/actions1e9", "ratio", Goal::Op::kAtLeast, 2.2},
    {"Step60/rounds1e10_actions5e9/ScalarRules", "Step60/rounds1e10_actions5e9", "ratio",
     Goal::Op::kAtLeast, 2.2},
    {"Batch80/ScalarRules", "Batch80", "ratio", Goal::Op::kAtLeast, 2.6},
    {"Batch60/ScalarRules", "Batch60", "ratio", Goal::Op::kAtLeast, 2.6},
    {"Fallback80/ScalarRules", "Fallback80", "ratio", Goal::Op::kAtLeast, 1.2},
    // Against the bare rules, whose speed a branch predictor decides: shown, no goal.
    {"Step80/BareRules", "Step80", "bare_ratio", Goal::Op::kShown, 0},
    {"Step60/rounds0/BareRules", "Step60/rounds0", "bare_ratio", Goal::Op::kShown, 0},
    {"Step60/rounds1e10_actions5e9/BareRules", "Step60/rounds1e10_actions5e9", "bare_ratio",
     Goal::Op::kShown, 0},
    {"Batch80/BareRules", "Batch80", "bare_ratio", Goal::Op::kShown, 0},
    {"Batch60/BareRules", "Batch60", "bare_ratio", Goal::Op::kShown, 0},
    {"ScalarRules80/BareRules", "Batch80", "bare_per_scalar", Goal::Op::kShown, 0},
    {"StepRules/80x24/BareRules", "StepRules/80x24", "ratio", Goal::Op::kAtLeast, 0.9},
    {"StepRules/60x25/BareRules", "StepRules/60x25", "ratio", Goal::Op::kAtLeast, 0.9},
    {"RealTerminal/Step80", "RealTerminal", "ratio", Goal::Op::kAtLeast, 0.9},
    {"Step80Export/Step80", "Step80Export", "ratio", Goal::Op::kAtLeast, 0.97},
    {"Present/0/bytes_per_frame", "Present/0", "bytes_per_frame", Goal::Op::kAtMost, 0},
    {"Present/100/bytes_per_cell", "Present/100", "bytes_per_cell", Goal::Op::kAtMost, 12},
    {"Present/2000/bytes_per_cell", "Present/2000", "bytes_per_cell", Goal::Op::kAtMost, 12},
    {"PresentRuns/moves_per_run", "PresentRuns", "moves_per_run", Goal::Op::kAtMost, 1},
    {"Timing/4000xDelay1", "Timing/4000xDelay1", "real_per_expected", Goal::Op::kWithin, 0.99,
     1.01},
    {"Timing/20xDelay89", "Timing/20xDelay89", "real_per_expected", Goal::Op::kWithin, 0.99, 1.01},
    {"Memory/peak_rss_MiB", "Memory", "peak_rss_MiB", Goal::Op::kAtMost, 8},
    // Not measured where fewer than 4 processors are available (said by its label).
    {"SweepJobs/4_jobs_per_1", "SweepJobs", "ratio", Goal::Op::kAtLeast, 3.2},
    // The same: not measured where too few processors are available.
    {"SweepRowsEvery1000/4_jobs_per_1", "SweepRowsEvery1000", "ratio_4", Goal::Op::kAtLeast, 3.2},
    {"SweepRowsEvery1000/8_jobs_per_1", "SweepRowsEvery1000", "ratio_8", Goal::Op::kAtLeast, 6.0},
    {"SweepRowsEvery1/8_jobs_per_1", "SweepRowsEvery1", "ratio_8", Goal::Op::kAtLeast, 4.0},
    {"SweepSummaryOnly/8_jobs_per_1", "SweepSummaryOnly", "ratio_8", Goal::Op::kAtLeast, 6.5},
    // The same sweep in eight processes of one job each: the machine's share, no goal.
    {"SweepSummaryProcesses/8_per_1", "SweepSummaryProcesses", "ratio_8", Goal::Op::kShown, 0},
    {"SweepShortRuns/15_jobs_per_1", "SweepShortRuns", "ratio_15", Goal::Op::kAtLeast, 0.5},
    {"SweepMemory/peak_rss_MiB", "SweepMemory", "peak_rss_MiB", Goal::Op::kAtMost, 64},
};

std::string Limit(const Goal& goal) {
  char text[64];
  switch (goal.op) {
    case Goal::Op::kAtLeast:
      std::snprintf(text, sizeof text, ">= %g", goal.low);
      break;
    case Goal::Op::kAtMost:
      std::snprintf(text, sizeof text, "<= %g", goal.low);
      break;
    case Goal::Op::kWithin:
      std::snprintf(text, sizeof text, "within %g..%g", goal.low, goal.high);
      break;
    case Goal::Op::kShown:
      return "none";
  }
  return text;
}

bool Met(const Goal& goal, double value) {
  switch (goal.op) {
    case Goal::Op::kAtLeast:
      return value >= goal.low;
    case Goal::Op::kAtMost:
      return value <= goal.low;
    case Goal::Op::kWithin:
      return value >= goal.low && value <= goal.high;
    case Goal::Op::kShown:
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults that the command line may override: five repetitions of each figure,
  // interleaved at random, so that a ratio compares runs made side by side.
  std::vector<char*> arguments{argv[0]};
  char repetitions[] = "--benchmark_repetitions=5";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char minTime[] = "--benchmark_min_time=0.2";
  arguments.insert(arguments.end(), {repetitions, interleaving, minTime});
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool allMet = true;
  std::printf("\n");
  for (const std::string& failure : reporter.Failed()) {
    std::printf("failed %s\n", failure.c_str());
    allMet = false;
  }
  for (const Goal& goal : kGoals) {
    double value = 0;
    if (!reporter.Median(goal.benchmark, goal.counter, value)) {
      std::printf("ratio %s not-measured goal %s\n", goal.name, Limit(goal).c_str());
      continue;
    }
    const bool met = Met(goal, value);
    allMet = allMet && met;
    std::printf("ratio %s %.4g goal %s%s\n", goal.name, value, Limit(goal).c_str(),
                met ? "" : "  MISSED");
  }
  return allMet ? 0 : 1;
}
