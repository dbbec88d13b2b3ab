// SPDX-License-Identifier: MIT
// The sixel adapter: when detection takes it, the size of its screen, its driver
// file, what the port is shown, and what a real plot frame costs on the wire.
#include "graphics/sixel_adapter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "graphics/braille_adapter.h"
#include "graphics/driver_file.h"
#include "graphics/graphics_device.h"
#include "history/curve_plot.h"
#include "meadow/meadow.h"
#include "support/sixel_decoder.h"
#include "support/temp_directory.h"
#include "terminal/sixel_encoder.h"
#include "terminal/terminal_probe.h"
#include "testing/graphics_probe.h"
#include "testing/screen_helpers.h"

namespace grumbolt {
namespace {

using testing::ShippedDriverDirectory;
using testing::TempDirectory;
using testing::TestProgram;

// A terminal that announces sixel and tells its cell size, in a window of the
// given cells.
ProbeFindings SixelTerminal(int cellWidth, int cellHeight) {
  ProbeFindings findings;
  findings.attributesAnswered = true;
  findings.sixel = true;
  // The cell size is optional in the findings. It is set here, so the screen's size can be worked
  // out even when the window tells no pixels.
  findings.cellPixels = PixelSize{cellWidth, cellHeight};
  return findings;
}

struct ScreenCase {
  const char* what;
  ProbeFindings findings;
  WindowSize window;
  std::int16_t driver;
  // The largest coordinate, one less than the size: 639 stands for a width of 640.
  int maxX;
  int maxY;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.what;
}

// The findings come in by value, so the change is made to a copy and calls can be nested inside
// the case table.
ProbeFindings WithoutSixel(ProbeFindings findings) {
  findings.sixel = false;
  return findings;
}

ProbeFindings WithGeometry(ProbeFindings findings, PixelSize geometry) {
  findings.sixelGeometry = geometry;
  return findings;
}

// Sixel is announced but no cell size is given. The size can then come only from the window's
// pixels, and without those detection settles on Braille.
ProbeFindings NoSizes() {
  ProbeFindings findings;
  findings.attributesAnswered = true;
  findings.sixel = true;
  return findings;
}

class SixelScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SixelScreens, DetectionAndSize) {
  const ScreenCase& c = GetParam();
  HeadlessPort port;
  port.SetTerminalType("xterm-256color");
  // The image room must be set before InitGraph, which relies on it when it picks the driver and
  // the size.
  port.SetImageRoom(ChooseSixelScreen(c.findings, c.window));
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, ShippedDriverDirectory());
  // Zero asks InitGraph to detect the driver, and it writes its choice back here.
  std::int16_t driver = 0;
  // Starts at -1 so that the 0 expected later must have been written by InitGraph.
  std::int16_t mode = -1;
  graphics.InitGraph(driver, mode, "");
  ASSERT_EQ(graphics.GraphResult(), 0);
  EXPECT_EQ(driver, c.driver);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(graphics.GetMaxX(), c.maxX);
  EXPECT_EQ(graphics.GetMaxY(), c.maxY);
  if (c.driver == kSixelDriver) {
    // Whole bands of six pixels, and room for the bottom row of text below.
    EXPECT_EQ((c.maxY + 1) % 6, 0);
    // The terminal's own cell height comes first, and the window's pixels divided by its rows
    // serve only when it is absent. The division rounds down: 329 / 25 gives 13.
    const int cellHeight = c.findings.cellPixels ? c.findings.cellPixels->height
                                                 : c.window.heightPixels / c.window.rows;
    EXPECT_LE(c.maxY + 1, cellHeight * (c.window.rows - 1));
    // InitGraph already shows one frame, as an image for sixel and as a graphics frame for
    // Braille, and never both.
    EXPECT_EQ(port.ImageFrames(), 1u);
    EXPECT_EQ(port.GraphicsFrames(), 0u);
  } else {
    EXPECT_EQ(port.ImageFrames(), 0u);
    EXPECT_EQ(port.GraphicsFrames(), 1u);
  }
}

