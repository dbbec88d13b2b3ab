// The progress line: its text, and its pace of at most ten updates a second. The
// line is rewritten after a carriage return and erased with blanks, so that it
// needs nothing of the terminal beyond plain text.
#include "control/batch_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/bounded_write.h"

namespace grumbolt {

namespace {

constexpr auto kPace = std::chrono::milliseconds(100);
// The longest time left the line tells: 99999:59:59.
constexpr double kMostSecondsShown = 99999.0 * 3600 + 3599;

}  // namespace

double RoundsInRuns(std::uint64_t runs, std::int64_t roundsPerRun) {
  return static_cast<double>(runs) * static_cast<double>(roundsPerRun);
}

std::string ProgressText(std::uint64_t run, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft) {
  char text[160];
  const double rate = roundsPerSecond / 1e6;
  if (!std::isfinite(secondsLeft) || secondsLeft < 0) {
    std::snprintf(text, sizeof text, "Lauf %llu von %llu: %3.0f %%, %.1f Mio. Runden/s",
                  static_cast<unsigned long long>(run), static_cast<unsigned long long>(runs),
                  fractionDone * 100, rate);
  } else {
    const auto left = static_cast<long long>(std::ceil(std::min(secondsLeft, kMostSecondsShown)));
    std::snprintf(text, sizeof text,
                  "Lauf %llu von %llu: %3.0f %%, %.1f Mio. Runden/s, noch %lld:%02lld:%02lld",
                  static_cast<unsigned long long>(run), static_cast<unsigned long long>(runs),
                  fractionDone * 100, rate, left / 3600, left / 60 % 60, left % 60);
  }
  return text;
}

BatchProgress::BatchProgress(int fd, bool shown, std::int64_t roundsPerRun, std::uint64_t runs)
    : fd_(fd),
      shown_(shown),
      roundsPerRun_(roundsPerRun),
      runs_(runs),
      start_(Clock::now()),
      lastUpdate_(start_ - kPace) {}

void BatchProgress::Update(std::uint64_t run, std::int64_t roundsOfRun) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastUpdate_ < kPace) return;
  lastUpdate_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double total = RoundsInRuns(runs_, roundsPerRun_);
  const double done = RoundsInRuns(run - 1, roundsPerRun_) + static_cast<double>(roundsOfRun);
  const double rate = seconds > 0 ? done / seconds : 0;
  const double fraction = total > 0 ? done / total : 0;
  const double left = rate > 0 ? (total - done) / rate : std::nan("");
  std::string text = ProgressText(run, runs_, fraction, rate, left);
  if (text.size() < width_) text.append(width_ - text.size(), ' ');
  width_ = text.size();
  text.insert(text.begin(), '\r');
  Write(text);
}

void BatchProgress::Erase() {
  if (!shown_ || width_ == 0) return;
  std::string blanks(width_ + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  Write(blanks);
  width_ = 0;
}

void BatchProgress::Write(const std::string& text) {
  // Progress is a courtesy: a failed write costs the line, never the run; and a
  // terminal that takes nothing holds an ending batch no longer than a signal allows.
  WriteWhole(fd_, text, AfterEndingSignal::kGrace);
}

}  // namespace grumbolt
