// SPDX-License-Identifier: MIT
// For tests, benchmarks and fuzzers: a fresh program on the headless port, and
// readers of the screen.
#pragma once

#include <cstdint>
#include <string>

#include "control/program.h"
#include "graphics/graphics_device.h"
#include "screen/text_console.h"
#include "testing/headless_port.h"
#include "testing/strided_port.h"

namespace grumbolt::testing {

// A fresh program on a headless console, as every test starts from.
template <typename PortType>
struct ProgramOn {
  PortType port;
  TextConsole console{port};
  GraphicsDevice graphics{port};
  Program program{console, graphics};

  Screen& screen() { return console.GetScreen(); }
};
using TestProgram = ProgramOn<HeadlessPort>;
// The same on a port that looks at the keyboard once a stride, so that the run
// loop's passes at delay 0 go in stretches.
using StridedProgram = ProgramOn<StridedPort>;

// A screen row (1-based) as UTF-8 text, trailing blanks included.
std::string RowText(const Screen& screen, int row);
// Part of a row: columns first to last, inclusive.
std::string RowText(const Screen& screen, int row, int first, int last);
// A row with its trailing blanks removed.
std::string TrimmedRow(const Screen& screen, int row);
std::uint8_t AttrAt(const Screen& screen, int column, int row);
std::uint8_t CharAt(const Screen& screen, int column, int row);

}  // namespace grumbolt::testing
