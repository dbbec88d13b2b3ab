// The scripted port of the tests: keys due on a virtual clock.
#include "screen/headless_port.h"

namespace grumbolt {

// Keys queue in call order, unsorted: one due late holds back those added after it, even if they
// are due sooner.
void HeadlessPort::AddKeys(std::string_view bytes, std::uint64_t atMs) {
  for (char c : bytes) keys_.push_back({static_cast<std::uint8_t>(c), atMs * 1000});
}

void HeadlessPort::AddExtendedKey(std::uint8_t scanCode, std::uint64_t atMs) {
  keys_.push_back({0, atMs * 1000});
  keys_.push_back({scanCode, atMs * 1000});
}

bool HeadlessPort::KeyAvailable() {
  ++polls_;
  // With a budget of 3 the fourth poll throws, which ends a loop waiting for a key that never
  // falls due.
  if (pollBudget_ && polls_ > *pollBudget_) {
    throw ScriptExhausted("headless port: poll budget used up");
  }
  return !keys_.empty() && keys_.front().atMicros <= nowMicros_;
}

std::uint8_t HeadlessPort::ReadKeyByte() {
  if (keys_.empty()) throw ScriptExhausted("headless port: waiting for a key the script lacks");
  const ScriptedKey key = keys_.front();
  keys_.pop_front();
  // Waiting is a jump of the clock: at 200 ms, a key due at 500 ms sets it to 500 ms; an overdue
  // key leaves it alone.
  if (key.atMicros > nowMicros_) nowMicros_ = key.atMicros;
  return key.byte;
}

void HeadlessPort::Delay(std::uint16_t ms) {
  ++delayCalls_;
  delayedMs_ += ms;
  nowMicros_ += static_cast<std::uint64_t>(ms) * 1000;
}

void HeadlessPort::ShowGraphics(const GlyphScreen& cells) {
  inGraphics_ = true;
  lastGraphics_ = cells;
  ++graphicsFrames_;
}

}  // namespace grumbolt
