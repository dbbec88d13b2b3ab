// SPDX-License-Identifier: MIT
// The graphics device: error texts, adapter detection, lines on the framebuffer,
// the Braille picture of the dots, and the start and end of graphics mode.
#include "graphics/graphics_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "graphics/braille_adapter.h"
#include "graphics/graph_errors.h"
#include "support/temp_directory.h"
#include "testing/graphics_probe.h"
#include "testing/headless_port.h"

namespace grumbolt {
namespace {

using testing::ShippedDriverDirectory;

// Checks the graphics device from its error codes to the glyphs it hands to the port. Device joins
// a headless port to a GraphicsDevice; Init starts graphics mode, MoveTo and LineTo work on the
// framebuffer, and Present passes its Braille picture to the port, which records the frames. The
// line tests read the framebuffer through LitDots and compare it with a computed ideal line. The
// Braille tests need no device and plot into a framebuffer of 160 by 100 dots, which makes 80 by
// 25 cells of 2 by 4 dots.
struct ErrorCase {
  std::int16_t code;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a parameter is printed as raw bytes, here including a pointer that can
// differ from run to run.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.code;
}

class ErrorTexts : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTexts, ReadAsTheTableSays) {
  // Both file names are passed for each code, but they may appear only in the texts that speak of
  // a file: the driver for -3 and -4, the font for -8 and -13.
  EXPECT_EQ(GraphErrorText(GetParam().code, "DRV.BGI", "FONT.CHR"), GetParam().text);
}

// Codes without a text of their own, such as -15 or 1, fall back to "Graphics error" with the
// number in brackets, while -11 has the bare text. The last two cases are the ends of the 16-bit
// range.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTexts,
    ::testing::Values(
        ErrorCase{0, "No error"}, ErrorCase{-1, "(BGI) graphics not installed"},
        ErrorCase{-2, "Graphics hardware not detected"},
        ErrorCase{-3, "Device driver file not found (DRV.BGI)"},
        ErrorCase{-4, "Invalid device driver file (DRV.BGI)"},
        ErrorCase{-5, "Not enough memory to load driver"},
        ErrorCase{-6, "Out of memory in scan fill"}, ErrorCase{-7, "Out of memory in flood fill"},
        ErrorCase{-8, "Font file not found (FONT.CHR)"},
        ErrorCase{-9, "Not enough memory to load font"},
        ErrorCase{-10, "Invalid graphics mode for selected driver"},
        ErrorCase{-11, "Graphics error"}, ErrorCase{-12, "Graphics I/O error"},
        ErrorCase{-13, "Invalid font file (FONT.CHR)"}, ErrorCase{-14, "Invalid font number"},
        ErrorCase{-15, "Graphics error (-15)"}, ErrorCase{-16, "Graphics error (-16)"},
        ErrorCase{-17, "Graphics error (-17)"}, ErrorCase{-18, "Invalid version"},
        ErrorCase{-19, "Graphics error (-19)"}, ErrorCase{1, "Graphics error (1)"},
        ErrorCase{-32768, "Graphics error (-32768)"}, ErrorCase{32767, "Graphics error (32767)"}));

// A device on a headless port of the given terminal type, with the shipped drivers.
struct Device {
  // The terminal type has to be set before Init, because detection during InitGraph depends on it.
  explicit Device(std::string terminal = "xterm-256color") {
    port.SetTerminalType(std::move(terminal));
    SetDriverDirectory(graphics, ShippedDriverDirectory());
  }
  // Driver 0 asks for detection; another number names the driver. InitGraph writes its choice back
  // into driver and mode, so they are members that a test can read afterwards. Reading GraphResult
  // also clears it, so a second read gives 0.
  std::int16_t Init(std::int16_t driverIn = 0) {
    driver = driverIn;
    graphics.InitGraph(driver, mode, "");
    return graphics.GraphResult();
  }
  // The port must be declared before the device: members are built in this order and destroyed in
  // reverse, and the device is constructed with the port.
  HeadlessPort port;
  GraphicsDevice graphics{port};
  std::int16_t driver = 0;
  // Starts at a value that is not a valid result here, so a mode of 0 after Init shows that
  // InitGraph has set it.
  std::int16_t mode = -1;
};

