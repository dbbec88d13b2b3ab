// SPDX-License-Identifier: MIT
// The progress line: its text, its pace of at most ten updates a second, its cut
// to the terminal's width and the lock that lets one program alone draw it. The
// line is rewritten after a carriage return and erased with blanks, so that it
// needs nothing of the terminal beyond plain text.
#include "experiment/batch_progress.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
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

// The terminal's columns, or a generous width when it does not tell.
std::size_t Columns(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

double RoundsInRuns(std::uint64_t runs, std::int64_t roundsPerRun) {
  return static_cast<double>(runs) * static_cast<double>(roundsPerRun);
}

std::string ProgressText(std::uint64_t runsDone, std::uint64_t runs, double fractionDone,
                         double roundsPerSecond, double secondsLeft) {
  char text[200];
  const double rate = roundsPerSecond / 1e6;
  const int length =
      std::snprintf(text, sizeof text, "%llu von %llu Läufen fertig: %3.0f %%, %.1f Mio. Runden/s",
                    static_cast<unsigned long long>(runsDone),
                    static_cast<unsigned long long>(runs), fractionDone * 100, rate);
  if (std::isfinite(secondsLeft) && secondsLeft >= 0 && length > 0) {
    const auto left = static_cast<long long>(std::ceil(std::min(secondsLeft, kMostSecondsShown)));
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                  ", noch %lld:%02lld:%02lld", left / 3600, left / 60 % 60, left % 60);
  }
  return text;
}

std::string_view CutToColumns(std::string_view text, std::size_t columns) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Every byte but a continuation byte starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == columns) {
      return text.substr(0, i);
    }
  }
  return text;
}

BatchProgress::BatchProgress(int fd, bool shown)
    : fd_(fd), shown_(shown), start_(Clock::now()), lastUpdate_(start_ - kPace) {
  if (!shown_) return;
  // Several programs started on one terminal (jobs of a sweep side by side): the
  // one holding the lock on the terminal draws, the others wait their turn. The
  // terminal opened anew is also non-blocking on its own, without touching the
  // descriptor shared with the shell and the other programs.
  if (const char* name = ::ttyname(fd)) {
    lineFd_ = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
}

BatchProgress::~BatchProgress() {
  Erase();
  if (lineFd_ >= 0) ::close(lineFd_);
}

void BatchProgress::Start(double totalRounds, std::uint64_t runs) {
  if (log_ != nullptr) log_->Start(totalRounds, runs);
  totalRounds_ = totalRounds;
  runs_ = runs;
  start_ = Clock::now();
}

bool BatchProgress::Draws() {
  if (!locked_ && lineFd_ >= 0) locked_ = ::flock(lineFd_, LOCK_EX | LOCK_NB) == 0;
  return locked_ || lineFd_ < 0;
}

void BatchProgress::Update(std::uint64_t runsDone, double roundsCounted, double roundsRun) {
  if (log_ != nullptr) log_->Update(runsDone, roundsCounted, roundsRun);
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastUpdate_ < kPace) return;
  lastUpdate_ = now;
  if (!Draws()) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? roundsRun / seconds : 0;
  const double countedRate = seconds > 0 ? roundsCounted / seconds : 0;
  const double fraction = totalRounds_ > 0 ? roundsCounted / totalRounds_ : 0;
  const double left = countedRate > 0 ? (totalRounds_ - roundsCounted) / countedRate : std::nan("");
  // One column short of the width, so that the cursor never waits at the edge to
  // wrap.
  const std::size_t columns = Columns(fd_) - 1;
  std::string text(CutToColumns(ProgressText(runsDone, runs_, fraction, rate, left), columns));
  std::size_t shown = 0;
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const std::size_t blanks = std::min(width_, columns);
  if (shown < blanks) text.append(blanks - shown, ' ');
  width_ = std::max(shown, blanks);
  text.insert(text.begin(), '\r');
  WriteWithoutWaiting(text);
}

void BatchProgress::Erase() {
  if (!shown_ || width_ == 0) return;
  std::string blanks(std::min(width_, Columns(fd_) - 1) + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  // The work is done: the blanks wait for a terminal that takes nothing (its output
  // stopped) as the seed lines after them do, so that these never follow the line's
  // text; no longer than a signal allows, and a failed write costs the blanks alone.
  WriteWhole(lineFd_ >= 0 ? lineFd_ : fd_, blanks, AfterEndingSignal::kGrace);
  width_ = 0;
  if (locked_) {
    ::flock(lineFd_, LOCK_UN);
    locked_ = false;
  }
}

void BatchProgress::WriteWithoutWaiting(std::string_view text) {
  // Progress is a courtesy: a terminal that takes no more now (its output stopped,
  // its reader behind) costs the line, or the rest of it, never the sweep's time;
  // the next line starts at the line's start again. Without a descriptor of its own
  // the line goes out only where the terminal says it has room.
  int fd = lineFd_;
  if (fd < 0) {
    pollfd room{fd_, POLLOUT, 0};
    if (::poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) return;
    fd = fd_;
  }
  WriteWhatFits(fd, text);
}

void ProgressLog::Start(double totalRounds, std::uint64_t runs) {
  totalRounds_ = totalRounds;
  runs_ = runs;
  start_ = lastLine_ = Clock::now();
  started_ = true;
}

void ProgressLog::Update(std::uint64_t runsDone, double roundsCounted, double roundsRun) {
  runsDone_ = runsDone;
  roundsCounted_ = roundsCounted;
  roundsRun_ = roundsRun;
  const Clock::time_point now = Clock::now();
  if (now - lastLine_ < pace_) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double countedRate = seconds > 0 ? roundsCounted / seconds : 0;
  WriteLine(now, countedRate > 0 ? (totalRounds_ - roundsCounted) / countedRate : std::nan(""));
}

void ProgressLog::Finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  WriteLine(Clock::now(), 0);
}

void ProgressLog::WriteLine(Clock::time_point now, double secondsLeft) {
  lastLine_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double fraction = totalRounds_ > 0 ? roundsCounted_ / totalRounds_ : 1;
  const std::string line = "grumbolt: " +
                           ProgressText(runsDone_, runs_, fraction,
                                        seconds > 0 ? roundsRun_ / seconds : 0, secondsLeft) +
                           "\n";
  // As the line on a terminal: a courtesy, never the cause of a failed run.
  WriteWhole(fd_, line, AfterEndingSignal::kGrace);
}

}  // namespace grumbolt
