// SPDX-License-Identifier: MIT
// The key decoder's state machine: UTF-8 letters, escape sequences and their timeout.
#include "terminal/key_decoder.h"

#include <optional>

#include "base/cp437.h"
#include "base/keys.h"

namespace grumbolt {

namespace {

constexpr std::uint8_t kBel = 0x07;

// Bounds on what is kept of a sequence; longer ones are still swallowed whole.
constexpr std::size_t kMaxControlSequence = 64;
constexpr std::size_t kMaxControlString = 4096;

// PC scan codes of the extended keys.
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanPageUp = 73;
constexpr std::uint8_t kScanPageDown = 81;
constexpr std::uint8_t kScanInsert = 82;
constexpr std::uint8_t kScanDelete = 83;
constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 follow on: 59 to 68
constexpr std::uint8_t kScanF11 = 133;
constexpr std::uint8_t kScanF12 = 134;

// The scan code of a cursor or function key by the final byte that the common
// encodings share (CSI and SS3 alike); 0 when the byte names no key.
std::uint8_t ScanByFinal(std::uint8_t final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(kScanF1 + (final - 'P'));
    default:
      return 0;
  }
}

// The scan code of a key sent as CSI n ~; 0 for an unknown n.
std::uint8_t ScanByTildeNumber(int n) {
  switch (n) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kScanF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kScanF1 + 5 + (n - 17));
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      return 0;
  }
}

// The character of a keypad key in application mode (SS3 j to y, M, X); 0 if none.
std::uint8_t KeypadCharacter(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return 13;
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return 0;
  }
}

// The parts of a control sequence: its private marker ('<' to '?', or 0), its
// first numeric parameter (-1 when absent), whether it has a second parameter,
// and its intermediate bytes.
struct SequenceParts {
  char privateMarker = 0;
  int firstNumber = -1;
  bool moreParameters = false;
  std::string_view intermediates;
};

SequenceParts SplitSequence(std::string_view body) {
  SequenceParts parts;
  std::size_t i = 0;
  if (i < body.size() && body[i] >= '<' && body[i] <= '?') parts.privateMarker = body[i++];
  for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
    if (parts.firstNumber < 0) parts.firstNumber = 0;
    if (parts.firstNumber < 10000) parts.firstNumber = parts.firstNumber * 10 + (body[i] - '0');
  }
  std::size_t intermediatesStart = i;
  while (intermediatesStart < body.size() && body[intermediatesStart] >= 0x30) {
    parts.moreParameters = true;
    ++intermediatesStart;
  }
  parts.intermediates = body.substr(intermediatesStart);
  return parts;
}

// Whether a control sequence is a terminal's answer to a query rather than a key.
bool IsReply(const SequenceParts& parts, std::uint8_t final) {
  const char marker = parts.privateMarker;
  if (parts.intermediates == "$" && final == 'y') return true;  // mode report
  if (!parts.intermediates.empty()) return false;
  switch (final) {
    case 'c':  // device attributes
      return marker == '?' || marker == '>' || marker == '=';
    case 't':  // window reports
      return marker == 0;
    case 'S':  // graphics attributes
      return marker == '?';
    case 'n':  // status report
      return marker == 0 || marker == '?';
    case 'R':  // cursor position report (a plain one is only told from F3 by its row)
      return marker == '?' || (marker == 0 && parts.firstNumber > 1);
    case 'u':  // keyboard protocol flags
      return marker == '?';
    default:
      return false;
  }
}

// A reply read as an answer to the graphics probe, where it is one: the
// parameters after the "?" of device and graphics attributes, all of them in a
// window report.
std::optional<TerminalAnswer> ProbeAnswer(std::string_view body, const SequenceParts& parts,
                                          std::uint8_t final) {
  using Kind = TerminalAnswer::Kind;
  if (!parts.intermediates.empty()) return std::nullopt;
  if (parts.privateMarker == '?' && (final == 'c' || final == 'S')) {
    const Kind kind = final == 'c' ? Kind::kDeviceAttributes : Kind::kGraphicsAttributes;
    return TerminalAnswer{kind, std::string(body.substr(1))};
  }
  if (parts.privateMarker == 0 && final == 't' && !body.empty() && body[0] >= '0' &&
      body[0] <= '9') {
    return TerminalAnswer{Kind::kWindowReport, std::string(body)};
  }
  return std::nullopt;
}

}  // namespace