TEST(Detection, TerminalsWithoutAKnownTypeHaveNoGraphics) {
  for (const char* terminal : {"", "dumb"}) {
    Device d(terminal);
    const std::int16_t code = d.Init();
    EXPECT_EQ(code, -2) << '"' << terminal << '"';
    EXPECT_EQ(d.graphics.GraphErrorMsg(code), "Graphics hardware not detected");
    EXPECT_FALSE(d.port.InGraphics());
    EXPECT_EQ(d.port.GraphicsFrames(), 0u);
    // The code is reported once.
    EXPECT_EQ(d.graphics.GraphResult(), 0);
  }
}

TEST(Detection, OtherTerminalsGetTheBrailleScreen) {
  for (const char* terminal : {"xterm-256color", "tmux-256color", "screen", "vt100"}) {
    Device d(terminal);
    EXPECT_EQ(d.Init(), 0) << terminal;
    EXPECT_EQ(d.driver, kBrailleDriver);
    EXPECT_EQ(d.mode, 0);
    // The highest coordinates, not the sizes: 80 columns of 2 dots give 0 to 159, and 25 rows of 4
    // dots give 0 to 99.
    EXPECT_EQ(d.graphics.GetMaxX(), 159);
    EXPECT_EQ(d.graphics.GetMaxY(), 99);
  }
}

TEST(Detection, ANamedDriverIsUsedWithoutDetectingAndAnUnknownOneIsNotFound) {
  Device dumb("dumb");
  // Detection refuses this terminal type, so success here shows that naming the driver bypasses
  // it.
  EXPECT_EQ(dumb.Init(kBrailleDriver), 0);
  Device unknown;
  // The terminal would pass detection, so the -2 comes from the driver number alone.
  EXPECT_EQ(unknown.Init(77), -2);
  EXPECT_FALSE(unknown.port.InGraphics());
}

TEST(GraphicsMode, StartsBlackAndShowsItAtOnce) {
  Device d;
  ASSERT_EQ(d.Init(), 0);
  EXPECT_TRUE(InGraphicsMode(d.graphics));
  EXPECT_TRUE(d.port.InGraphics());
  // The one frame comes from InitGraph itself; the test has not called Present.
  EXPECT_EQ(d.port.GraphicsFrames(), 1u);
  EXPECT_EQ(d.port.LastGraphics(), GlyphScreen{});
  const Framebuffer& fb = d.graphics.Pixels();
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) ASSERT_EQ(fb.At(x, y), 0);
  }
}

// A port that counts EndGraphics calls.
class CountingPort : public HeadlessPort {
 public:
  void EndGraphics() override {
    ++ends;
    // The base class still has to run, or InGraphics would stay true after CloseGraph.
    HeadlessPort::EndGraphics();
  }
  int ends = 0;
};

TEST(GraphicsMode, CloseGraphEndsGraphicsOnlyWhenItIsActive) {
  CountingPort port;
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, ShippedDriverDirectory());
  // Closing before any InitGraph must not reach the port, and neither must the second close
  // further down.
  graphics.CloseGraph();
  EXPECT_EQ(port.ends, 0);

  std::int16_t driver = 0;
  std::int16_t mode = 0;
  graphics.InitGraph(driver, mode, "");
  ASSERT_EQ(graphics.GraphResult(), 0);
  graphics.CloseGraph();
  EXPECT_EQ(port.ends, 1);
  EXPECT_FALSE(port.InGraphics());
  EXPECT_FALSE(InGraphicsMode(graphics));
  graphics.CloseGraph();
  EXPECT_EQ(port.ends, 1);

  // Drawing outside graphics mode changes nothing and shows nothing.
  const std::uint64_t frames = port.GraphicsFrames();
  // The line would pass through (50, 25), its midpoint, so that dot tells whether anything was
  // drawn. The framebuffer can still be read after CloseGraph.
  graphics.MoveTo(0, 0);
  graphics.LineTo(100, 50);
  graphics.Present();
  EXPECT_EQ(port.GraphicsFrames(), frames);
  EXPECT_EQ(graphics.Pixels().At(50, 25), 0);
}

