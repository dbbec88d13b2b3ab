// The port on the real terminal: raw keys decoded, frames diffed and written,
// waits to monotonic deadlines, and the signals acted on.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen/key_decoder.h"
#include "screen/port.h"
#include "screen/renderer.h"
#include "screen/terminal_mode.h"
#include "screen/terminal_signals.h"

namespace grumbolt {

// Takes the terminal over when constructed and gives it back when destroyed (or
// at Finish). Port calls throw TerminalExit when a signal or the terminal's going
// away ends the program, and FatalError when the terminal cannot be written.
//
// Frames are written before every wait (a key read with none waiting, a Delay
// above 0) and otherwise at most about 60 times a second from KeyAvailable.
// KeyAvailable reads the clock only every so many calls and looks at the terminal
// about once a millisecond. While the terminal is smaller than 80 x 25 a notice
// stands in place of the screen and the program waits; time spent so, or
// suspended, does not count into a Delay. COLORTERM "truecolor" or "24bit" gives
// the text colours as exact RGB values.
class TerminalPort : public Port {
 public:
  TerminalPort(int inFd, int outFd, SignalWatch& signals);
  ~TerminalPort() override = default;
  TerminalPort(const TerminalPort&) = delete;
  TerminalPort& operator=(const TerminalPort&) = delete;

  // The normal end: the last frame shown, then the terminal given back.
  void Finish();

  // The terminal's answers to queries, kept apart from the keys (for a later use).
  std::vector<std::string> TakeReplies();

  void Attach(const Screen& screen) override { screen_ = &screen; }
  bool KeyAvailable() override {
    if (!keys_.empty()) return true;
    if (--pollCountdown_ != 0) return false;
    return PollNow();
  }
  std::uint8_t ReadKeyByte() override;
  void Delay(std::uint16_t ms) override;
  void Present() override;
  std::uint64_t ClockNanos() override;
  std::string_view TerminalType() override { return terminalType_; }
  void ShowGraphics(const GlyphScreen& cells) override;
  void EndGraphics() override;

 private:
  bool PollNow();
  // Acts on recorded signals, waits out a too small terminal, reads the input that
  // waits. Returns the time spent stopped or waiting for a larger terminal.
  std::int64_t Service();
  std::int64_t HandleSignals();
  std::int64_t SuspendSelf();
  std::int64_t ResumeAfterStop();
  std::int64_t WaitUntilLargeEnough();
  // Reads what waits on the terminal into the decoder; keeps the keys or drops them.
  void ReadInput(bool keepKeys);
  // Sleeps until input or a signal arrives, or timeoutNs passes (negative: no limit).
  void WaitForEvent(std::int64_t timeoutNs);
  void ReadSize();
  void Draw();

  int in_;
  int out_;
  SignalWatch& signals_;
  TerminalMode mode_;
  KeyDecoder decoder_;
  Renderer renderer_;
  const Screen* screen_ = nullptr;
  std::deque<std::uint8_t> keys_;
  std::vector<std::string> replies_;
  bool graphics_ = false;
  GlyphScreen graphicsCells_{};
  std::string frame_;
  std::string input_;
  TerminalSize size_;
  bool tooSmall_ = false;
  std::string terminalType_;

  // Monotonic times in nanoseconds.
  std::int64_t lastClockRead_ = 0;
  std::int64_t lastLook_ = 0;
  std::int64_t lastPresent_ = 0;
  std::int64_t lastInput_ = 0;
  std::int64_t lastAwake_ = 0;
  std::int64_t lastDeadline_ = 0;
  bool deadlineSet_ = false;
  // KeyAvailable reads the clock once in pollStride_ calls.
  std::uint32_t pollStride_ = 1;
  std::uint32_t pollCountdown_ = 1;
};

}  // namespace grumbolt
