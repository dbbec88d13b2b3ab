// Interim: no curves yet; the plot's issue builds them.
#include "history/curve_plot.h"

#include "meadow/meadow.h"

namespace grumbolt {

void PlotCurves(Program&) {}

void EndPlot(Program& p) {
  p.lastKey = p.console.ReadKey();
  p.console.CursorHidden();
  RedrawField(p);
}

}  // namespace grumbolt