TEST(GraphicsMode, PresentShowsTheDotsDrawnSinceTheLastFrame) {
  Device d;
  ASSERT_EQ(d.Init(), 0);
  d.graphics.MoveTo(10, 10);
  d.graphics.SetColor(2);
  d.graphics.LineTo(20, 10);
  // Drawing alone shows nothing yet.
  EXPECT_EQ(d.port.GraphicsFrames(), 1u);
  d.graphics.Present();
  EXPECT_EQ(d.port.GraphicsFrames(), 2u);
  EXPECT_EQ(d.port.LastGraphics(), BrailleScreen(d.graphics.Pixels()));
  // The line starts at dot (10, 10), which lies in column 10 / 2 = 5 and row 10 / 4 = 2, counted
  // from 0.
  EXPECT_EQ(d.port.LastGraphics()[2 * 80 + 5].color, 2);
  // Nothing new, no new frame.
  d.graphics.Present();
  EXPECT_EQ(d.port.GraphicsFrames(), 2u);
}

// The dots a line lights, drawn with the device.
std::set<std::pair<int, int>> LitDots(int x0, int y0, int x1, int y1) {
  Device d;
  // ASSERT macros return without a value and so cannot be used in a function that returns a set.
  // GoogleTest reports the exception as a failure of the calling test.
  if (d.Init() != 0) throw std::runtime_error("no graphics");
  d.graphics.SetColor(4);
  // The narrowing loses nothing as long as the cases stay within 16 bits, which the most extreme
  // one just does.
  d.graphics.MoveTo(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0));
  d.graphics.LineTo(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
  std::set<std::pair<int, int>> lit;
  const Framebuffer& fb = d.graphics.Pixels();
  for (int y = 0; y <= d.graphics.GetMaxY(); ++y) {
    for (int x = 0; x <= d.graphics.GetMaxX(); ++x) {
      if (fb.At(x, y) != 0) {
        EXPECT_EQ(fb.At(x, y), 4);
        lit.insert({x, y});
      }
    }
  }
  return lit;
}

struct LineCase {
  int x0, y0, x1, y1;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '(' << c.x0 << ',' << c.y0 << ")-(" << c.x1 << ',' << c.y1 << ')';
}

class Lines : public ::testing::TestWithParam<LineCase> {};

