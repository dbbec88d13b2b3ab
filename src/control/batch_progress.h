// The batch mode's progress line on standard error: run k of M, percent done,
// rounds per second and time left, rewritten in place and erased at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace grumbolt {

// The rounds of that many runs of roundsPerRun each, wide enough for the largest
// values the options allow (10^15 rounds times 10^6 runs), which no 64-bit count holds.
double RoundsInRuns(std::uint64_t runs, std::int64_t roundsPerRun);

// The line's text, without a line end; a time left too long to tell is shown as the
// longest the line tells.
std::string ProgressText(std::uint64_t run, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft);

class BatchProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // Shows nothing unless shown (standard error a terminal).
  BatchProgress(int fd, bool shown, std::int64_t roundsPerRun, std::uint64_t runs);
  // Rewrites the line, at most ten times a second: run `run` is at roundsOfRun, the
  // runs before it done.
  void Update(std::uint64_t run, std::int64_t roundsOfRun);
  // Blanks the line and puts the cursor back at its start.
  void Erase();

 private:
  void Write(const std::string& text);

  int fd_;
  bool shown_;
  std::int64_t roundsPerRun_;
  std::uint64_t runs_;
  Clock::time_point start_;
  Clock::time_point lastUpdate_;
  std::size_t width_ = 0;  // of the longest line written, for the erasing
};

}  // namespace grumbolt
