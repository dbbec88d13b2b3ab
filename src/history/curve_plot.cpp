// SPDX-License-Identifier: MIT
// The curve plot: the history's three series as polylines across the graphics
// screen, drawn column by column, and the return to the text screen.
#include "history/curve_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/cp437.h"
#include "graphics/graphics_device.h"

namespace grumbolt {

namespace {

using Series = std::array<std::uint16_t, kHistoryCapacity + 1>;

struct Curve {
  const Series* series;
  std::uint16_t color;
};

// To the nearest integer, a half away from zero, as a 32-bit integer (values beyond
// its range, which the plot never forms, are held at its ends).
std::int32_t Rounded(double value) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::round(value), kLowest, kHighest));
}

// A 32-bit coordinate passed on in 16 bits, wrapping as the narrowing does.
std::int16_t Coordinate(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

void ReportFailure(TextConsole& c, GraphicsDevice& g, std::int16_t code) {
  c.ClrScr();
  c.WriteText("Fehler: "_cp);
  c.WriteText(g.GraphErrorMsg(code));
  c.NewLine();
  c.ReadLine();
}

}  // namespace

void PlotCurves(TextConsole& c, GraphicsDevice& g, const History& h, int cells,
                std::uint16_t delayMs) {
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  g.InitGraph(driver, mode, "");
  const std::int16_t code = g.GraphResult();
  if (code != 0) {
    ReportFailure(c, g, code);
    return;
  }

  const auto maxX = static_cast<std::uint16_t>(g.GetMaxX());
  const auto maxY = static_cast<std::uint16_t>(g.GetMaxY());
  const double samplesPerColumn = maxX == 0 ? 0.0 : static_cast<double>(h.sampleCount) / maxX;
  const double pixelsPerCell = cells == 0 ? 0.0 : static_cast<double>(maxY) / cells;
  auto height = [&](std::uint16_t value) {
    return Coordinate(static_cast<std::int32_t>(maxY) - Rounded(value * pixelsPerCell));
  };

  // Later curves lie on top where they cross.
  const std::array<Curve, 3> curves{{
      {&h.grassSeries, 2},
      {&h.rabbitSeries, 1},
      {&h.foxSeries, 4},
  }};
  std::array<std::uint16_t, 3> previous{};
  // Entry 0 lies outside the series: a column whose index rounds to 0 draws nothing
  // and starts no segment, so a curve begins at the first column with a sample.
  bool previousDrawn = false;
  const std::uint16_t pause = std::min<std::uint16_t>(delayMs, 20);

  for (int column = 1; column < maxX; ++column) {
    const std::int32_t n =
        std::clamp<std::int32_t>(Rounded(samplesPerColumn * column), 0, h.sampleCount);
    if (n > 0) {
      for (std::size_t k = 0; k < curves.size(); ++k) {
        const std::uint16_t value = (*curves[k].series)[static_cast<std::size_t>(n)];
        if (previousDrawn) {
          g.MoveTo(static_cast<std::int16_t>(column - 1), height(previous[k]));
          g.SetColor(curves[k].color);
          g.LineTo(static_cast<std::int16_t>(column), height(value));
        }
        previous[k] = value;
      }
    }
    previousDrawn = n > 0;
    // Each column is shown before the pause, so the curves grow from left to right.
    g.Present();
    c.Delay(pause);
    // The key stays waiting for EndPlot.
    if (c.KeyPressed()) return;
  }
}

std::uint8_t EndPlot(TextConsole& c, GraphicsDevice& g) {
  const std::uint8_t key = c.ReadKey();
  g.CloseGraph();
  c.CursorHidden();
  return key;
}

}  // namespace grumbolt
