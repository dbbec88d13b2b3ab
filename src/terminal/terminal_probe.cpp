// SPDX-License-Identifier: MIT
// The meaning of terminal answers, the probe's course, and the choice of the sixel
// screen.
#include "terminal/terminal_probe.h"

#include <algorithm>

namespace grumbolt {
namespace {

// Clamping after each digit keeps the next step at 10,000,009 or less, so a digit run of any
// length cannot overflow, and every result fits the int casts below.
constexpr long long kNumberLimit = 1'000'000;  // larger values saturate here

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The ';'-separated fields of a parameter text as numbers; a field that is not
// plain decimal digits (empty, or with ':' sub-parameters, say) reads as -1.
std::vector<long long> Fields(std::string_view text) {
  std::vector<long long> fields;
  std::size_t start = 0;
  while (true) {
    // Without a further ';' find gives npos, which min turns into the end of the text; the last
    // field ends there and the loop returns. Empty text thus yields one field of -1, and "4;"
    // yields 4 and -1.
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view field = text.substr(start, end - start);
    long long value = field.empty() ? -1 : 0;
    for (char c : field) {
      if (!IsDigit(c)) {
        value = -1;
        break;
      }
      value = std::min(kNumberLimit, value * 10 + (c - '0'));
    }
    fields.push_back(value);
    if (end == text.size()) return fields;
    start = end + 1;
  }
}

// The size in an answer "selector ; H ; W t" (height first, as window reports give it).
std::optional<PixelSize> WindowReportSize(const TerminalAnswer& answer, long long selector) {
  if (answer.kind != TerminalAnswer::Kind::kWindowReport) return std::nullopt;
  const std::vector<long long> f = Fields(answer.parameters);
  // The -1 of an unreadable field fails the same tests as a zero size. "4;600;800" with selector 4
  // gives 800 wide and 600 high.
  if (f.size() != 3 || f[0] != selector || f[1] <= 0 || f[2] <= 0) return std::nullopt;
  return PixelSize{static_cast<int>(f[2]), static_cast<int>(f[1])};
}

}  // namespace

bool AnnouncesSixel(const TerminalAnswer& answer) {
  if (answer.kind != TerminalAnswer::Kind::kDeviceAttributes) return false;
  const std::vector<long long> f = Fields(answer.parameters);
  return std::find(f.begin(), f.end(), 4) != f.end();
}

std::optional<PixelSize> SixelGeometryOf(const TerminalAnswer& answer) {
  if (answer.kind != TerminalAnswer::Kind::kGraphicsAttributes) return std::nullopt;
  const std::vector<long long> f = Fields(answer.parameters);
  // Item 2 is the sixel geometry; status 0 is success.
  if (f.size() != 4 || f[0] != 2 || f[1] != 0 || f[2] <= 0 || f[3] <= 0) return std::nullopt;
  // Width comes first here, the reverse of the window reports.
  return PixelSize{static_cast<int>(f[2]), static_cast<int>(f[3])};
}

std::optional<PixelSize> TextAreaPixelsOf(const TerminalAnswer& answer) {
  return WindowReportSize(answer, 4);
}

std::optional<PixelSize> CellPixelsOf(const TerminalAnswer& answer) {
  return WindowReportSize(answer, 6);
}

void ProbeFindings::Take(const TerminalAnswer& answer) {
  switch (answer.kind) {
    case TerminalAnswer::Kind::kDeviceAttributes:
      attributesAnswered = true;
      // Assigned rather than accumulated: a later attributes answer without a 4 clears the flag
      // again.
      sixel = AnnouncesSixel(answer);
      break;
    case TerminalAnswer::Kind::kGraphicsAttributes:
      // An answer that does not parse leaves the size from an earlier one in place.
      if (auto size = SixelGeometryOf(answer)) sixelGeometry = size;
      break;
    case TerminalAnswer::Kind::kWindowReport:
      if (auto size = TextAreaPixelsOf(answer)) textAreaPixels = size;
      if (auto size = CellPixelsOf(answer)) cellPixels = size;
      break;
  }
}

std::optional<PixelSize> ChooseSixelScreen(const ProbeFindings& findings,
                                           const WindowSize& window) {
  if (!findings.sixel) return std::nullopt;
  long long rows = window.rows;
  long long columns = window.columns;
  // If either count is missing both are replaced, so rows and columns never come from different
  // sources.
  if ((rows <= 0 || columns <= 0) && findings.textAreaPixels && findings.cellPixels) {
    rows = findings.textAreaPixels->height / findings.cellPixels->height;
    columns = findings.textAreaPixels->width / findings.cellPixels->width;
  }
  // One row stays free below the image, so two are needed; this also keeps zero out of the
  // divisions in perCell.
  if (rows < 2 || columns < 1) return std::nullopt;

  // Each source but the cell report covers the whole window: divided by the cells
  // and rounded down, it gives the cell without the window's border.
  auto perCell = [&](const PixelSize& whole) {
    // With 80 columns and 24 rows, 805 x 610 pixels give a cell of 10 x 25.
    return PixelSize{static_cast<int>(whole.width / columns),
                     static_cast<int>(whole.height / rows)};
  };
  PixelSize cell;
  if (findings.cellPixels) {
    cell = *findings.cellPixels;
  } else if (findings.textAreaPixels) {
    cell = perCell(*findings.textAreaPixels);
  } else if (window.widthPixels > 0 && window.heightPixels > 0) {
    cell = perCell(PixelSize{window.widthPixels, window.heightPixels});
  } else if (findings.sixelGeometry) {
    cell = perCell(*findings.sixelGeometry);
  } else {
    return std::nullopt;
  }
  // A source too small for its cells ends the choice here; the later sources are not tried.
  if (cell.width <= 0 || cell.height <= 0) return std::nullopt;

  long long width = std::min<long long>(kSixelMaxWidth, cell.width * columns);
  long long height = std::min<long long>(kSixelMaxHeight, cell.height * (rows - 1));
  if (findings.sixelGeometry) {
    width = std::min<long long>(width, findings.sixelGeometry->width);
    height = std::min<long long>(height, findings.sixelGeometry->height);
  }
  // Rounded after all limits and before the minimum check: 391 becomes 390, while 101 becomes 96
  // and is refused.
  height -= height % 6;
  if (width < kSixelMinWidth || height < kSixelMinHeight) return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

void ProbeCourse::Sent(std::int64_t nowMs) {
  // A Settle that runs before the first Sent makes the empty findings final, and Sent then has no
  // effect.
  if (sent_ || final_) return;
  sent_ = true;
  sentAtMs_ = nowMs;
}

void ProbeCourse::Take(const TerminalAnswer& answer) {
  if (sent_ && !final_) findings_.Take(answer);
}

bool ProbeCourse::Settle(std::int64_t nowMs) {
  if (!final_) {
    // Only this call ends the course, so answers arriving after the attributes but before the next
    // Settle still count.
    final_ = !sent_ || findings_.attributesAnswered || nowMs - sentAtMs_ >= kAnswerWaitMs;
  }
  return final_;
}

std::int64_t ProbeCourse::MsLeft(std::int64_t nowMs) const {
  if (final_ || !sent_) return 0;
  // Sent at 5000 and asked at 5400, this gives 600. It does not look at whether the attributes are
  // in, so a waiting caller must call Settle to learn that it can stop early.
  return std::max<std::int64_t>(0, sentAtMs_ + kAnswerWaitMs - nowMs);
}

std::string DescribeSixelScreen(const std::optional<PixelSize>& screen) {
  if (!screen) return "none";
  return std::to_string(screen->width) + " x " + std::to_string(screen->height);
}

}  // namespace grumbolt