// The height is that of all rows but one, cut to a multiple of six and to 480 at most. For 30 rows
// of 13 pixels that is 29 * 13 = 377, which becomes 62 * 6 = 372 and so maxY 371. The width is
// columns times cell width, at most 640: 484 / 80 gives cells 6 wide and 480 pixels. A sixel
// geometry told by the terminal limits both.
const ScreenCase kScreenCases[] = {
    // clang-format off
    {"cells of 8 x 16 on 80 x 25: all rows but the last", SixelTerminal(8, 16),                                    WindowSize{25, 80},           kSixelDriver,   639, 383},
    {"a large window: 640 x 480 at most",                 SixelTerminal(10, 20),                                   WindowSize{40, 100},          kSixelDriver,   639, 479},
    {"cells of 6 x 13: 480 x 312",                        SixelTerminal(6, 13),                                    WindowSize{25, 80},           kSixelDriver,   479, 311},
    {"29 rows of 13 pixels round down to 372",            SixelTerminal(8, 13),                                    WindowSize{30, 80},           kSixelDriver,   639, 371},
    {"the window's pixels alone give the cells",          NoSizes(),                                               WindowSize{25, 80, 484, 329}, kSixelDriver,   479, 311},
    {"no larger than the terminal's sixel geometry",      WithGeometry(SixelTerminal(8, 16), PixelSize{400, 300}), WindowSize{25, 80},           kSixelDriver,   399, 299},
    {"sixel announced but no size told: Braille",         NoSizes(),                                               WindowSize{25, 80},           kBrailleDriver, 159, 99},
    {"sizes told but no sixel: Braille",                  WithoutSixel(SixelTerminal(8, 16)),                      WindowSize{25, 80, 640, 400}, kBrailleDriver, 159, 99},
    {"nothing told: Braille",                             ProbeFindings{},                                         WindowSize{25, 80},           kBrailleDriver, 159, 99},
    // clang-format on
};

// The descriptions contain spaces and signs that test names may not have, so the cases are
// numbered and PrintTo supplies the text.
INSTANTIATE_TEST_SUITE_P(Terminals, SixelScreens, ::testing::ValuesIn(kScreenCases));

// A device on a sixel terminal with cells of 8 x 16 on 80 x 25 (640 x 384).
struct SixelDevice {
  explicit SixelDevice(std::string directory = ShippedDriverDirectory()) {
    port.SetTerminalType("xterm-256color");
    port.SetImageRoom(ChooseSixelScreen(SixelTerminal(8, 16), WindowSize{25, 80}));
    SetDriverDirectory(graphics, std::move(directory));
  }
  std::int16_t Init() {
    // Set back to zero on each call so that detection runs. Afterwards the field holds the driver
    // InitGraph chose, also when it failed.
    driver = 0;
    graphics.InitGraph(driver, mode, "");
    return graphics.GraphResult();
  }
  // The port must stay declared before the graphics device: members are built in this order and
  // the device is handed the port when it is constructed.
  HeadlessPort port;
  GraphicsDevice graphics{port};
  std::int16_t driver = 0;
  std::int16_t mode = 0;
};

TEST(SixelAdapter, StartsOnABlackImageAndShowsWhatWasDrawn) {
  SixelDevice d;
  ASSERT_EQ(d.Init(), 0);
  const HeadlessPort::Image& first = d.port.LastImage();
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 384);
  // Checks the size fatally, since the comparisons below index the pixels directly.
  ASSERT_EQ(first.pixels.size(), 640u * 384u);
  EXPECT_EQ(std::count(first.pixels.begin(), first.pixels.end(), 0), 640 * 384);

  d.graphics.SetColor(4);
  d.graphics.MoveTo(0, 383);
  d.graphics.LineTo(639, 0);
  EXPECT_EQ(d.port.ImageFrames(), 1u) << "drawing alone shows nothing";
  d.graphics.Present();
  EXPECT_EQ(d.port.ImageFrames(), 2u);
  const auto colors = d.graphics.Pixels().Colors();
  EXPECT_TRUE(std::equal(colors.begin(), colors.end(), d.port.LastImage().pixels.begin(),
                         d.port.LastImage().pixels.end()));
  // Pixels lie row by row, so index 383 * 640 is the line's start at (0, 383) and index 639 its
  // end at (639, 0).
  EXPECT_EQ(d.port.LastImage().pixels[383 * 640], 4);
  EXPECT_EQ(d.port.LastImage().pixels[639], 4);

  d.graphics.CloseGraph();
  EXPECT_FALSE(d.port.InGraphics());
}

