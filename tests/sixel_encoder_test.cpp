// SPDX-License-Identifier: MIT
// The sixel encoder: exact output for small frames, and round trips through the
// test decoder for the frames a plot produces.
#include "terminal/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "support/sixel_decoder.h"

namespace grumbolt {
namespace {

using testing::DecodedSixel;
using testing::DecodeSixel;
using testing::RgbPercent;
using testing::SixelDecodeError;

struct Framebuffer {
  Framebuffer(int w, int h, std::uint8_t color = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, color) {}

  void Set(int x, int y, std::uint8_t color) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
      pixels[static_cast<std::size_t>(y) * width + x] = color;
    }
  }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  PaletteImage Frame() const { return PaletteImage{pixels, width, height}; }

  // A solid one-pixel line, both ends included.
  void Line(int x0, int y0, int x1, int y1, std::uint8_t color) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
      Set(x0, y0, color);
      if (x0 == x1 && y0 == y1) return;
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x0 += sx;
      if (twice <= dx) error += dx, y0 += sy;
    }
  }

  int width;
  int height;
  std::vector<std::uint8_t> pixels;
};

// The three curves of a plot as polylines through columns 1 .. width - 2, drawn in
// the plot's order (grass green, rabbits blue, foxes red) so that they cross.
Framebuffer PlotLikeFrame(int width, int height) {
  Framebuffer fb(width, height);
  const int maxY = height - 1;
  struct Curve {
    std::uint8_t color;
    double level, swing, period, phase;
  };
  const Curve curves[] = {
      {2, 0.55, 0.35, 211.0, 0.0}, {1, 0.35, 0.30, 97.0, 1.3}, {4, 0.20, 0.18, 53.0, 2.1}};
  for (const Curve& c : curves) {
    auto yAt = [&](int x) {
      const double v = c.level + c.swing * std::sin(x * 6.2831853 / c.period + c.phase);
      return maxY - static_cast<int>(std::lround(v * maxY));
    };
    for (int x = 2; x <= width - 2; ++x) fb.Line(x - 1, yAt(x - 1), x, yAt(x), c.color);
  }
  return fb;
}

// The register values in percent, from the colours' hardware levels 0, 85, 170, 255.
const RgbPercent kExpectedPercent[16] = {
    {0, 0, 0},     {0, 0, 67},     {0, 67, 0},     {0, 67, 67},     {67, 0, 0},    {67, 0, 67},
    {67, 33, 0},   {67, 67, 67},   {33, 33, 33},   {33, 33, 100},   {33, 100, 33}, {33, 100, 100},
    {100, 33, 33}, {100, 33, 100}, {100, 100, 33}, {100, 100, 100},
};

// Decodes the image of fb and checks it shows exactly fb's pixels: every pixel
// drawn, last in register n for colour n, each register holding its colour.
void ExpectRoundTrip(const Framebuffer& fb, const std::string& label) {
  SCOPED_TRACE(label);
  const std::string text = EncodeSixelImage(fb.Frame());
  DecodedSixel image;
  ASSERT_NO_THROW(image = DecodeSixel(text)) << text.substr(0, 200);
  EXPECT_EQ(image.introducer, "0;1");
  EXPECT_TRUE(image.transparentBackground);
  ASSERT_TRUE(image.hasRaster);
  EXPECT_EQ(image.declaredWidth, fb.width);
  EXPECT_EQ(image.declaredHeight, fb.height);
  EXPECT_FALSE(image.endsWithBandFeed);
  bool used[16] = {};
  int wrong = 0;
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      const int expected = fb.At(x, y) & 0x0F;
      used[expected] = true;
      if (image.RegisterAt(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): register " << image.RegisterAt(x, y)
                      << ", colour " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int color = 0; color < 16; ++color) {
    // Defined for the colours used, and only those.
    ASSERT_EQ(image.palette.contains(color), used[color]) << "register " << color;
    if (used[color]) {
      EXPECT_EQ(image.palette.at(color), kExpectedPercent[color]) << color;
    }
  }
}

