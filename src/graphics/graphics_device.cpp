// SPDX-License-Identifier: MIT
// The graphics device: start and end of graphics mode, the drawing operations and
// the error texts.
#include "graphics/graphics_device.h"

#include "base/data_files.h"
#include "graphics/adapter_list.h"
#include "graphics/driver_file.h"
#include "graphics/graph_errors.h"

namespace grumbolt {

void GraphicsDevice::InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path) {
  const GraphicsAdapter* adapter = driver == 0 ? DetectAdapter(port_) : AdapterForDriver(driver);
  if (adapter == nullptr) {
    result_ = kGrNotDetected;
    return;
  }
  driver = adapter->DriverNumber();
  mode = adapter->Mode();
  driverFileName_ = DriverFileName(*adapter);

  const DriverCheck check = LoadDriverFile(
      path.empty() ? DirectoryHolding(driverDirectories_, driverFileName_) : std::string(path),
      *adapter);
  if (check.code != kGrOk) {
    result_ = check.code;
    return;
  }
  // The terminal may have lost what detection saw (a smaller window, say).
  const std::optional<DotGeometry> screen = adapter->ScreenGeometry(check.geometry, port_);
  if (!screen) {
    result_ = kGrNotDetected;
    return;
  }
  adapter_ = adapter;
  framebuffer_ = Framebuffer(screen->width, screen->height);
  color_ = 15;
  currentX_ = 0;
  currentY_ = 0;
  active_ = true;
  result_ = kGrOk;
  // Graphics mode starts on a black screen.
  adapter_->Present(framebuffer_, port_);
  changed_ = false;
}

std::int16_t GraphicsDevice::GraphResult() {
  const std::int16_t code = result_;
  result_ = kGrOk;
  return code;
}

std::string GraphicsDevice::GraphErrorMsg(std::int16_t code) const {
  // No font is ever loaded: the plot writes no text in graphics mode.
  return GraphErrorText(code, driverFileName_, "");
}

void GraphicsDevice::MoveTo(std::int16_t x, std::int16_t y) {
  currentX_ = x;
  currentY_ = y;
}

void GraphicsDevice::LineTo(std::int16_t x, std::int16_t y) {
  if (active_) {
    DrawLine(framebuffer_, currentX_, currentY_, x, y, color_);
    changed_ = true;
  }
  currentX_ = x;
  currentY_ = y;
}

void GraphicsDevice::CloseGraph() {
  if (!active_) return;
  active_ = false;
  port_.EndGraphics();
}

void GraphicsDevice::Present() {
  if (!active_ || !changed_) return;
  adapter_->Present(framebuffer_, port_);
  changed_ = false;
}

}  // namespace grumbolt
