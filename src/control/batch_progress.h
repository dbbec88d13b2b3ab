// The batch mode's progress line on standard error: run k of M, percent done,
// rounds per second and time left, rewritten in place and erased at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace grumbolt {

// The line's text, without a line end.
std::string ProgressText(std::uint64_t run, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft);

class BatchProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // Shows nothing unless shown (standard error a terminal).
  BatchProgress(int fd, bool shown, std::int64_t totalRounds, std::uint64_t runs);
  // Rewrites the line, at most ten times a second; roundsDone counts all runs so far.
  void Update(std::uint64_t run, std::int64_t roundsDone);
  // Blanks the line and puts the cursor back at its start.
  void Erase();

 private:
  void Write(const std::string& text);

  int fd_;
  bool shown_;
  std::int64_t totalRounds_;
  std::uint64_t runs_;
  Clock::time_point start_;
  Clock::time_point lastUpdate_;
  std::size_t width_ = 0;  // of the longest line written, for the erasing
};

}  // namespace grumbolt
