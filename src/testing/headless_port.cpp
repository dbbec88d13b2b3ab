// SPDX-License-Identifier: MIT
// The scripted port of the tests: keys due on a virtual clock.
#include "testing/headless_port.h"

#include "base/cp437.h"
#include "screen/screen.h"

namespace grumbolt {

// Only the front of the queue is ever looked at, so keys must be added in order of their due time:
// one due at 5 ms that is added after one due at 9 ms comes no sooner than that one.
void HeadlessPort::AddKeys(std::string_view bytes, std::uint64_t atMs) {
  for (char c : bytes) keys_.push_back({static_cast<std::uint8_t>(c), atMs * 1000});
}

void HeadlessPort::AddExtendedKey(std::uint8_t scanCode, std::uint64_t atMs) {
  keys_.push_back({0, atMs * 1000});
  keys_.push_back({scanCode, atMs * 1000});
}

bool HeadlessPort::LookForKey() {
  ++polls_;
  if (pollObserver_) pollObserver_();
  // With a budget of 3, polls 1 to 3 pass and the fourth throws, even if a key is due by then.
  if (pollBudget_ && polls_ > *pollBudget_) {
    throw ScriptExhausted(
        ExhaustedMessage("poll budget of " + std::to_string(*pollBudget_) + " key polls used up"));
  }
  return !keys_.empty() && keys_.front().atMicros <= nowMicros_;
}

std::uint8_t HeadlessPort::ReadKeyByte() {
  if (keys_.empty()) {
    throw ScriptExhausted(ExhaustedMessage("waiting for key " + std::to_string(keysRead_ + 1) +
                                           ", but the script holds no more"));
  }
  const ScriptedKey key = keys_.front();
  keys_.pop_front();
  ++keysRead_;
  // A key due at 40 ms but read at 15 ms moves the clock to 40 ms and counts one frame; a key
  // already due does neither.
  if (key.atMicros > nowMicros_) {
    ++presents_;
    nowMicros_ = key.atMicros;
  }
  return key.byte;
}

void HeadlessPort::Delay(std::uint16_t ms) {
  ++delayCalls_;
  // A Delay of 0 still counts as a call and reaches the observer, but shows no frame.
  if (ms > 0) ++presents_;
  if (delayObserver_) delayObserver_(ms);
  delayedMs_ += ms;
  nowMicros_ += static_cast<std::uint64_t>(ms) * 1000;
}

std::string HeadlessPort::ExhaustedMessage(std::string_view what) const {
  std::string message = "headless port: ";
  message += what;
  message += " at " + std::to_string(nowMicros_ / 1000) + " ms";
  // With no screen attached the message ends after the time.
  if (screen_ == nullptr) return message;
  message += "; the screen:\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      line += Cp437GlyphUtf8(screen_->At(column, row).ch);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    message += "|" + line + "\n";
  }
  return message;
}

void HeadlessPort::ShowGraphics(const GlyphScreen& cells) {
  inGraphics_ = true;
  lastGraphics_ = cells;
  ++graphicsFrames_;
}

// Shares the graphics flag with ShowGraphics, but counts its frames apart.
void HeadlessPort::ShowImage(const PaletteImage& image) {
  inGraphics_ = true;
  lastImage_.pixels.assign(image.pixels.begin(), image.pixels.end());
  lastImage_.width = image.width;
  lastImage_.height = image.height;
  ++imageFrames_;
}

}  // namespace grumbolt
