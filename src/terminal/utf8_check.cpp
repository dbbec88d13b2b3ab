// SPDX-License-Identifier: MIT
// Reading a cursor position report and judging it for the UTF-8 check.
#include "terminal/utf8_check.h"

#include <charconv>

namespace grumbolt {

namespace {

// A positive decimal number of at most four digits, the whole text.
std::optional<int> Coordinate(std::string_view text) {
  int value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || text.size() > 4 || text.front() == '-' || error != std::errc() ||
      end != last || value < 1) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<CursorPosition> ParseCursorReport(std::string_view reply) {
  if (!reply.starts_with("\x1b[") || !reply.ends_with('R')) return std::nullopt;
  const std::string_view body = reply.substr(2, reply.size() - 3);
  const std::size_t separator = body.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = Coordinate(body.substr(0, separator));
  const std::optional<int> column = Coordinate(body.substr(separator + 1));
  if (!row || !column) return std::nullopt;
  return CursorPosition{*row, *column};
}

Utf8Verdict JudgeUtf8(const CursorPosition& report) {
  if (report.row != kUtf8CheckRow) return Utf8Verdict::kNotThisCheck;
  return report.column == 2 ? Utf8Verdict::kShowsUtf8 : Utf8Verdict::kNoUtf8;
}

}  // namespace grumbolt
