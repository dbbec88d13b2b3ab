// SPDX-License-Identifier: MIT
// The list of adapters, best first, and the detection that walks it.
#include "graphics/adapter_list.h"

#include <array>

#include "graphics/braille_adapter.h"
#include "graphics/sixel_adapter.h"

namespace grumbolt {

namespace {

const SixelAdapter kSixel;
const BrailleAdapter kBraille;

// Detection takes the first adapter the terminal can show, so a finer adapter goes
// before the Braille one, which every terminal showing UTF-8 can show.
constexpr std::array<const GraphicsAdapter*, 2> kAdapters{&kSixel, &kBraille};

}  // namespace

const GraphicsAdapter* DetectAdapter(Port& port) {
  for (const GraphicsAdapter* adapter : kAdapters) {
    if (adapter->Detect(port)) return adapter;
  }
  return nullptr;
}

const GraphicsAdapter* AdapterForDriver(std::int16_t driver) {
  for (const GraphicsAdapter* adapter : kAdapters) {
    if (adapter->DriverNumber() == driver) return adapter;
  }
  return nullptr;
}

}  // namespace grumbolt
