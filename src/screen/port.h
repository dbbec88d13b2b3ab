// SPDX-License-Identifier: MIT
// The console's window on the outside world: keys in, time, frames out.
// Two implementations: the real terminal (terminal_port.h) and the headless one
// that tests script (headless_port.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/clock.h"

namespace grumbolt {

class Screen;

// One cell of a graphics screen shown in place of the text screen: a Unicode glyph
// (a Braille pattern, say) in one of the 16 text-mode colours, on black.
struct GlyphCell {
  char32_t glyph = U' ';
  std::uint8_t color = 0;
  friend bool operator==(const GlyphCell&, const GlyphCell&) = default;
};
using GlyphScreen = std::array<GlyphCell, 80 * 25>;

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// An image of palette indices: `width` x `height` pixels, row by row from the
// top-left corner, each a text-mode colour number (only its low four bits count).
struct PaletteImage {
  std::span<const std::uint8_t> pixels;
  int width = 0;
  int height = 0;
};

class Port : public TimeOfDaySource {
 public:
  virtual ~Port() = default;

  // The screen the port shows; set once by the console.
  virtual void Attach(const Screen& screen) = 0;

  // Keys arrive as PC key bytes: an extended key is 0 followed by its scan code.
  // True while a key byte waits; never blocks. Cheap enough for every pass of a
  // loop: a port may let a number of calls answer false without a look of its own
  // (SetQuietPolls), never while a key it has taken in waits.
  bool KeyAvailable() {
    if (quietPolls_ != 0) {
      --quietPolls_;
      return false;
    }
    return LookForKey();
  }
  // The calls of KeyAvailable still to answer false without a look, and n of them
  // (at most as many as are left) taken at once, for a loop that would otherwise
  // make them one by one between its real looks.
  std::uint32_t QuietPollsLeft() const { return quietPolls_; }
  void TakeQuietPolls(std::uint32_t n) { quietPolls_ -= n; }
  // Waits for the next key byte; the screen is shown first when none waits.
  virtual std::uint8_t ReadKeyByte() = 0;

  // Ends the program, as the other calls do when it is to end (a signal, the
  // terminal gone away), if it is to end now; otherwise returns at once, showing
  // nothing. For work that runs long without a wait or a poll, such as reading a
  // huge file; cheap enough to call between reads.
  virtual void CheckForEnd() = 0;

  // Waits ms milliseconds (0 returns at once); the screen is shown first.
  virtual void Delay(std::uint16_t ms) = 0;
  // Shows the screen now.
  virtual void Present() = 0;

  // The terminal's type as TERM names it ("" when unset).
  virtual std::string_view TerminalType() = 0;

  // Graphics mode: the glyph screen takes the place of the text screen until
  // EndGraphics; the text screen is then shown again in full.
  virtual void ShowGraphics(const GlyphScreen& cells) = 0;
  virtual void EndGraphics() = 0;

  // Pixel graphics: the image takes the place of the text screen, at its top-left
  // corner on black, until EndGraphics; the pixels are copied. Frames follow one
  // another at a pace the terminal can take, and the latest is always shown before
  // a wait for a key. A port that cannot show pixels ignores it.
  virtual void ShowImage(const PaletteImage& /*image*/) {}

  // The largest image ShowImage can show, clear of the bottom row of text; nullopt
  // when the terminal shows no pixels or told too little of its size (as by
  // default). The first call may wait for the terminal's answers to the queries at
  // the program's start, a second at most.
  virtual std::optional<PixelSize> ImageRoom() { return std::nullopt; }

 protected:
  // The port's own look behind KeyAvailable: true while a key byte waits.
  virtual bool LookForKey() = 0;
  // The next n calls of KeyAvailable answer false without a look; 0: the next one looks.
  void SetQuietPolls(std::uint32_t n) { quietPolls_ = n; }

 private:
  std::uint32_t quietPolls_ = 0;
};

}  // namespace grumbolt
