// SPDX-License-Identifier: MIT
// The graphics screen of the curve plot: the graphics interface's operations over a
// framebuffer of colour numbers, shown through the adapter the terminal allows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/graphics_adapter.h"
#include "screen/port.h"

namespace grumbolt {

class GraphicsDevice {
 public:
  explicit GraphicsDevice(Port& port) : port_(port) {}
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // The directories searched for driver files, in order, when InitGraph is given
  // the empty path: the first that holds the adapter's file is used. "" is the
  // current directory, which alone is the default.
  void SetDriverDirectories(std::vector<std::string> directories) {
    driverDirectories_ = std::move(directories);
  }

  // Driver 0 detects the adapter; another number selects that adapter. On success
  // driver and mode name the adapter and its mode, and the screen is in graphics
  // mode, black; on failure it stays in text mode and GraphResult tells why.
  void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
  // The code of the last InitGraph (0 success); reading it resets it to 0, so each
  // failure is reported once.
  std::int16_t GraphResult();
  std::string GraphErrorMsg(std::int16_t code) const;
  // The largest coordinates of the screen; (0, 0) is the top left, y grows down.
  std::int16_t GetMaxX() const { return static_cast<std::int16_t>(framebuffer_.Width() - 1); }
  std::int16_t GetMaxY() const { return static_cast<std::int16_t>(framebuffer_.Height() - 1); }
  // The colour of the lines drawn after it, one of the 16 colour numbers of the
  // default palette (taken modulo 16).
  void SetColor(std::uint16_t color) { color_ = static_cast<std::uint8_t>(color % 16); }
  void MoveTo(std::int16_t x, std::int16_t y);
  // A solid line one dot wide from the current position to (x, y), which becomes
  // the current position; what lies off the screen is left out.
  void LineTo(std::int16_t x, std::int16_t y);
  // Back to the text screen, if graphics mode is active; otherwise nothing.
  void CloseGraph();

  // Shows what was drawn since the screen was last shown (drawing alone shows
  // nothing, so a caller draws a whole step and then shows it once).
  void Present();
  // The dots of the last graphics screen, kept after CloseGraph until the next
  // InitGraph.
  const Framebuffer& Pixels() const { return framebuffer_; }

 private:
  friend struct GraphicsDeviceProbe;  // tests read the mode (testing/graphics_probe.h)

  Port& port_;
  std::vector<std::string> driverDirectories_{""};
  const GraphicsAdapter* adapter_ = nullptr;
  std::string driverFileName_;
  Framebuffer framebuffer_;
  bool active_ = false;
  bool changed_ = false;
  std::int16_t result_ = 0;
  std::uint8_t color_ = 15;
  std::int16_t currentX_ = 0;
  std::int16_t currentY_ = 0;
};

}  // namespace grumbolt
