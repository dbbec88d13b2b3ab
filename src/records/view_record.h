// SPDX-License-Identifier: MIT
// The view's record: the console and the graphics device the program shows itself
// on, what the status panel shows, and where its data files are looked for.
#pragma once

#include <string>
#include <vector>

#include "graphics/graphics_device.h"
#include "panel/shown_panel.h"
#include "screen/text_console.h"

namespace grumbolt {

struct ViewRecord {
  ViewRecord(TextConsole& textConsole, GraphicsDevice& graphicsDevice)
      : console(textConsole), graphics(graphicsDevice) {}
  ViewRecord(const ViewRecord&) = delete;
  ViewRecord& operator=(const ViewRecord&) = delete;

  TextConsole& console;
  GraphicsDevice& graphics;
  ShownPanel shownPanel;
  // Where readme.txt is looked for, in order ("" the current directory).
  std::vector<std::string> dataDirectories{""};
};

}  // namespace grumbolt
