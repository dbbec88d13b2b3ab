// SPDX-License-Identifier: MIT
// The adapters the graphics device can choose from, best first.
#pragma once

#include <cstdint>

#include "graphics/graphics_adapter.h"
#include "screen/port.h"

namespace grumbolt {

// The best adapter the terminal behind the port can show, or none.
const GraphicsAdapter* DetectAdapter(Port& port);
// The adapter with this driver number, or none.
const GraphicsAdapter* AdapterForDriver(std::int16_t driver);

}  // namespace grumbolt
