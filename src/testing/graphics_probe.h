// SPDX-License-Identifier: MIT
// What tests ask of and set on the graphics device beyond what the program needs.
#pragma once

#include <string>
#include <utility>

#include "graphics/graphics_device.h"

namespace grumbolt {

struct GraphicsDeviceProbe {
  static bool InGraphicsMode(const GraphicsDevice& g) { return g.active_; }
};

// Whether InitGraph succeeded and CloseGraph has not come since.
inline bool InGraphicsMode(const GraphicsDevice& g) {
  return GraphicsDeviceProbe::InGraphicsMode(g);
}

// The driver files looked for in this one directory.
inline void SetDriverDirectory(GraphicsDevice& g, std::string directory) {
  g.SetDriverDirectories({std::move(directory)});
}

}  // namespace grumbolt
