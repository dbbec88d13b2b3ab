// The graphics screen of the curve plot (interim: the plot's issue builds it).
#pragma once

#include "screen/port.h"

namespace grumbolt {

class GraphicsDevice {
 public:
  explicit GraphicsDevice(Port& port) : port_(port) {}

 private:
  [[maybe_unused]] Port& port_;
};

}  // namespace grumbolt
