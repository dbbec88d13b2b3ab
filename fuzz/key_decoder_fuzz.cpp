// SPDX-License-Identifier: MIT
// Fuzzes the key decoder with terminal input cut into reads, with pauses between them.
//
// The input is a series of records: a control byte, then up to 64 bytes that arrive
// in one read, then, when the control byte asks for it, a pause in milliseconds.
// Checked after every read and pause:
// - only PC key bytes come out: no 0 except as the first half of an extended key,
//   whose scan code follows in the same take; no line feed and no delete;
// - never more key bytes than input bytes, and every reply is one whole, bounded
//   answer of the terminal;
// - the result does not depend on how the bytes were cut into reads: a decoder fed
//   the same bytes one at a time, with the same pauses, gives the same keys;
// - after a pause of the timeout no sequence is left pending, and a key typed then
//   comes out as itself, whatever came before; so do Esc and a key typed together
//   (Alt with it), as the two keys, and Esc with "[" and nothing after it;
// - the answers to the graphics probe, taken into findings, choose a sixel screen
//   (for a table of windows) only with sixel announced, of 160 x 100 to 640 x 480
//   pixels in whole six-pixel bands and within the geometry the terminal gave.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_probe.h"

namespace {

using grumbolt::KeyDecoder;

[[noreturn]] void Fail(const char* what, std::string_view keys) {
  std::fprintf(stderr, "key decoder: %s; keys:", what);
  for (char c : keys)
    std::fprintf(stderr, " %u", static_cast<unsigned>(static_cast<unsigned char>(c)));
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsScanCode(std::uint8_t code) {
  switch (code) {
    case 71:   // Home
    case 72:   // Up
    case 73:   // Page Up
    case 75:   // Left
    case 77:   // Right
    case 79:   // End
    case 80:   // Down
    case 81:   // Page Down
    case 82:   // Insert
    case 83:   // Delete
    case 133:  // F11
    case 134:  // F12
      return true;
    default:
      return code >= 59 && code <= 68;  // F1 to F10
  }
}

// The keys of one take: PC key bytes with every extended key whole.
void CheckKeys(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<std::uint8_t>(keys[i]);
    if (key == 0) {
      if (i + 1 == keys.size()) Fail("an extended key without its scan code", keys);
      if (!IsScanCode(static_cast<std::uint8_t>(keys[i + 1]))) Fail("an unknown scan code", keys);
      ++i;
    } else if (key == 10 || key == 127) {
      Fail("a line feed or delete passed on instead of Enter or Backspace", keys);
    }
  }
}

void CheckReplies(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    if (reply.size() < 3 || reply[0] != '\x1b') Fail("a reply that is no whole sequence", reply);
    if (reply.size() > 4096 + 3) Fail("a reply beyond its bound", {});
  }
}

struct Decoded {
  std::string keys;
  std::size_t replies = 0;
  std::vector<grumbolt::TerminalAnswer> answers;
  grumbolt::ProbeFindings findings;
};

void Take(KeyDecoder& decoder, Decoded& into) {
  const std::string keys = decoder.TakeKeys();
  CheckKeys(keys);
  into.keys += keys;
  const std::vector<std::string> replies = decoder.TakeReplies();
  CheckReplies(replies);
  into.replies += replies.size();
  for (const grumbolt::TerminalAnswer& answer : decoder.TakeAnswers()) {
    into.findings.Take(answer);
    into.answers.push_back(answer);
  }
}

void CheckSixelScreens(const grumbolt::ProbeFindings& findings) {
  static constexpr grumbolt::WindowSize kWindows[] = {
      {0, 0, 0, 0}, {25, 80, 0, 0}, {25, 80, 800, 600},
      {1, 1, 0, 0}, {2, 1, 0, 0},   {200, 500, 1, 1},
  };
  for (const grumbolt::WindowSize& window : kWindows) {
    const std::optional<grumbolt::PixelSize> screen = grumbolt::ChooseSixelScreen(findings, window);
    if (!screen) continue;
    if (!findings.sixel) Fail("a sixel screen without sixel announced", {});
    if (screen->width < grumbolt::kSixelMinWidth || screen->width > grumbolt::kSixelMaxWidth ||
        screen->height < grumbolt::kSixelMinHeight || screen->height > grumbolt::kSixelMaxHeight ||
        screen->height % 6 != 0) {
      Fail("a sixel screen of a size beyond its bounds", {});
    }
    if (findings.sixelGeometry && (screen->width > findings.sixelGeometry->width ||
                                   screen->height > findings.sixelGeometry->height)) {
      Fail("a sixel screen larger than the terminal's geometry", {});
    }
  }
}

// A key typed after the timeout comes out as itself; so does Esc typed with a key,
// and Esc with an introducer and nothing after it.
void CheckRecovers(const KeyDecoder& afterTimeout) {
  struct Probe {
    std::string_view typed;
    std::string_view key;
    bool thenTimeout;
  };
  static constexpr Probe kProbes[] = {
      {"a", "a", false},
      {"\x1b[A", std::string_view("\0\x48", 2), false},
      {"\x1b"
       "4",
       "\x1b"
       "4",
       false},
      {"\x1bx", "\x1bx", false},
      {"\x1b[", "\x1b[", true},
  };
  for (const Probe& probe : kProbes) {
    KeyDecoder decoder = afterTimeout;
    decoder.TakeKeys();
    decoder.Add(probe.typed);
    if (probe.thenTimeout) decoder.Timeout(KeyDecoder::kEscTimeoutMs);
    if (decoder.TakeKeys() != probe.key)
      Fail("a key after the timeout was not decoded", probe.typed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  grumbolt::fuzz::FuzzInput input(data, size);
  KeyDecoder inReads;
  KeyDecoder byteByByte;
  Decoded fromReads;
  Decoded fromBytes;
  std::size_t bytesFed = 0;
  while (!input.Empty()) {
    const std::uint8_t control = input.Byte();
    const std::string_view read = input.Bytes((control & 0x3F) + 1u);
    inReads.Add(read);
    for (char c : read) byteByByte.Add(std::string_view(&c, 1));
    bytesFed += read.size();
    Take(inReads, fromReads);
    Take(byteByByte, fromBytes);
    if (control & 0x40) {
      const std::uint32_t pauseMs = input.Byte();
      inReads.Timeout(pauseMs);
      byteByByte.Timeout(pauseMs);
      Take(inReads, fromReads);
      Take(byteByByte, fromBytes);
      if (pauseMs >= KeyDecoder::kEscTimeoutMs) {
        if (inReads.Pending()) Fail("a sequence still pending after the timeout", {});
        CheckRecovers(inReads);
      }
    }
    if (fromReads.keys.size() > bytesFed) Fail("more key bytes than input bytes", fromReads.keys);
    if (fromReads.keys != fromBytes.keys || fromReads.replies != fromBytes.replies ||
        fromReads.answers != fromBytes.answers) {
      Fail("reads cut otherwise gave other keys", fromReads.keys);
    }
    if (inReads.Pending() != byteByByte.Pending()) Fail("cut reads left another state", {});
  }
  CheckSixelScreens(fromReads.findings);
  return 0;
}
