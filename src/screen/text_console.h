// SPDX-License-Identifier: MIT
// The text console the simulator draws on and reads keys from: the emulated screen,
// the keyboard and the wait, over a port; and line input with its shared buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/port.h"
#include "screen/screen.h"

namespace grumbolt {

class TextConsole {
 public:
  explicit TextConsole(Port& port);
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  Screen& GetScreen() { return screen_; }
  const Screen& GetScreen() const { return screen_; }
  Port& GetPort() { return port_; }

  void Window(int x1, int y1, int x2, int y2) { screen_.Window(x1, y1, x2, y2); }
  void ClrScr() { screen_.ClrScr(); }
  void ClrEol() { screen_.ClrEol(); }
  void GotoXY(int x, int y) { screen_.GotoXY(x, y); }
  int WhereX() const { return screen_.WhereX(); }
  int WhereY() const { return screen_.WhereY(); }
  void TextColor(int color) { screen_.TextColor(color); }
  void TextBackground(int color) { screen_.TextBackground(color); }
  void HighVideo() { screen_.HighVideo(); }
  void WriteChar(std::uint8_t ch) { screen_.WriteChar(ch); }
  void WriteText(std::string_view text) { screen_.WriteText(text); }
  void WriteNumber(std::int64_t n, int width) { screen_.WriteNumber(n, width); }
  void NewLine() { screen_.NewLine(); }
  void CursorNormal() { screen_.SetCursor(CursorShape::kNormal); }
  void CursorHidden() { screen_.SetCursor(CursorShape::kHidden); }

  void Delay(std::uint16_t ms) { port_.Delay(ms); }
  // Shows the screen as it stands now, for what a wait would not show in time.
  void Present() { port_.Present(); }
  bool KeyPressed() { return port_.KeyAvailable(); }
  std::uint8_t ReadKey() { return port_.ReadKeyByte(); }
  void CheckForEnd() { port_.CheckForEnd(); }

  // Line input: both share one buffer, filled with a typed line only when used up.
  // ReadLine drops the rest of the buffered line, its end included.
  void ReadLine();
  // Skips blanks and line ends (empty lines too) and returns the next blank-delimited
  // word as a signed decimal; a word that is no decimal integer, or one outside the
  // 32-bit range, yields kNotANumber.
  std::int32_t ReadInteger();
  static constexpr std::int32_t kNotANumber = INT32_MIN;

 private:
  // Reads one line from the keyboard into the buffer, with echo; its end is kept
  // as a CR at the buffer's end.
  void FillLine();
  bool BufferUsedUp() const { return linePos_ >= line_.size(); }

  Screen screen_;
  Port& port_;
  std::string line_;
  std::size_t linePos_ = 0;
};

}  // namespace grumbolt