void KeyDecoder::Add(std::string_view bytes) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::Timeout(std::uint32_t elapsedMs) {
  if (state_ == State::kGround || elapsedMs < kEscTimeoutMs) return;
  if (state_ == State::kEscape) keys_.push_back(static_cast<char>(keys::kEsc));
  if (OnlyIntroduced()) EscAndIntroducer();
  Reset();
}

std::string KeyDecoder::TakeKeys() {
  std::string keys;
  keys.swap(keys_);
  return keys;
}

std::vector<std::string> KeyDecoder::TakeReplies() {
  std::vector<std::string> replies;
  replies.swap(replies_);
  return replies;
}

std::vector<TerminalAnswer> KeyDecoder::TakeAnswers() {
  std::vector<TerminalAnswer> answers;
  answers.swap(answers_);
  return answers;
}

void KeyDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return Ground(byte);
    case State::kUtf8:
      return Utf8(byte);
    case State::kEscape:
      return Escape(byte);
    case State::kCsi:
      return Csi(byte);
    case State::kCsiLinuxFunction:
      return CsiLinuxFunction(byte);
    case State::kSs3:
      return Ss3(byte);
    case State::kString:
      return String(byte);
    case State::kStringEscape:
      return StringEscape(byte);
  }
}

void KeyDecoder::Ground(std::uint8_t byte) {
  if (byte == keys::kEsc) return StartEscape();
  if (byte == keys::kEnter || byte == keys::kLineFeed) {
    keys_.push_back(keys::kEnter);
    return;
  }
  if (byte == keys::kDelete || byte == keys::kBackspace) {
    keys_.push_back(keys::kBackspace);
    return;
  }
  // A lone 0 would pass as the start of an extended key and swallow the next one.
  if (byte == 0) return;
  if (byte < 0x80) {
    keys_.push_back(static_cast<char>(byte));
    return;
  }
  // UTF-8 lead bytes; stray continuation bytes and invalid leads are dropped.
  if (byte >= 0xC2 && byte <= 0xDF) {
    codePoint_ = byte & 0x1F;
    continuationBytes_ = 1;
    minimumCodePoint_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0F;
    continuationBytes_ = 2;
    minimumCodePoint_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codePoint_ = byte & 0x07;
    continuationBytes_ = 3;
    minimumCodePoint_ = 0x10000;
  } else {
    return;
  }
  state_ = State::kUtf8;
}

void KeyDecoder::Utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    // The character broke off: drop it and read this byte afresh.
    Reset();
    return Ground(byte);
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationBytes_ > 0) return;
  Reset();
  const bool valid = codePoint_ >= minimumCodePoint_ && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  if (!valid) return;
  // Only the letters and signs that code page 437 holds become keys.
  const int cp437 = detail::Cp437FromCodePoint(codePoint_);
  if (cp437 >= 0x80) keys_.push_back(static_cast<char>(cp437));
}

void KeyDecoder::StartEscape() {
  sequence_.assign(1, static_cast<char>(keys::kEsc));
  overlong_ = false;
  state_ = State::kEscape;
}

