// SPDX-License-Identifier: MIT
// A headless program whose port remembers what the user saw at each key read: a copy
// of the screen (when asked for) and how deep the stack stood, so that a test can
// check every screen in order and that no depth of menus grows the stack.
#pragma once

#include <cstdint>
#include <vector>

#include "control/program.h"
#include "graphics/graphics_device.h"
#include "screen/screen.h"
#include "screen/text_console.h"
#include "testing/headless_port.h"
#include "testing/screen_helpers.h"

namespace grumbolt::testing {

class RecordingPort : public HeadlessPort {
 public:
  // Keep a copy of the screen at every key read (off by default: long scripts
  // would keep thousands).
  void KeepScreens(bool keep) { keepScreens_ = keep; }
  const std::vector<Screen>& Screens() const { return screens_; }
  std::uint64_t KeyReads() const { return keyReads_; }
  // The distance between the deepest and the shallowest stack frame seen at a key read.
  std::uintptr_t StackSpread() const { return keyReads_ == 0 ? 0 : shallowest_ - deepest_; }

  void Attach(const Screen& screen) override {
    screen_ = &screen;
    HeadlessPort::Attach(screen);
  }

  std::uint8_t ReadKeyByte() override {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (keyReads_ == 0 || frame > shallowest_) shallowest_ = frame;
    if (keyReads_ == 0 || frame < deepest_) deepest_ = frame;
    ++keyReads_;
    if (keepScreens_ && screen_ != nullptr) screens_.push_back(*screen_);
    return HeadlessPort::ReadKeyByte();
  }

 private:
  const Screen* screen_ = nullptr;
  bool keepScreens_ = false;
  std::vector<Screen> screens_;
  std::uint64_t keyReads_ = 0;
  // The stack grows downwards: the deepest frame has the lowest address.
  std::uintptr_t shallowest_ = 0;
  std::uintptr_t deepest_ = 0;
};

// As TestProgram, on a recording port.
using RecordingProgram = ProgramOn<RecordingPort>;

}  // namespace grumbolt::testing
