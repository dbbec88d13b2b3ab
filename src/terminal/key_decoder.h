// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into PC key bytes, and sets its answers aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_probe.h"

namespace grumbolt {

// A pure decoder: it is fed the bytes read from the terminal (Add) and the time
// that has passed since the last of them (Timeout), and yields PC key bytes, an
// extended key as 0 followed by its scan code. Esc followed by a byte that starts
// no sequence (Alt with a key sends the same) is Esc, then that byte, as two keys.
// A control sequence or SS3 that is no known key is swallowed whole; the terminal's
// answers to queries (device attributes, window reports, graphics attributes,
// control strings) are kept apart as replies, so they never reach the program as
// keys, however late they come; those that answer the graphics probe are also
// parsed into answers.
class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence before it counts as the key.
  static constexpr std::uint32_t kEscTimeoutMs = 25;

  void Add(std::string_view bytes);
  // elapsedMs: the time since the last byte was added. At kEscTimeoutMs or more an
  // unfinished sequence ends: a lone Esc becomes the key 27, Esc and an introducer
  // with nothing after it ("[", "O", "P", ...) the two keys, anything else is dropped.
  void Timeout(std::uint32_t elapsedMs);
  // True while an unfinished sequence waits for more bytes or for its timeout.
  bool Pending() const { return state_ != State::kGround; }

  // The key bytes decoded so far, taken out of the decoder.
  std::string TakeKeys();
  // The terminal's answers received so far (each a whole sequence), taken out.
  std::vector<std::string> TakeReplies();
  // The same replies where they answer the graphics probe (device attributes,
  // graphics attributes, window reports), parsed; taken out. This is the one
  // reading of a terminal's answers.
  std::vector<TerminalAnswer> TakeAnswers();

 private:
  enum class State : std::uint8_t {
    kGround,
    kUtf8,
    kEscape,
    kCsi,
    kCsiLinuxFunction,
    kSs3,
    kString,
    kStringEscape,
  };

  void Feed(std::uint8_t byte);
  void Ground(std::uint8_t byte);
  void Utf8(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void CsiLinuxFunction(std::uint8_t byte);
  void Ss3(std::uint8_t byte);
  void String(std::uint8_t byte);
  void StringEscape(std::uint8_t byte);

  void StartEscape();
  // Whether the sequence under way holds only Esc and its introducer ("[", "O", or
  // that of a string); such a sequence that goes no further was the two keys.
  bool OnlyIntroduced() const;
  void EscAndIntroducer();
  void BreakOff(std::uint8_t byte);
  void Keep(std::uint8_t byte, std::size_t limit);
  void DispatchCsi(std::uint8_t final);
  void DispatchSs3(std::uint8_t final);
  void Extended(std::uint8_t scanCode);
  void Reset() {
    state_ = State::kGround;
    sequence_.clear();
    overlong_ = false;
  }

  State state_ = State::kGround;
  std::string sequence_;   // the bytes of the sequence under way, bounded
  bool overlong_ = false;  // the sequence outgrew its bound: swallowed, never acted on
  char32_t codePoint_ = 0;
  char32_t minimumCodePoint_ = 0;
  int continuationBytes_ = 0;
  std::string keys_;
  std::vector<std::string> replies_;
  std::vector<TerminalAnswer> answers_;
};

}  // namespace grumbolt