TEST(SixelEncoder, ExactTextOfSmallFrames) {
  const struct {
    const char* label;
    Framebuffer fb;
    const char* expected;
  } cases[] = {
      {"no pixels", Framebuffer(0, 0), "\x1bP0;1q\"1;1;0;0\x1b\\"},
      {"one black column", Framebuffer(1, 6), "\x1bP0;1q\"1;1;1;6#0;2;0;0;0#0~\x1b\\"},
      {"three equal sixels stay plain", Framebuffer(3, 6, 1),
       "\x1bP0;1q\"1;1;3;6#1;2;0;0;67#1~~~\x1b\\"},
      {"four are a repeat", Framebuffer(4, 6, 1), "\x1bP0;1q\"1;1;4;6#1;2;0;0;67#1!4~\x1b\\"},
      {"a full band of one colour", Framebuffer(640, 6, 2),
       "\x1bP0;1q\"1;1;640;6#2;2;0;67;0#2!640~\x1b\\"},
      {"four rows: the last band only in part", Framebuffer(1, 4, 15),
       "\x1bP0;1q\"1;1;1;4#15;2;100;100;100#15N\x1b\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeSixelImage(c.fb.Frame()), c.expected) << c.label;
  }
}

TEST(SixelEncoder, TheCommonestColourUnderliesTheBandWhereThatIsShorter) {
  const struct {
    const char* label;
    int width, height, redX, redY;
    const char* expected;
  } cases[] = {
      // Black broken by a red pixel costs more than black across the band.
      {"a curve crossing a black band", 20, 6, 9, 0,
       "\x1bP0;1q\"1;1;20;6#0;2;0;0;0#4;2;67;0;0#0!20~$#4!9?@\x1b\\"},
      // In a band of four rows the repeat covers those four and no more.
      {"a partial band", 8, 4, 3, 0, "\x1bP0;1q\"1;1;8;4#0;2;0;0;0#4;2;67;0;0#0!8N$#4???@\x1b\\"},
      // Red is the commonest colour here, so it goes first and black after it.
      {"red columns right of a black one", 3, 6, 1, -1,
       "\x1bP0;1q\"1;1;3;6#0;2;0;0;0#4;2;67;0;0#4?~~$#0~\x1b\\"},
  };
  for (const auto& c : cases) {
    Framebuffer fb(c.width, c.height);
    if (c.redY >= 0) {
      fb.Set(c.redX, c.redY, 4);
    } else {
      for (int x = c.redX; x < c.width; ++x) {
        for (int y = 0; y < c.height; ++y) fb.Set(x, y, 4);
      }
    }
    EXPECT_EQ(EncodeSixelImage(fb.Frame()), c.expected) << c.label;
    ExpectRoundTrip(fb, c.label);
  }
}

TEST(SixelEncoder, BandsJoinedByFeedsAndColoursByReturnsWithEmptyTailsLeftOut) {
  // Two bands: the first all black, the second black but for one red pixel on
  // its top row at the left edge. The red row ends after that pixel.
  Framebuffer fb(2, 12);
  fb.Set(0, 6, 4);
  EXPECT_EQ(EncodeSixelImage(fb.Frame()),
            "\x1bP0;1q\"1;1;2;12#0;2;0;0;0#4;2;67;0;0"
            "#0~~-"
            "#0}~$#4@\x1b\\");
}

TEST(SixelEncoder, ColoursAbsentFromABandAreSkippedThere) {
  // Green only in the top band, blue only in the bottom one.
  Framebuffer fb(8, 12, 0);
  for (int x = 0; x < 8; ++x) fb.Set(x, 0, 2);
  for (int x = 0; x < 8; ++x) fb.Set(x, 11, 1);
  const std::string text = EncodeSixelImage(fb.Frame());
  const std::size_t feed = text.find('-');
  ASSERT_NE(feed, std::string::npos);
  const std::string top = text.substr(0, feed);
  const std::string bottom = text.substr(feed);
  EXPECT_EQ(bottom.find("#2"), std::string::npos) << bottom;
  EXPECT_EQ(top.find("$#1"), std::string::npos) << top;
  ExpectRoundTrip(fb, "green top, blue bottom");
}

TEST(SixelEncoder, RoundTripsThroughTheDecoder) {
  Framebuffer threeCurves = PlotLikeFrame(200, 120);
  Framebuffer fullBand(37, 18, 0);
  for (int x = 0; x < 37; ++x) {
    for (int y = 6; y < 12; ++y) fullBand.Set(x, y, static_cast<std::uint8_t>(1 + x % 15));
  }
  Framebuffer everyColour(64, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 64; ++x) everyColour.Set(x, y, static_cast<std::uint8_t>((x / 4 + y) % 16));
  }
  // Runs of random length and colour cross every boundary of the run-length code.
  Framebuffer noise(97, 42);
  std::mt19937 random(8);
  for (std::size_t i = 0; i < noise.pixels.size();) {
    const auto color = static_cast<std::uint8_t>(random() % 16);
    for (std::size_t run = 1 + random() % 9; run > 0 && i < noise.pixels.size(); --run) {
      noise.pixels[i++] = color;
    }
  }
  Framebuffer highBits(9, 6);
  for (int x = 0; x < 9; ++x) highBits.Set(x, x % 6, static_cast<std::uint8_t>(0x10 * x + 2));

  ExpectRoundTrip(Framebuffer(640, 480), "empty plot screen");
  ExpectRoundTrip(Framebuffer(0, 12), "no columns");
  ExpectRoundTrip(threeCurves, "three curves");
  ExpectRoundTrip(PlotLikeFrame(640, 474), "three curves on a plot-sized screen");
  ExpectRoundTrip(fullBand, "a full band between black ones");
  ExpectRoundTrip(everyColour, "every colour");
  ExpectRoundTrip(noise, "random runs");
  ExpectRoundTrip(highBits, "colour numbers above 15 keep their low four bits");
  for (int width : {1, 3, 7, 13, 641}) {
    Framebuffer odd = PlotLikeFrame(width, 24);
    odd.Set(width - 1, 23, 14);  // a pixel in the very last column and row
    ExpectRoundTrip(odd, "width " + std::to_string(width));
  }
  for (int height : {1, 5, 7, 11}) {
    Framebuffer partial(20, height, 3);
    partial.Set(19, height - 1, 12);
    ExpectRoundTrip(partial, "height " + std::to_string(height));
  }
}