void KeyDecoder::Keep(std::uint8_t byte, std::size_t limit) {
  if (sequence_.size() < limit) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::Escape(std::uint8_t byte) {
  switch (byte) {
    case '[':
      sequence_.push_back('[');
      state_ = State::kCsi;
      return;
    case 'O':
      sequence_.push_back('O');
      state_ = State::kSs3;
      return;
    case ']':  // operating system command
    case 'P':  // device control string
    case 'X':  // start of string
    case '^':  // privacy message
    case '_':  // application program command
      sequence_.push_back(static_cast<char>(byte));
      state_ = State::kString;
      return;
    case keys::kEsc:
      // Esc pressed twice: the first one is a key of its own.
      keys_.push_back(static_cast<char>(keys::kEsc));
      return StartEscape();
    default:
      break;
  }
  // Any other byte starts no sequence a terminal sends: Esc pressed just before a
  // key, or Alt with that key, which terminals send alike. Both are Esc, then the
  // key, so that neither is lost.
  keys_.push_back(static_cast<char>(keys::kEsc));
  Reset();
  Ground(byte);
}

bool KeyDecoder::OnlyIntroduced() const {
  return (state_ == State::kCsi || state_ == State::kSs3 || state_ == State::kString) &&
         sequence_.size() == 2;
}

void KeyDecoder::EscAndIntroducer() {
  keys_.push_back(static_cast<char>(keys::kEsc));
  keys_.push_back(sequence_[1]);
}

void KeyDecoder::Csi(std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F) return Keep(byte, kMaxControlSequence);
  if (byte >= 0x40 && byte <= 0x7E) return DispatchCsi(byte);
  // A control or non-ASCII byte breaks the sequence off; the byte is read afresh.
  BreakOff(byte);
}

void KeyDecoder::CsiLinuxFunction(std::uint8_t byte) {
  // The Linux console sends F1 to F5 as CSI [ A to CSI [ E.
  Reset();
  if (byte >= 'A' && byte <= 'E') {
    Extended(static_cast<std::uint8_t>(kScanF1 + (byte - 'A')));
  } else if (byte < 0x20 || byte > 0x7E) {
    Feed(byte);
  }
}

void KeyDecoder::Ss3(std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F) return Keep(byte, kMaxControlSequence);
  if (byte >= 0x40 && byte <= 0x7E) return DispatchSs3(byte);
  BreakOff(byte);
}

void KeyDecoder::BreakOff(std::uint8_t byte) {
  // Broken off right after its introducer, it was none: Esc and that byte were keys.
  if (OnlyIntroduced()) EscAndIntroducer();
  Reset();
  Feed(byte);
}

void KeyDecoder::String(std::uint8_t byte) {
  if (byte == kBel) {
    if (!overlong_) replies_.push_back(sequence_ + static_cast<char>(kBel));
    Reset();
    return;
  }
  if (byte == keys::kEsc) {
    state_ = State::kStringEscape;
    return;
  }
  Keep(byte, kMaxControlString);
}

void KeyDecoder::StringEscape(std::uint8_t byte) {
  if (byte == '\\') {
    if (!overlong_) replies_.push_back(sequence_ + "\x1b\\");
    Reset();
    return;
  }
  // An Esc that is no string terminator ends the string and starts a new sequence.
  StartEscape();
  Escape(byte);
}

void KeyDecoder::DispatchCsi(std::uint8_t final) {
  if (overlong_) return Reset();
  if (final == '[' && sequence_.size() == 2) {
    state_ = State::kCsiLinuxFunction;
    return;
  }
  const std::string_view body = std::string_view(sequence_).substr(2);
  const SequenceParts parts = SplitSequence(body);
  if (IsReply(parts, final)) {
    if (auto answer = ProbeAnswer(body, parts, final)) answers_.push_back(std::move(*answer));
    replies_.push_back(sequence_ + static_cast<char>(final));
    return Reset();
  }
  Reset();
  if (parts.privateMarker != 0 || !parts.intermediates.empty()) return;
  // Modifiers (the parameters after the first, as in CSI 1;5A) are ignored.
  if (final == '~') {
    const std::uint8_t scan = ScanByTildeNumber(parts.firstNumber);
    if (scan != 0) Extended(scan);
    return;
  }
  const std::uint8_t scan = ScanByFinal(final);
  if (scan != 0) Extended(scan);
}

void KeyDecoder::DispatchSs3(std::uint8_t final) {
  const bool overlong = overlong_;
  Reset();
  if (overlong) return;
  if (const std::uint8_t scan = ScanByFinal(final); scan != 0) return Extended(scan);
  if (const std::uint8_t ch = KeypadCharacter(final); ch != 0)
    keys_.push_back(static_cast<char>(ch));
}

void KeyDecoder::Extended(std::uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(static_cast<char>(scanCode));
}

}  // namespace grumbolt
