// SPDX-License-Identifier: MIT
// The batch mode's progress line on standard error: runs done of all, percent
// done, rounds per second and time left, cut to the terminal's width, rewritten in
// place and erased at the end; drawn by one program at a time on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace grumbolt {

// The rounds of that many runs of roundsPerRun each, wide enough for the largest
// values the options allow (10^15 rounds times 10^12 runs), which no 64-bit count holds.
double RoundsInRuns(std::uint64_t runs, std::int64_t roundsPerRun);

// The line's text, without a line end; a time left too long to tell is shown as the
// longest the line tells.
std::string ProgressText(std::uint64_t runsDone, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft);
// The text's first columns characters (UTF-8), so that it never wraps.
std::string_view CutToColumns(std::string_view text, std::size_t columns);

class ProgressLog;

class BatchProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // Shows nothing unless shown (standard error a terminal).
  BatchProgress(int fd, bool shown);
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  // The whole of the work: the rounds and runs of every run to be done.
  void Start(double totalRounds, std::uint64_t runs);
  // Rewrites the line, at most ten times a second, and never waits for the terminal:
  // a line it does not take at once is skipped. roundsCounted takes a run that
  // ended early as done in full; roundsRun are those computed, for the rate.
  void Update(std::uint64_t runsDone, double roundsCounted, double roundsRun);
  // Blanks the line, puts the cursor back at its start and lets another program
  // draw its line; waits for the terminal to take the blanks as a write to standard
  // error does, until an ending signal's grace has passed.
  void Erase();
  // Also hands every start and update to log (which outlives this).
  void LogTo(ProgressLog& log) { log_ = &log; }

 private:
  bool Draws();
  void WriteWithoutWaiting(std::string_view text);

  int fd_;
  bool shown_;
  // The terminal opened anew, to hold the lock that one program alone gets, and
  // non-blocking for the line's writes.
  int lineFd_ = -1;
  bool locked_ = false;
  double totalRounds_ = 0;
  std::uint64_t runs_ = 0;
  Clock::time_point start_;
  Clock::time_point lastUpdate_;
  std::size_t width_ = 0;  // in columns, of the longest line written, for the erasing
  ProgressLog* log_ = nullptr;
};

// The progress of a batch whose standard error is no terminal (a job's log file):
// a plain line, its end included, every pace and one at the end, never rewritten.
class ProgressLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPace{10};
  explicit ProgressLog(int fd, Clock::duration pace = kPace) : fd_(fd), pace_(pace) {}

  void Start(double totalRounds, std::uint64_t runs);
  // Notes the figures, and writes a line when the pace has passed since the last.
  void Update(std::uint64_t runsDone, double roundsCounted, double roundsRun);
  // The last line, with the figures noted last.
  void Finish();

 private:
  void WriteLine(Clock::time_point now, double secondsLeft);

  int fd_;
  Clock::duration pace_;
  double totalRounds_ = 0;
  std::uint64_t runs_ = 0;
  std::uint64_t runsDone_ = 0;
  double roundsCounted_ = 0;
  double roundsRun_ = 0;
  bool started_ = false;
  bool finished_ = false;
  Clock::time_point start_;
  Clock::time_point lastLine_;
};

}  // namespace grumbolt