TEST(SixelAdapter, TheShippedDriverFileIsValid) {
  const SixelAdapter sixel;
  const DriverCheck check = LoadDriverFile(ShippedDriverDirectory(), sixel);
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.geometry, kSixelDriverGeometry);
}

// The 640 x 480 is the adapter's largest screen, not the one in use: the device in these tests has
// 640 x 384 and accepts this file. The zero cell sizes have to stay zero, since a fixed one is
// refused.
constexpr std::string_view kValidSixel =
    "GRUMBOLT GRAPHICS DRIVER 1\n"
    "adapter=SIXEL\n"
    "width=640\n"
    "height=480\n"
    "cell-width=0\n"
    "cell-height=0\n";

struct FileCase {
  const char* what;
  // An empty optional means no file is written, which is a different error from a file with bad
  // contents.
  std::optional<std::string> sixelFile;  // none: no SIXEL.BGI at all
  std::int16_t code;
  const char* message;
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.what;
}

// If the searched text is missing, find returns npos and replace throws std::out_of_range, so a
// mistyped case cannot pass on an unchanged, valid file.
std::string Replaced(std::string_view from, std::string_view to) {
  std::string text(kValidSixel);
  text.replace(text.find(from), from.size(), to);
  return text;
}

class SixelDriverFile : public ::testing::TestWithParam<FileCase> {};

// A valid Braille driver lies beside it every time: a terminal with sixel is
// told what is wrong with its own driver file, not shown Braille dots instead.
TEST_P(SixelDriverFile, IsReportedByItsOwnName) {
  const FileCase& c = GetParam();
  TempDirectory dir;
  dir.Write("BRAILLE.BGI", testing::ShippedBrailleDriver());
  if (c.sixelFile) dir.Write("SIXEL.BGI", *c.sixelFile);
  SixelDevice d(dir.Path());
  const std::int16_t code = d.Init();
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(d.graphics.GraphErrorMsg(code), c.message);
  // The sixel driver is still the one reported after a failure, so InitGraph did not move on to
  // the valid Braille file.
  EXPECT_EQ(d.driver, kSixelDriver);
  EXPECT_EQ(d.port.InGraphics(), code == 0);
  EXPECT_EQ(d.port.GraphicsFrames(), 0u);
}

// Code -3 stands for a file that is not there and -4 for one that is there but does not fit. The
// Braille file under the sixel name shows that the contents decide, not the name.
INSTANTIATE_TEST_SUITE_P(
    Files, SixelDriverFile,
    ::testing::Values(
        FileCase{"valid", std::string(kValidSixel), 0, "No error"},
        FileCase{"missing", std::nullopt, -3, "Device driver file not found (SIXEL.BGI)"},
        FileCase{"the Braille adapter's file under the name", testing::ShippedBrailleDriver(), -4,
                 "Invalid device driver file (SIXEL.BGI)"},
        FileCase{"another screen size", Replaced("width=640", "width=800"), -4,
                 "Invalid device driver file (SIXEL.BGI)"},
        FileCase{"a fixed cell size", Replaced("cell-height=0", "cell-height=16"), -4,
                 "Invalid device driver file (SIXEL.BGI)"},
        FileCase{"broken", "SIXEL\n", -4, "Invalid device driver file (SIXEL.BGI)"}));

TEST(SixelAdapter, AChosenDriverNeedsATerminalThatShowsSixel) {
  HeadlessPort port;
  port.SetTerminalType("xterm-256color");
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, ShippedDriverDirectory());
  // A driver named by the caller skips detection. The port was given no image room, so the result
  // is -2 and graphics mode is not entered.
  std::int16_t driver = kSixelDriver;
  std::int16_t mode = 0;
  graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(graphics.GraphResult(), -2);
  EXPECT_FALSE(port.InGraphics());
}

