// SPDX-License-Identifier: MIT
// The port that tests drive: a script of keys that fall due at given times on a
// virtual clock, which only Delay and the wait for a key advance (polling does not);
// frames are only counted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/port.h"

namespace grumbolt {

// Thrown when the program waits for a key that the script does not hold, or polls
// past the script's poll budget: the test ends there instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessPort : public Port {
 public:
  HeadlessPort() = default;

  // Key bytes that become available once the virtual clock reaches atMs.
  void AddKeys(std::string_view bytes, std::uint64_t atMs = 0);
  // An extended key: 0 then its scan code.
  void AddExtendedKey(std::uint8_t scanCode, std::uint64_t atMs = 0);
  // The number of KeyAvailable calls after which polling throws ScriptExhausted
  // (none by default): ends a run loop that would otherwise never wait.
  void SetPollBudget(std::uint64_t polls) { pollBudget_ = polls; }
  // Called at every Delay, before the clock moves on, with the screen as it stands
  // during the wait: lets a test see what is shown while the program waits.
  void SetDelayObserver(std::function<void(std::uint16_t ms)> observer) {
    delayObserver_ = std::move(observer);
  }
  // Called at every KeyAvailable, before anything else: the run loop polls after each
  // action, so a test can check the program's records there. It may move the clock
  // on or throw to end the run.
  void SetPollObserver(std::function<void()> observer) { pollObserver_ = std::move(observer); }
  // Called at every CheckForEnd: a test ends the program there by throwing, as a
  // signal would on the real terminal.
  void SetEndCheckObserver(std::function<void()> observer) {
    endCheckObserver_ = std::move(observer);
  }
  std::uint64_t EndChecks() const { return endChecks_; }
  // Whether every scripted key has been read.
  bool ScriptDone() const { return keys_.empty(); }
  // When the next scripted key falls due, in microseconds of the virtual clock.
  std::optional<std::uint64_t> NextKeyAtMicros() const {
    if (keys_.empty()) return std::nullopt;
    return keys_.front().atMicros;
  }
  std::size_t KeysLeft() const { return keys_.size(); }

  std::uint64_t NowMicros() const { return nowMicros_; }
  void AdvanceMs(std::uint64_t ms) { nowMicros_ += ms * 1000; }
  void AdvanceToMicros(std::uint64_t micros) { nowMicros_ = std::max(nowMicros_, micros); }
  std::uint64_t Polls() const { return polls_; }
  // Frames shown: every Present, and the one shown before each wait (a Delay above 0,
  // a key read before the key is due), as the real terminal does.
  std::uint64_t Presents() const { return presents_; }
  // The sum of all Delay arguments, and the number of Delay calls.
  std::uint64_t DelayedMs() const { return delayedMs_; }
  std::uint64_t DelayCalls() const { return delayCalls_; }
  std::uint64_t KeysRead() const { return keysRead_; }

  void SetTerminalType(std::string type) { terminalType_ = std::move(type); }

  // Graphics: the last glyph screen shown, while graphics mode lasts.
  bool InGraphics() const { return inGraphics_; }
  const GlyphScreen& LastGraphics() const { return lastGraphics_; }
  std::uint64_t GraphicsFrames() const { return graphicsFrames_; }

  // Pixel graphics: the last image shown (its pixels copied), and how many were.
  struct Image {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
  };
  const Image& LastImage() const { return lastImage_; }
  std::uint64_t ImageFrames() const { return imageFrames_; }

  // The room the scripted terminal has for pixel images (none by default).
  void SetImageRoom(std::optional<PixelSize> room) { imageRoom_ = room; }

  void Attach(const Screen& screen) override { screen_ = &screen; }
  std::uint8_t ReadKeyByte() override;
  void CheckForEnd() override {
    ++endChecks_;
    if (endCheckObserver_) endCheckObserver_();
  }
  void Delay(std::uint16_t ms) override;
  void Present() override { ++presents_; }
  std::uint64_t ClockNanos() override { return 1'000'000'000ULL * 3600 + nowMicros_ * 1000; }
  std::string_view TerminalType() override { return terminalType_; }
  void ShowGraphics(const GlyphScreen& cells) override;
  void EndGraphics() override { inGraphics_ = false; }
  void ShowImage(const PaletteImage& image) override;
  std::optional<PixelSize> ImageRoom() override { return imageRoom_; }

 protected:
  // Every poll looks, and counts against the poll budget.
  bool LookForKey() override;

 private:
  struct ScriptedKey {
    std::uint8_t byte;
    std::uint64_t atMicros;
  };
  std::deque<ScriptedKey> keys_;
  // The message of ScriptExhausted: what ran out, when, and the screen at that moment.
  std::string ExhaustedMessage(std::string_view what) const;

  const Screen* screen_ = nullptr;
  std::function<void(std::uint16_t)> delayObserver_;
  std::function<void()> pollObserver_;
  std::function<void()> endCheckObserver_;
  std::uint64_t endChecks_ = 0;
  std::uint64_t keysRead_ = 0;
  std::uint64_t nowMicros_ = 0;
  std::uint64_t polls_ = 0;
  std::optional<std::uint64_t> pollBudget_;
  std::uint64_t presents_ = 0;
  std::uint64_t delayedMs_ = 0;
  std::uint64_t delayCalls_ = 0;
  std::string terminalType_ = "headless-256color";
  bool inGraphics_ = false;
  GlyphScreen lastGraphics_{};
  std::uint64_t graphicsFrames_ = 0;
  Image lastImage_;
  std::uint64_t imageFrames_ = 0;
  std::optional<PixelSize> imageRoom_;
};

}  // namespace grumbolt
