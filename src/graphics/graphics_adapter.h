// SPDX-License-Identifier: MIT
// The graphics adapters: what the graphics device draws for, each with a name, a
// geometry of dots and its own way of showing the framebuffer on the terminal; and
// the detection of the one the terminal can show.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/framebuffer.h"
#include "screen/port.h"

namespace grumbolt {

// The dots of a graphics screen, as a driver file gives them: the whole screen, and
// the block of dots that takes the place of one text cell.
struct DotGeometry {
  int width = 0;
  int height = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  friend bool operator==(const DotGeometry&, const DotGeometry&) = default;
};

class GraphicsAdapter {
 public:
  virtual ~GraphicsAdapter() = default;

  // The name of the adapter: its driver file is this name with ".BGI", and the file
  // must name the adapter so.
  virtual std::string_view Name() const = 0;
  // The driver number InitGraph reports for the adapter (and accepts to select it
  // without detection), and its one graphics mode.
  virtual std::int16_t DriverNumber() const = 0;
  virtual std::int16_t Mode() const = 0;
  // Whether the terminal behind the port can show this adapter's screen.
  virtual bool Detect(Port& port) const = 0;
  // Whether a driver file's geometry is one this adapter can show.
  virtual bool Supports(const DotGeometry& geometry) const = 0;
  // The screen the adapter shows on the terminal behind the port, from its driver
  // file's geometry; none when the terminal cannot show it now. Most adapters
  // show just what the file gives.
  virtual std::optional<DotGeometry> ScreenGeometry(const DotGeometry& driver,
                                                    Port& /*port*/) const {
    return driver;
  }
  // Shows the framebuffer in place of the text screen.
  virtual void Present(const Framebuffer& framebuffer, Port& port) const = 0;
};

}  // namespace grumbolt