// The populations of a run, as a random walk of the three counts on a field of
// 60 x 25 cells: rough curves, the costly kind for run-length encoding.
void FillLikeARun(History& history) {
  std::mt19937 random(2024);
  int grass = 700;
  int rabbits = 300;
  int foxes = 100;
  // Each step moves a count by -20 to 20 and then holds it within its limits.
  auto walk = [&random](int& count, int low, int high) {
    count = std::clamp(count + static_cast<int>(random() % 41) - 20, low, high);
  };
  // The series are filled from index 1 to kHistoryCapacity inclusive; index 0 is not written.
  for (int k = 1; k <= kHistoryCapacity; ++k) {
    walk(grass, 0, 1500);
    // The order matters: rabbits are limited by what grass leaves and foxes by what both leave, so
    // the three never add up to more than 1500, the 60 x 25 cells of the field.
    walk(rabbits, 0, 1500 - grass);
    walk(foxes, 0, std::max(0, 1500 - grass - rabbits));
    history.grassSeries[k] = static_cast<std::uint16_t>(grass);
    history.rabbitSeries[k] = static_cast<std::uint16_t>(rabbits);
    history.foxSeries[k] = static_cast<std::uint16_t>(foxes);
  }
  history.sampleCount = kHistoryCapacity;
}

TEST(SixelAdapter, AFullPlotFrameDecodesToTheFramebufferAndStaysSmall) {
  TestProgram t;
  SetDriverDirectory(t.graphics, ShippedDriverDirectory());
  // 100 columns of 10 pixels and 39 rows of 20 exceed the limit, so the screen takes its largest
  // size, 640 x 480.
  t.port.SetImageRoom(ChooseSixelScreen(SixelTerminal(10, 20), WindowSize{40, 100}));
  Program& p = t.program;
  ClearGrid(p);
  p.delayMs = 0;
  p.fieldWidth = 60;
  p.fieldHeight = 25;
  FillLikeARun(p.history);
  // The field's 1500 cells are passed along with the history and equal the limit FillLikeARun
  // keeps to.
  PlotCurves(p.console, p.graphics, p.history, p.fieldWidth * p.fieldHeight, p.delayMs);
  ASSERT_TRUE(InGraphicsMode(t.graphics));
  const Framebuffer& fb = t.graphics.Pixels();
  ASSERT_EQ(fb.Width(), 640);
  ASSERT_EQ(fb.Height(), 480);
  // The last column drawn is what the port was shown last.
  const auto colors = fb.Colors();
  ASSERT_TRUE(std::equal(colors.begin(), colors.end(), t.port.LastImage().pixels.begin(),
                         t.port.LastImage().pixels.end()));

  const std::string frame = EncodeSixelImage(PaletteImage{colors, fb.Width(), fb.Height()});
  std::cout << "[   INFO   ] a 640 x 480 frame of a plot of 10000 samples: " << frame.size()
            << " bytes\n";
  // Puts the frame's size into the test report, so it can be followed without reading the console
  // output.
  RecordProperty("plot_frame_bytes", static_cast<int>(frame.size()));
  // At 25 frames a second a frame must stay well below what a slow link carries.
  EXPECT_LT(frame.size(), 32u * 1024u);

  const testing::DecodedSixel image = testing::DecodeSixel(frame);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  int counts[16] = {};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The decoded register numbers must equal the framebuffer's colours themselves. ASSERT ends
      // the test at the first wrong pixel instead of reporting up to 307200 of them.
      ASSERT_EQ(image.RegisterAt(x, y), fb.At(x, y)) << "pixel (" << x << ", " << y << ")";
      ++counts[fb.At(x, y)];
    }
  }
  // All three curves are there, on black.
  EXPECT_GT(counts[2], 638);
  EXPECT_GT(counts[1], 638);
  EXPECT_GT(counts[4], 638);
  // The four counts add up to the whole image, so no pixel has a colour other than 0, 1, 2 or 4.
  EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[4], 640 * 480);
}

}  // namespace
}  // namespace grumbolt
