// SPDX-License-Identifier: MIT
// The graphics interface's result codes and their one-line English texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grumbolt {

inline constexpr std::int16_t kGrOk = 0;
inline constexpr std::int16_t kGrNotDetected = -2;
inline constexpr std::int16_t kGrFileNotFound = -3;
inline constexpr std::int16_t kGrInvalidDriver = -4;
inline constexpr std::int16_t kGrIoError = -12;

// The text for a code; the driver file's name completes the texts of codes -3 and
// -4, the font file's those of -8 and -13. Unknown codes read "Graphics error (code)".
std::string GraphErrorText(std::int16_t code, std::string_view driverFile,
                           std::string_view fontFile);

}  // namespace grumbolt
