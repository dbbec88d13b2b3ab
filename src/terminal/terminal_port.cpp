// SPDX-License-Identifier: MIT
// The real terminal's port: polling, waits to deadlines, frames, suspend and resize.
#include "terminal/terminal_port.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <span>

#include "base/clock.h"
#include "base/fatal_error.h"
#include "terminal/palette.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_exit.h"
#include "terminal/terminal_io.h"
#include "terminal/utf8_check.h"

namespace grumbolt {

namespace {

constexpr std::int64_t kMicrosecond = 1000;
constexpr std::int64_t kMillisecond = 1000 * kMicrosecond;

// How often KeyAvailable looks at the terminal, and how often it shows a frame.
constexpr std::int64_t kLookInterval = kMillisecond;
constexpr std::int64_t kFrameInterval = 16667 * kMicrosecond;
// A sixel frame of the whole graphics screen is large and slow for a terminal to
// draw: new images follow one another no faster than this.
constexpr std::int64_t kImageInterval = 40 * kMillisecond;
// KeyAvailable aims to read the clock about this often, by the number of calls
// it lets pass in between.
constexpr std::int64_t kClockReadMin = 100 * kMicrosecond;
constexpr std::int64_t kClockReadMax = 400 * kMicrosecond;
constexpr std::int64_t kClockReadAim = 200 * kMicrosecond;
constexpr std::uint32_t kMaxPollStride = 1u << 16;
// Long waits are cut into slices so that a stop by SIGSTOP, which the program
// cannot see coming, is measured to within one slice.
constexpr std::int64_t kWaitSlice = 10 * kMillisecond;

}  // namespace

TerminalPort::TerminalPort(int inFd, int outFd, SignalWatch& signals)
    : in_(inFd), out_(outFd), signals_(signals), mode_(inFd, outFd) {
  if (const char* term = std::getenv("TERM")) terminalType_ = term;
  if (const char* colorTerm = std::getenv("COLORTERM")) {
    renderer_.SetDirectColor(HasDirectColor(colorTerm));
  }
  mode_.Enter();
  ReadSize();
  const std::int64_t now = MonotonicNanos();
  lastClockRead_ = lastLook_ = lastPresent_ = lastInput_ = lastAwake_ = now;
}

void TerminalPort::Finish() {
  Service();
  // Answers still on their way would otherwise reach whatever reads the terminal next.
  SettleProbe();
  Draw(false);
  mode_.Leave();
}

void TerminalPort::StartProbe() {
  if (probe_.WasSent() || probe_.Final()) return;
  // A process in the background would be stopped reading the answers, or would
  // take them from the process in the foreground.
  if (::tcgetpgrp(in_) != ::getpgrp()) return;
  // The UTF-8 check rides along: its answer comes before the device attributes.
  utf8CheckPending_ = size_.rows >= kUtf8CheckRow;
  WriteAll(out_,
           std::string(utf8CheckPending_ ? kUtf8CheckQuery : "") + std::string(kProbeQueries));
  // The check moved the cursor and wrote a character: the next frame is drawn whole.
  if (utf8CheckPending_) renderer_.Invalidate();
  probe_.Sent(MonotonicNanos() / kMillisecond);
}

std::optional<PixelSize> TerminalPort::ImageRoom() {
  return ChooseSixelScreen(TerminalFindings(), TerminalWindow());
}

ProbeFindings TerminalPort::TerminalFindings() {
  StartProbe();
  SettleProbe();
  return probe_.Findings();
}

void TerminalPort::SettleProbe() {
  if (probe_.Final()) return;
  Service();
  while (!probe_.Settle(MonotonicNanos() / kMillisecond)) {
    const std::int64_t left = probe_.MsLeft(MonotonicNanos() / kMillisecond) * kMillisecond;
    WaitForEvent(std::min(std::max<std::int64_t>(left, kMillisecond), kWaitSlice));
    Service();  // the answers come in here, and keys typed meanwhile are kept
  }
  SetQuietPolls(0);
}

WindowSize TerminalPort::TerminalWindow() {
  return WindowSize{size_.rows, size_.columns, size_.widthPixels, size_.heightPixels};
}

bool TerminalPort::PollNow() {
  const std::int64_t now = MonotonicNanos();
  const std::int64_t sinceClockRead = now - lastClockRead_;
  lastClockRead_ = now;
  if (sinceClockRead < kClockReadMin && pollStride_ < kMaxPollStride) {
    pollStride_ *= 2;
  } else if (sinceClockRead > kClockReadMax) {
    // Calls have slowed down: at once to the stride that fits their new pace.
    pollStride_ = static_cast<std::uint32_t>(std::max<std::int64_t>(
        1, pollStride_ * kClockReadAim / std::max<std::int64_t>(sinceClockRead, 1)));
  }
  SetQuietPolls(pollStride_ - 1);
  if (now - lastLook_ >= kLookInterval) Service();
  if (now - lastPresent_ >= kFrameInterval) Draw(true);
  return !keys_.Empty();
}

std::uint8_t TerminalPort::ReadKeyByte() {
  if (keys_.Empty()) {
    Service();
    Draw(false);
    while (keys_.Empty()) {
      std::int64_t timeout = -1;
      if (decoder_.Pending()) {
        timeout = std::max<std::int64_t>(
            0, lastInput_ + KeyDecoder::kEscTimeoutMs * kMillisecond - MonotonicNanos());
      }
      WaitForEvent(timeout);
      Service();
      Draw(false);  // after a resume or a resize: the screen again
    }
  }
  const std::uint8_t key = keys_.TakeByte();
  SetQuietPolls(0);
  return key;
}

void TerminalPort::CheckForEnd() {
  if (signals_.AnyPending() || MonotonicNanos() - lastLook_ >= kLookInterval) Service();
}

void TerminalPort::Delay(std::uint16_t ms) {
  if (ms == 0) return;
  std::int64_t now = MonotonicNanos();
  const std::int64_t length = static_cast<std::int64_t>(ms) * kMillisecond;
  std::int64_t deadline = DelayDeadline(delayChain_, now, length);
  deadline += Service();
  Draw(true);
  for (;;) {
    now = MonotonicNanos();
    if (now >= deadline) break;
    WaitForEvent(std::min(deadline - now, kWaitSlice));
    deadline += Service();
    Draw(true);
  }
  delayChain_ = {true, deadline, MonotonicNanos()};
  SetQuietPolls(0);  // the next KeyAvailable looks at once
}

void TerminalPort::Present() {
  Service();
  Draw(false);
}

std::uint64_t TerminalPort::ClockNanos() {
  return TimeOfDayNanos();
}

void TerminalPort::ShowGraphics(const GlyphScreen& cells) {
  graphicsCells_ = cells;
  shown_ = Shown::kGlyphs;
}

void TerminalPort::ShowImage(const PaletteImage& image) {
  image_.assign(image.pixels.begin(), image.pixels.end());
  imageWidth_ = image.width;
  imageHeight_ = image.height;
  ++imageVersion_;
  shown_ = Shown::kImage;
}

void TerminalPort::EndGraphics() {
  shown_ = Shown::kText;
  image_.clear();
  renderer_.Invalidate();
}

PaletteImage TerminalPort::VisibleImage() {
  int rows = imageHeight_;
  const std::optional<PixelSize> room = ChooseSixelScreen(probe_.Findings(), TerminalWindow());
  if (room && room->height < rows) rows = room->height;
  const auto pixels = static_cast<std::size_t>(rows) * static_cast<std::size_t>(imageWidth_);
  return PaletteImage{std::span<const std::uint8_t>(image_).first(pixels), imageWidth_, rows};
}

std::int64_t TerminalPort::Service() {
  std::int64_t paused = 0;
  if (signals_.AnyPending()) paused += HandleSignals();
  while (tooSmall_) paused += WaitUntilLargeEnough();
  ReadInput(true);
  lastLook_ = lastAwake_ = MonotonicNanos();
  return paused;
}

std::int64_t TerminalPort::HandleSignals() {
  const PendingSignals pending = signals_.Take();
  if (pending.exitSignal != 0) throw TerminalExit{ExitStatusForSignal(pending.exitSignal)};
  std::int64_t paused = 0;
  if (pending.stopRequested) {
    paused += SuspendSelf();
  } else if (pending.continued) {
    paused += ResumeAfterStop();
  }
  if (pending.resized) ReadSize();
  return paused;
}

std::int64_t TerminalPort::SuspendSelf() {
  const std::int64_t start = MonotonicNanos();
  mode_.Leave();
  signals_.StopSelf();
  // The continue signal was this very resume; anything else recorded meanwhile counts,
  // and before the terminal is set up again: a hang-up (the window closed while the
  // program was stopped) leaves a terminal that can no longer be set up.
  const PendingSignals meanwhile = signals_.Take();
  if (meanwhile.exitSignal != 0) throw TerminalExit{ExitStatusForSignal(meanwhile.exitSignal)};
  mode_.Enter();
  ReadSize();
  renderer_.Invalidate();
  return MonotonicNanos() - start;
}

std::int64_t TerminalPort::ResumeAfterStop() {
  // Stopped from outside: the terminal may have been changed meanwhile, so it is
  // set up again; the stop began at most a wait slice after the last wake-up.
  mode_.Enter();
  ReadSize();
  renderer_.Invalidate();
  return std::max<std::int64_t>(0, MonotonicNanos() - lastAwake_);
}

std::int64_t TerminalPort::WaitUntilLargeEnough() {
  const std::int64_t start = MonotonicNanos();
  while (tooSmall_) {
    frame_.clear();
    renderer_.RenderNotice(SmallTerminalNotice(size_.columns, size_.rows), frame_);
    if (!frame_.empty()) WriteAll(out_, frame_);
    lastAwake_ = MonotonicNanos();
    WaitForEvent(-1);
    if (signals_.AnyPending()) HandleSignals();
    ReadInput(false);  // keys typed at the notice were not meant for the program
  }
  renderer_.Invalidate();
  return MonotonicNanos() - start;
}

void TerminalPort::ReadInput(bool keepKeys) {
  pollfd input{in_, POLLIN, 0};
  const std::int64_t now = MonotonicNanos();
  if (::poll(&input, 1, 0) > 0) {
    input_.clear();
    if (ReadAvailable(in_, input_) == ReadOutcome::kClosed) {
      // The terminal went away (hung up, closed): the same end as a hang-up signal.
      throw TerminalExit{ExitStatusForSignal(SIGHUP)};
    }
    if (!input_.empty()) {
      decoder_.Add(input_);
      lastInput_ = now;
    }
  }
  if (decoder_.Pending()) {
    const std::int64_t quiet = now - lastInput_;
    if (quiet >= static_cast<std::int64_t>(KeyDecoder::kEscTimeoutMs) * kMillisecond) {
      decoder_.Timeout(
          static_cast<std::uint32_t>(std::min<std::int64_t>(quiet / kMillisecond, 60000)));
    }
  }
  const std::string keys = decoder_.TakeKeys();
  if (keepKeys) {
    // Keys typed or pasted far ahead of the program: the newest fifteen wait, so no
    // input can make memory grow and the last key typed is never lost.
    keys_.Add(keys);
    if (!keys_.Empty()) SetQuietPolls(0);  // a waiting key is seen by the next poll
  }
  for (const TerminalAnswer& answer : decoder_.TakeAnswers()) probe_.Take(answer);
  // Of the other answers only a cursor report to the UTF-8 check counts; the rest
  // (to queries of other programs before this one) are of no use.
  for (const std::string& reply : decoder_.TakeReplies()) {
    if (utf8CheckPending_) CheckUtf8(reply);
  }
}

void TerminalPort::CheckUtf8(std::string_view reply) {
  const std::optional<CursorPosition> report = ParseCursorReport(reply);
  if (!report) return;
  const Utf8Verdict verdict = JudgeUtf8(*report);
  if (verdict == Utf8Verdict::kNotThisCheck) return;
  utf8CheckPending_ = false;
  // Unwinding takes the port down, which gives the terminal back before the message.
  if (verdict == Utf8Verdict::kNoUtf8) throw UnusableTerminal(kNoUtf8Message);
}

void TerminalPort::WaitForEvent(std::int64_t timeoutNs) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (timeoutNs >= 0) {
    timeout.tv_sec = static_cast<time_t>(timeoutNs / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(timeoutNs % 1'000'000'000);
    limit = &timeout;
  }
  lastAwake_ = MonotonicNanos();
  if (::ppoll(fds, 2, limit, nullptr) > 0 && (fds[1].revents & POLLIN) != 0) signals_.DrainWake();
}

void TerminalPort::ReadSize() {
  const TerminalSize before = size_;
  size_ = mode_.Size();
  if (size_.columns <= 0 || size_.rows <= 0) size_ = {kNeededColumns, kNeededRows};
  // Pixels alone may change (another font): an image is then sized anew.
  if (size_.widthPixels != before.widthPixels || size_.heightPixels != before.heightPixels) {
    renderer_.Invalidate();
  }
  renderer_.SetTerminalSize(size_.columns, size_.rows);
  tooSmall_ = !TerminalLargeEnough(size_.columns, size_.rows);
}

void TerminalPort::Draw(bool paced) {
  if (tooSmall_ || screen_ == nullptr || !mode_.Entered()) return;
  frame_.clear();
  const std::int64_t now = MonotonicNanos();
  switch (shown_) {
    case Shown::kText:
      renderer_.RenderText(*screen_, frame_);
      break;
    case Shown::kGlyphs:
      renderer_.RenderGraphics(graphicsCells_, frame_);
      break;
    case Shown::kImage:
      if (paced && now - lastImage_ < kImageInterval) return;
      renderer_.RenderImage(VisibleImage(), imageVersion_, frame_);
      if (!frame_.empty()) lastImage_ = now;
      break;
  }
  // One write a frame: a terminal never shows half of one.
  if (!frame_.empty()) WriteAll(out_, frame_);
  lastPresent_ = now;
}

}  // namespace grumbolt
