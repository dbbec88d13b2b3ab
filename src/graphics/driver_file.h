// SPDX-License-Identifier: MIT
// The graphics driver files: small data files that describe an adapter, read and
// checked when graphics mode starts (the format is described in driver_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/graphics_adapter.h"

namespace grumbolt {

inline constexpr std::size_t kMaxDriverFileBytes = 4096;

struct DriverDescription {
  std::string adapter;
  DotGeometry geometry;
};

// The description in a driver file's text; none when the text breaks the format.
std::optional<DriverDescription> ParseDriverFile(std::string_view text);

// The file name of an adapter's driver: its name with ".BGI".
std::string DriverFileName(const GraphicsAdapter& adapter);

struct DriverCheck {
  std::int16_t code = 0;  // 0, or the graphics error code of the failure
  DotGeometry geometry;   // on success
};

// Reads the adapter's driver file in the directory ("" is the current directory) and
// checks it: missing gives -3, unreadable -12, and -4 a file that is not a regular
// file, is too large, breaks the format, names another adapter or gives a geometry
// the adapter cannot show.
DriverCheck LoadDriverFile(const std::string& directory, const GraphicsAdapter& adapter);

}  // namespace grumbolt
