// The progress line: its text, and its pace of at most ten updates a second. The
// line is rewritten after a carriage return and erased with blanks, so that it
// needs nothing of the terminal beyond plain text.
#include "control/batch_progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace grumbolt {

namespace {

constexpr auto kPace = std::chrono::milliseconds(100);

}  // namespace

std::string ProgressText(std::uint64_t run, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft) {
  char text[160];
  const double rate = roundsPerSecond / 1e6;
  if (!std::isfinite(secondsLeft) || secondsLeft < 0) {
    std::snprintf(text, sizeof text, "Lauf %llu von %llu: %3.0f %%, %.1f Mio. Runden/s",
                  static_cast<unsigned long long>(run), static_cast<unsigned long long>(runs),
                  fractionDone * 100, rate);
  } else {
    const auto left = static_cast<long long>(std::ceil(secondsLeft));
    std::snprintf(text, sizeof text,
                  "Lauf %llu von %llu: %3.0f %%, %.1f Mio. Runden/s, noch %lld:%02lld:%02lld",
                  static_cast<unsigned long long>(run), static_cast<unsigned long long>(runs),
                  fractionDone * 100, rate, left / 3600, left / 60 % 60, left % 60);
  }
  return text;
}

BatchProgress::BatchProgress(int fd, bool shown, std::int64_t totalRounds, std::uint64_t runs)
    : fd_(fd),
      shown_(shown),
      totalRounds_(totalRounds),
      runs_(runs),
      start_(Clock::now()),
      lastUpdate_(start_ - kPace) {}

void BatchProgress::Update(std::uint64_t run, std::int64_t roundsDone) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastUpdate_ < kPace) return;
  lastUpdate_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(roundsDone) / seconds : 0;
  const double fraction =
      totalRounds_ > 0 ? static_cast<double>(roundsDone) / static_cast<double>(totalRounds_) : 0;
  const double left =
      rate > 0 ? static_cast<double>(totalRounds_ - roundsDone) / rate : std::nan("");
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
  // Progress is a courtesy: a failed write costs the line, never the run.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace grumbolt
