// SPDX-License-Identifier: MIT
// One frame of the terminal renderer: time and bytes for a screen with 0, 1, 100
// and 2000 changed cells scattered over it, and the cursor moves that runs of
// neighbouring changed cells need.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "terminal/renderer.h"

namespace grumbolt::bench {
namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

// The four kinds of meadow cell as the field shows them.
constexpr std::array<Cell, 4> kMeadowCells = {Cell{' ', 0x07}, Cell{'G', 0x27}, Cell{'K', 0x17},
                                              Cell{'F', 0x47}};

// Writes one cell without the wrap and scroll that a write into the screen's last
// column would bring: through a window that ends a column or a row later. The
// bottom right cell can only be cleared, so it takes a blank in the cell's colours.
void PutCell(Screen& screen, int index, const Cell& cell) {
  const int column = index % kScreenColumns + 1;
  const int row = index / kScreenColumns + 1;
  screen.SetAttribute(cell.attr);
  if (column < kScreenColumns) {
    screen.Window(column, row, column + 1, row);
    screen.WriteChar(cell.ch);
  } else if (row < kScreenRows) {
    screen.Window(column, row, column, row + 1);
    screen.WriteChar(cell.ch);
  } else {
    screen.Window(column, row, column, row);
    screen.ClrScr();
  }
  screen.Window(1, 1, kScreenColumns, kScreenRows);
}

// A screen full of meadow cells at random, the cursor hidden as during a run.
Screen MeadowPicture(std::mt19937& random) {
  Screen screen;
  screen.SetCursor(CursorShape::kHidden);
  for (int index = 0; index < kCells; ++index) {
    PutCell(screen, index, kMeadowCells[random() % kMeadowCells.size()]);
  }
  return screen;
}

// The same picture with each of the given cells turned into another kind.
Screen ChangedPicture(const Screen& from, const std::vector<int>& cells, std::mt19937& random) {
  Screen screen = from;
  for (const int index : cells) {
    const Cell& old = from.Cells()[index];
    Cell changed;
    do {
      changed = kMeadowCells[random() % kMeadowCells.size()];
    } while (changed.attr == old.attr);
    PutCell(screen, index, changed);
  }
  return screen;
}

// Rewrites the top left cell with what it holds: the screen counts a change,
// the picture stays, so the renderer has to compare the cells.
void Touch(Screen& screen) {
  const Cell cell = screen.Cells()[0];
  PutCell(screen, 0, cell);
}

// Cursor moves in a frame: the control sequences that place the cursor.
int CursorMoves(const std::string& frame) {
  int moves = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    if (frame[i] == '\r') ++moves;
    if (frame[i] != '\x1b' || frame[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < frame.size() && frame[j] >= 0x20 && frame[j] <= 0x3F) ++j;
    if (j < frame.size() && std::string_view("HABCDGd").find(frame[j]) != std::string::npos) {
      ++moves;
    }
    i = j;
  }
  return moves;
}

// Frames that alternate between two pictures which differ in the given cells.
void RenderFrames(benchmark::State& state, const std::vector<int>& changedCells,
                  std::mt19937& random) {
  Screen pictures[2] = {MeadowPicture(random), Screen()};
  pictures[1] = ChangedPicture(pictures[0], changedCells, random);
  // Far apart in their counts of changes, so that the renderer never mistakes one
  // picture for the other it showed last.
  for (int k = 0; k < 1000; ++k) Touch(pictures[1]);
  Renderer renderer;
  std::string frame;
  frame.reserve(64 * 1024);
  renderer.RenderText(pictures[0], frame);  // the terminal shows the first picture whole
  std::uint64_t bytes = 0;
  std::uint64_t frames = 0;
  int moves = 0;
  for (auto _ : state) {
    Screen& screen = pictures[(frames + 1) % 2];
    Touch(screen);
    frame.clear();
    renderer.RenderText(screen, frame);
    bytes += frame.size();
    if (frames == 0) moves = CursorMoves(frame);
    ++frames;
    benchmark::DoNotOptimize(frame.data());
  }
  const double perFrame = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = perFrame;
  if (!changedCells.empty()) {
    state.counters["bytes_per_cell"] = perFrame / static_cast<double>(changedCells.size());
  }
  state.counters["moves"] = moves;
}

void PresentScattered(benchmark::State& state) {
  const auto changed = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(7);
  std::vector<int> cells(kCells);
  std::iota(cells.begin(), cells.end(), 0);
  std::shuffle(cells.begin(), cells.end(), random);
  cells.resize(changed);
  std::sort(cells.begin(), cells.end());
  RenderFrames(state, cells, random);
}

// Runs of eight neighbouring cells, each on a row of its own and apart from the
// row's ends: one move for each run and none inside it.
void PresentRuns(benchmark::State& state) {
  constexpr int kRuns = 10;
  constexpr int kRunLength = 8;
  std::mt19937 random(11);
  std::vector<int> cells;
  for (int run = 0; run < kRuns; ++run) {
    const int row = 2 * run + 2;
    const int first = static_cast<int>(random() % (kScreenColumns - kRunLength - 1)) + 2;
    for (int k = 0; k < kRunLength; ++k)
      cells.push_back((row - 1) * kScreenColumns + first - 1 + k);
  }
  RenderFrames(state, cells, random);
  state.counters["moves_per_run"] = state.counters["moves"] / kRuns;
}

BENCHMARK(PresentScattered)->Name("Present")->Arg(0)->Arg(1)->Arg(100)->Arg(2000);
BENCHMARK(PresentRuns)->Name("PresentRuns");

}  // namespace
}  // namespace grumbolt::bench
