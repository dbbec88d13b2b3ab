// SPDX-License-Identifier: MIT
// Whether the terminal shows UTF-8: a two-byte character is written at a known place
// and the terminal reports where the cursor went. Pure: the terminal port writes the
// query with its start-up queries and hands the cursor report over when it comes.
#pragma once

#include <optional>
#include <string_view>

namespace grumbolt {

// Written before the start-up probe's queries, so that the device-attributes
// answer, the last a terminal gives, still closes the round; no wait of its own.
inline constexpr std::string_view kUtf8CheckQuery =
    "\x1b[2;1H"  // row 2, column 1: a plain report from row 1 would read as a key
    "\xc3\xbc"   // "ü": two bytes in UTF-8, one column wide
    "\x1b[6n"    // report the cursor position
    "\x1b[2K";   // the row cleared again
inline constexpr int kUtf8CheckRow = 2;

struct CursorPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// A whole cursor position report, "ESC [ row ; column R"; nothing for any other text.
std::optional<CursorPosition> ParseCursorReport(std::string_view reply);

enum class Utf8Verdict {
  kNotThisCheck,  // a report from another row answers some other query
  kShowsUtf8,     // the character took one column
  kNoUtf8,        // it took two (each byte a character) or another number
};
Utf8Verdict JudgeUtf8(const CursorPosition& report);

// Plain ASCII, as the terminal it is meant for shows no more.
inline constexpr char kNoUtf8Message[] =
    "das Terminal muss UTF-8 darstellen, dieses zeigt ein Zeichen aus zwei Bytes als zwei "
    "Zeichen (mit einer UTF-8-Locale starten, etwa LANG=C.UTF-8)";

}  // namespace grumbolt