// A solid line one dot wide: one dot for every step along the longer axis, each
// within half a dot of the ideal line, both ends included; only the dots on the
// screen are drawn.
TEST_P(Lines, HaveOneDotPerStepAlongTheLongerAxisClosestToTheIdealLine) {
  const auto [x0, y0, x1, y1] = GetParam();
  const std::set<std::pair<int, int>> lit = LitDots(x0, y0, x1, y1);
  // With equal spans the x axis counts as the longer one. Swapping the axes here lets the loop
  // below treat steep and shallow lines alike.
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  const int major0 = steep ? y0 : x0;
  const int major1 = steep ? y1 : x1;
  const int minor0 = steep ? x0 : y0;
  const int minor1 = steep ? x1 : y1;
  const int minorLimit = steep ? 159 : 99;
  const int majorLimit = steep ? 99 : 159;

  std::size_t expected = 0;
  const int step = major1 >= major0 ? 1 : -1;
  // The loop ends at the break, after the last position has been checked, so both ends are
  // included and a single dot gets one pass. Testing for the end in the loop header would need a
  // separate case for each direction.
  for (int major = major0;; major += step) {
    // A single dot would divide zero by zero, so it is handled apart. The cast comes before the
    // multiplication because the extreme line reaches 65535 * 65535, which overflows an int. On
    // the line from (2, 3) to (150, 40), x = 76 gives 3 + 37 * 74 / 148 = 21.5.
    const double ideal = major0 == major1 ? minor0
                                          : minor0 + static_cast<double>(minor1 - minor0) *
                                                         (major - major0) / (major1 - major0);
    int dotsHere = 0;
    // Looks one dot beyond the nearest ones. For an ideal of 21.5 it tries 20, 21 and 22; either
    // 21 or 22 is accepted, but not both, so the test does not prescribe how a tie is rounded.
    for (int minor = static_cast<int>(std::floor(ideal)) - 1; minor <= ideal + 1; ++minor) {
      const std::pair<int, int> dot = steep ? std::pair{minor, major} : std::pair{major, minor};
      if (lit.count(dot) != 0) {
        ++dotsHere;
        EXPECT_LE(std::abs(minor - ideal), 0.5) << "at " << major;
      }
    }
    // Where the ideal line runs well inside the screen, its dot must be there.
    const bool inside =
        major >= 0 && major <= majorLimit && ideal >= 0.5 && ideal <= minorLimit - 0.5;
    // The half-dot margin keeps this demand away from the edges, where rounding can decide whether
    // a dot falls on the screen at all.
    if (inside) {
      EXPECT_EQ(dotsHere, 1) << "at " << major;
    }
    EXPECT_LE(dotsHere, 1) << "at " << major;
    // Counts the dots found near the line. A stray dot further away is missed by the search but
    // still in the set, so the sizes differ at the end.
    expected += static_cast<std::size_t>(dotsHere);
    if (major == major1) break;
  }
  // No dot lies anywhere else.
  EXPECT_EQ(lit.size(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Lines,
    ::testing::Values(LineCase{3, 5, 3, 5},                              // a single dot
                      LineCase{0, 0, 159, 0}, LineCase{159, 99, 0, 99},  // along the edges
                      LineCase{7, 0, 7, 99}, LineCase{8, 99, 8, 0},      // vertical
                      LineCase{0, 0, 99, 99}, LineCase{159, 0, 60, 99},  // diagonal
                      LineCase{2, 3, 150, 40}, LineCase{150, 40, 2, 3},  // shallow, both ways
                      LineCase{120, 10, 30, 90}, LineCase{10, 1, 17, 98},
                      LineCase{17, 98, 10, 1},                   // steep, both ways
                      LineCase{-50, -30, 200, 130},              // through the screen
                      LineCase{-20, 50, 40, 50},                 // starting off screen
                      LineCase{300, -5, 400, 200},               // wholly off screen
                      LineCase{-32768, -32768, 32767, 32767}));  // the 16-bit extremes

TEST(GraphicsMode, LinesChainFromTheCurrentPositionInTheCurrentColour) {
  Device d;
  ASSERT_EQ(d.Init(), 0);
  d.graphics.MoveTo(10, 10);
  d.graphics.SetColor(1);
  d.graphics.LineTo(20, 10);
  d.graphics.SetColor(18);  // colour numbers are taken modulo 16: green
  d.graphics.LineTo(20, 20);
  d.graphics.MoveTo(40, 40);  // moving draws nothing
  const Framebuffer& fb = d.graphics.Pixels();
  EXPECT_EQ(fb.At(10, 10), 1);
  EXPECT_EQ(fb.At(19, 10), 1);
  EXPECT_EQ(fb.At(20, 10), 2);  // the second line starts where the first ended
  EXPECT_EQ(fb.At(20, 20), 2);
  EXPECT_EQ(fb.At(40, 40), 0);
  EXPECT_EQ(fb.At(21, 10), 0);
}

// The position is counted within one cell, x from 0 to 1 and y from 0 to 3; bit is the place in
// the glyph's pattern, counted from 0.
struct DotCase {
  int x;
  int y;
  int bit;
};

void PrintTo(const DotCase& c, std::ostream* os) {
  *os << "dot (" << c.x << ',' << c.y << ") bit " << c.bit;
}

class BrailleDots : public ::testing::TestWithParam<DotCase> {};

TEST_P(BrailleDots, EachDotOfACellSetsItsBitOfThePattern) {
  const auto [x, y, bit] = GetParam();
  // The cell in column 8, row 4 of the screen (0-based 7 and 3).
  Framebuffer fb(160, 100);
  // For DotCase{1, 3, 7} this plots (15, 15), and the cell at index 3 * 80 + 7 = 247 must show
  // 0x2800 + 128 = 0x2880.
  fb.Plot(2 * 7 + x, 4 * 3 + y, 4);
  const GlyphScreen screen = BrailleScreen(fb);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (i == 3 * 80 + 7) {
      EXPECT_EQ(screen[i].glyph, static_cast<char32_t>(0x2800 + (1 << bit)));
      EXPECT_EQ(screen[i].color, 4);
    } else {
      ASSERT_EQ(screen[i], GlyphCell{}) << i;
    }
  }
}

// The bits do not run straight down the columns: the upper three rows take 0 to 2 on the left and
// 3 to 5 on the right, and the bottom row takes 6 and 7.
INSTANTIATE_TEST_SUITE_P(Layout, BrailleDots,
                         ::testing::Values(DotCase{0, 0, 0}, DotCase{0, 1, 1}, DotCase{0, 2, 2},
                                           DotCase{1, 0, 3}, DotCase{1, 1, 4}, DotCase{1, 2, 5},
                                           DotCase{0, 3, 6}, DotCase{1, 3, 7}));

TEST(Braille, AllEightDotsInTheLastCellOfTheScreen) {
  Framebuffer fb(160, 100);
  for (int y = 96; y < 100; ++y) {
    for (int x = 158; x < 160; ++x) fb.Plot(x, y, 2);
  }
  const GlyphScreen screen = BrailleScreen(fb);
  // Dots 158 and 159 fall in column 79 and rows 96 to 99 in row 24. With eight bits set the
  // pattern is 0x2800 + 0xFF.
  EXPECT_EQ(screen[24 * 80 + 79], (GlyphCell{U'\u28FF', 2}));
  EXPECT_EQ(screen[24 * 80 + 78], GlyphCell{});
}

TEST(Braille, ACellTakesTheColourOfItsLastDotDrawn) {
  Framebuffer fb(160, 100);
  fb.Plot(0, 0, 2);
  fb.Plot(1, 3, 4);
  // Top left is bit 0 and bottom right is bit 7, so the glyph is 0x2800 + 0x01 + 0x80 = 0x2881.
  EXPECT_EQ(BrailleScreen(fb)[0], (GlyphCell{U'\u2881', 4}));
  fb.Plot(0, 0, 1);  // drawn again: now the latest
  EXPECT_EQ(BrailleScreen(fb)[0], (GlyphCell{U'\u2881', 1}));
  // A dot drawn in black goes out; the cell keeps the colour of the latest dot lit.
  fb.Plot(0, 0, 0);
  // The colour goes back from 1 to 4, so it has to be found among the dots still lit; remembering
  // just the last colour plotted in the cell would not do.
  EXPECT_EQ(BrailleScreen(fb)[0], (GlyphCell{U'\u2880', 4}));
  fb.Plot(1, 3, 0);
  // With its last dot out, the cell must equal an untouched one, colour included.
  EXPECT_EQ(BrailleScreen(fb)[0], GlyphCell{});
}

}  // namespace
}  // namespace grumbolt
