// SPDX-License-Identifier: MIT
// The port on the real terminal: raw keys decoded, frames diffed and written,
// waits to monotonic deadlines, and the signals acted on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/port.h"
#include "terminal/delay_chain.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/sixel_encoder.h"
#include "terminal/terminal_mode.h"
#include "terminal/terminal_signals.h"
#include "terminal/type_ahead.h"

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
// suspended, does not count into a Delay.
//
// Graphics: a glyph screen is diffed like the text screen; a pixel image goes out
// as one sixel frame, at most about every 40 ms from a Delay or a poll, and at
// once before a wait for a key or at Present. COLORTERM "truecolor" or "24bit"
// gives the text colours as exact RGB values.
class TerminalPort : public Port {
 public:
  TerminalPort(int inFd, int outFd, SignalWatch& signals);
  ~TerminalPort() override = default;
  TerminalPort(const TerminalPort&) = delete;
  TerminalPort& operator=(const TerminalPort&) = delete;

  // The normal end: the last frame shown, then the terminal given back.
  void Finish();

  // Asks the terminal about its graphics (sixel, the sizes in pixels), unless the
  // process is in the background of the terminal: the answers are taken out of
  // the input as they come, whenever they come, and never become keys. The queries
  // go out once; TerminalFindings asks first if this was not called.
  void StartProbe();

  void Attach(const Screen& screen) override { screen_ = &screen; }
  std::uint8_t ReadKeyByte() override;
  // Acts on a recorded signal at once, and looks at the terminal (its going away,
  // keys typed meanwhile, which are kept) about once a millisecond.
  void CheckForEnd() override;
  void Delay(std::uint16_t ms) override;
  void Present() override;
  std::uint64_t ClockNanos() override;
  std::string_view TerminalType() override { return terminalType_; }
  void ShowGraphics(const GlyphScreen& cells) override;
  void EndGraphics() override;
  void ShowImage(const PaletteImage& image) override;
  // The sixel screen the terminal's answers and window allow.
  std::optional<PixelSize> ImageRoom() override;

  // What the terminal told of itself: waits, the first time, until it has answered
  // or a second has passed since the queries went out; keys typed meanwhile are kept.
  ProbeFindings TerminalFindings();
  // The terminal's window as the system tells it now; 0 where unknown.
  WindowSize TerminalWindow();

 protected:
  bool LookForKey() override { return !keys_.Empty() || PollNow(); }

 private:
  enum class Shown : std::uint8_t { kText, kGlyphs, kImage };

  void SettleProbe();
  // The image as it may be shown now: cut off at the bottom where the window has
  // shrunk since it was sized, so that it never reaches the bottom row.
  PaletteImage VisibleImage();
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
  // A reply to the UTF-8 check ends the program with FatalError where the terminal
  // showed a two-byte character as more than one column.
  void CheckUtf8(std::string_view reply);
  // Sleeps until input or a signal arrives, or timeoutNs passes (negative: no limit).
  void WaitForEvent(std::int64_t timeoutNs);
  void ReadSize();
  // Writes the frame the terminal lacks. paced: a new image waits until its time
  // (the waits of a Delay and the polls); otherwise it goes out at once.
  void Draw(bool paced);

  int in_;
  int out_;
  SignalWatch& signals_;
  TerminalMode mode_;
  KeyDecoder decoder_;
  Renderer renderer_;
  const Screen* screen_ = nullptr;
  TypeAhead keys_;
  Shown shown_ = Shown::kText;
  GlyphScreen graphicsCells_{};
  std::vector<std::uint8_t> image_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  std::uint64_t imageVersion_ = 0;
  ProbeCourse probe_;
  // Sent with the probe; a terminal that never answers it is trusted.
  bool utf8CheckPending_ = false;
  std::string frame_;
  std::string input_;
  TerminalSize size_;
  bool tooSmall_ = false;
  std::string terminalType_;

  // Monotonic times in nanoseconds.
  std::int64_t lastClockRead_ = 0;
  std::int64_t lastLook_ = 0;
  std::int64_t lastPresent_ = 0;
  std::int64_t lastImage_ = 0;
  std::int64_t lastInput_ = 0;
  std::int64_t lastAwake_ = 0;
  DelayChain delayChain_;
  // KeyAvailable reads the clock once in pollStride_ calls; the calls in between
  // answer false without a look (the quiet polls of the port's interface), unless
  // a key waits.
  std::uint32_t pollStride_ = 1;
};

}  // namespace grumbolt