TEST(SixelEncoder, PlotFrameStaysSmall) {
  const Framebuffer fb = PlotLikeFrame(640, 480);
  const std::string text = EncodeSixelImage(fb.Frame());
  std::cout << "[   INFO   ] a 640 x 480 plot frame with three curves: " << text.size()
            << " bytes\n";
  RecordProperty("plot_frame_bytes", static_cast<int>(text.size()));
  EXPECT_LT(text.size(), 64u * 1024u);
  // A black screen is one repeat per band.
  const std::string black = EncodeSixelImage(Framebuffer(640, 480).Frame());
  EXPECT_LT(black.size(), 80u * 10u + 40u);
}

TEST(SixelEncoder, AppendsBehindWhatTheBufferHolds) {
  std::string out = "\x1b[?2026h";
  AppendSixelImage(out, Framebuffer(1, 6).Frame());
  EXPECT_EQ(out, "\x1b[?2026h\x1bP0;1q\"1;1;1;6#0;2;0;0;0#0~\x1b\\");
}

TEST(SixelEncoder, RefusesAFrameWhosePixelsDoNotMatchItsSize) {
  const std::vector<std::uint8_t> pixels(30, 0);
  EXPECT_THROW(EncodeSixelImage(PaletteImage{pixels, 6, 6}), std::invalid_argument);
  EXPECT_THROW(EncodeSixelImage(PaletteImage{pixels, -5, -6}), std::invalid_argument);
  EXPECT_NO_THROW(EncodeSixelImage(PaletteImage{pixels, 5, 6}));
}

// The decoder the round trips rely on, against images written by hand.
TEST(SixelDecoder, ReadsHandWrittenImages) {
  // Register 1 red, 2 green; "!3~" three full columns in red, "$" back to the
  // left, green on the top row of column 0, "-" down a band, "N" the band's top
  // four rows in green.
  const DecodedSixel a =
      DecodeSixel("\x1bP0;1q\"1;1;3;10#1;2;100;0;0#2;2;0;100;0#1!3~$#2@-#2N\x1b\\");
  ASSERT_EQ(a.width, 3);
  ASSERT_EQ(a.height, 10);
  EXPECT_EQ(a.RegisterAt(0, 0), 2);
  EXPECT_EQ(a.redrawnPixels, 1);
  EXPECT_EQ(a.RegisterAt(1, 0), 1);
  EXPECT_EQ(a.RegisterAt(2, 5), 1);
  for (int y = 6; y < 10; ++y) EXPECT_EQ(a.RegisterAt(0, y), 2) << y;
  EXPECT_EQ(a.RegisterAt(1, 6), DecodedSixel::kUndrawn);
  EXPECT_EQ(a.palette.at(1), (RgbPercent{100, 0, 0}));
  EXPECT_TRUE(a.transparentBackground);
  EXPECT_FALSE(a.endsWithBandFeed);

  // No raster attributes: the grid grows to what is drawn; a trailing feed is seen.
  const DecodedSixel b = DecodeSixel("\x1bPq#0;2;0;0;0#0??A-\x1b\\");
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.RegisterAt(2, 1), 0);
  EXPECT_EQ(b.RegisterAt(2, 0), DecodedSixel::kUndrawn);
  EXPECT_FALSE(b.transparentBackground);
  EXPECT_TRUE(b.endsWithBandFeed);
}

TEST(SixelDecoder, RefusesWhatAnEncoderMustNotWrite) {
  const char* bad[] = {
      "#0;2;0;0;0#0~\x1b\\",                      // no introducer
      "\x1bP0;1q#0;2;0;0;0#0~",                   // no terminator
      "\x1bP0;1q#0~\x1b\\",                       // register never defined
      "\x1bP0;1q~\x1b\\",                         // no colour selected
      "\x1bP0;1q\"1;1;1;6#0;2;0;0;0#0~~\x1b\\",   // wider than declared
      "\x1bP0;1q\"1;1;1;6#0;2;0;0;0#0~-~\x1b\\",  // taller than declared
      "\x1bP0;1q#0;2;0;0;0#0~\"1;1;1;6\x1b\\",    // raster after drawing
      "\x1bP0;1q#0;2;0;0;101#0~\x1b\\",           // level over 100 percent
      "\x1bP0;1q#0;1;120;50;100#0~\x1b\\",        // HLS, not decoded
      "\x1bP0;1q#0;2;0;0;0#0!~\x1b\\",            // repeat without count
      "\x1bP0;1q#0;2;0;0;0#0!5\x1b\\",            // repeat without sixel
      "\x1bP0;1q#0;2;0;0;0#0~\r\n\x1b\\",         // stray controls
      "\x1bP0;1q#0;2;0;0;0#0~\x1b\\x",            // bytes after the end
  };
  for (const char* text : bad) {
    EXPECT_THROW(DecodeSixel(text), SixelDecodeError) << std::string(text).substr(1);
  }
}

}  // namespace
}  // namespace grumbolt
