// SPDX-License-Identifier: MIT
// What a terminal says about itself: the answers to the start-up queries (the key
// decoder takes them out of the input) and the sixel screen they allow. Pure: no
// file descriptors, no clock; the terminal port writes the queries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/port.h"

namespace grumbolt {

// The queries, to be written together. The device-attributes query comes last:
// terminals answer in order and nearly all answer that one, so once its answer is
// in, every other answer that will ever come has come.
//   ESC [ ? 2 ; 1 ; 0 S   the sixel graphics geometry
//   ESC [ 14 t            the text area in pixels
//   ESC [ 16 t            one cell in pixels
//   ESC [ c               primary device attributes
inline constexpr std::string_view kProbeQueries = "\x1b[?2;1;0S\x1b[14t\x1b[16t\x1b[c";

// One answer, as it came: its kind and the parameter bytes between "ESC [" (and the
// "?" where it has one) and the final byte.
struct TerminalAnswer {
  enum class Kind : std::uint8_t {
    kDeviceAttributes,    // ESC [ ? Ps ; ... c
    kGraphicsAttributes,  // ESC [ ? Pi ; Ps ; Pv ... S
    kWindowReport,        // ESC [ Ps ; ... t
  };
  Kind kind = Kind::kDeviceAttributes;
  std::string parameters;
  friend bool operator==(const TerminalAnswer&, const TerminalAnswer&) = default;
};

// A device-attributes answer names sixel graphics when one of its parameters is
// exactly 4: whole parameters are compared, so "12;4" does, "1;24" and "14" do not.
bool AnnouncesSixel(const TerminalAnswer& answer);
// ESC [ ? 2 ; 0 ; W ; H S: the largest sixel image the terminal shows.
std::optional<PixelSize> SixelGeometryOf(const TerminalAnswer& answer);
// ESC [ 4 ; H ; W t: the text area.
std::optional<PixelSize> TextAreaPixelsOf(const TerminalAnswer& answer);
// ESC [ 6 ; H ; W t: one character cell.
std::optional<PixelSize> CellPixelsOf(const TerminalAnswer& answer);

// What the answers so far have told; later answers replace earlier ones.
struct ProbeFindings {
  bool attributesAnswered = false;
  bool sixel = false;
  std::optional<PixelSize> sixelGeometry;
  std::optional<PixelSize> textAreaPixels;
  std::optional<PixelSize> cellPixels;

  void Take(const TerminalAnswer& answer);
};

// The window size as the terminal driver gives it (TIOCGWINSZ); 0 where unknown.
struct WindowSize {
  int rows = 0;
  int columns = 0;
  int widthPixels = 0;
  int heightPixels = 0;
};

inline constexpr int kSixelMaxWidth = 640;
inline constexpr int kSixelMaxHeight = 480;
// Below the Braille screen's 160 x 100 dots a pixel screen shows less, not more.
inline constexpr int kSixelMinWidth = 160;
inline constexpr int kSixelMinHeight = 100;

// The sixel graphics screen, or nullopt when the terminal has no sixel or tells
// no geometry (the plot then uses Braille dots). The cell size comes from the
// first source that has it: the cell report, the text area report, the window's
// pixel size, the sixel geometry (each of the last three divided by the rows and
// columns, rounded down, which drops a window's border). Width: min(640, cell
// width × columns); height: min(480, cell height × (rows − 1)), so the image never
// reaches the bottom row; both no larger than the sixel geometry where it is known;
// the height rounded down to a whole number of six-pixel bands. Rows and columns
// come from the window size, else from the text area and cell reports together.
std::optional<PixelSize> ChooseSixelScreen(const ProbeFindings& findings, const WindowSize& window);

// The course of the probe at the program's start: the queries go out once, the
// answers count as they come in, and the findings become final at the first look
// once the device attributes are in (the last answer a terminal gives) or a second
// has passed since the queries went out; answers after that change nothing. Pure:
// the caller tells the time, in milliseconds of any steady clock.
class ProbeCourse {
 public:
  static constexpr std::int64_t kAnswerWaitMs = 1000;

  // The queries went out at nowMs; only the first call counts.
  void Sent(std::int64_t nowMs);
  bool WasSent() const { return sent_; }
  // An answer, taken out of the input; counts only while the course waits for it.
  void Take(const TerminalAnswer& answer);
  // Whether the findings are final at nowMs, which they become for good when the
  // attributes are in, the time is up, or no query was ever sent.
  bool Settle(std::int64_t nowMs);
  bool Final() const { return final_; }
  // How long at most to wait for further answers from nowMs (0 once final).
  std::int64_t MsLeft(std::int64_t nowMs) const;
  const ProbeFindings& Findings() const { return findings_; }

 private:
  bool sent_ = false;
  bool final_ = false;
  std::int64_t sentAtMs_ = 0;
  ProbeFindings findings_;
};

// "640 x 480", or "none".
std::string DescribeSixelScreen(const std::optional<PixelSize>& screen);

}  // namespace grumbolt
