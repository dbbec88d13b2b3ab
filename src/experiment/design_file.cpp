// SPDX-License-Identifier: MIT
// Reading a design's CSV text into the sweep's combinations.
#include "experiment/design_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/argument_text.h"

namespace grumbolt {

namespace {

// A column below this index is also the index of its setting in DesignPoint::settings, so the
// names must stay in the settings' order with runs last.
constexpr int kRunsColumn = kSweptSettings;
constexpr std::string_view kColumnNames[] = {"width",   "height", "grass",
                                             "rabbits", "foxes",  "runs"};

// The fields of one line, split at its commas, blanks around each taken off.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    // Without a further comma the count is still at least the rest's length, so substr takes the
    // whole rest. "40,,5%" gives "40", "" and "5%"; "40," gives "40" and an empty field, since a
    // start at the line's end is still valid.
    std::string_view field = line.substr(start, comma - start);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
      field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    fields.push_back(field);
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Reads the text in one pass, adding the points straight to the options it refers to. Header fixes
// what each column means before Point reads a row; whichever of them returns false has set error_
// first.
class DesignReader {
 public:
  explicit DesignReader(ExperimentOptions& o) : o_(o) {}
  std::string Read(std::string_view text);

 private:
  std::string Where() const {
    return "--design \"" + Printable(o_.designPath.value_or("")) + "\", Zeile " +
           std::to_string(line_) + ": ";
  }
  bool Header(std::string_view line);
  bool Point(std::string_view line);
  bool Setting(int k, std::string_view field, DesignPoint& point);

  ExperimentOptions& o_;
  // Counted from 1 with blank lines included, so that messages name the line an editor shows.
  std::uint64_t line_ = 0;
  // The setting (or kRunsColumn) of each column.
  std::vector<int> columns_;
  std::string error_;
};

// Columns may come in any order and some may be missing, but an unknown, empty or repeated name
// ends the reading.
bool DesignReader::Header(std::string_view line) {
  std::array<bool, kRunsColumn + 1> seen{};
  for (const std::string_view name : Fields(line)) {
    int column = 0;
    while (column <= kRunsColumn && kColumnNames[column] != name) ++column;
    if (column > kRunsColumn) {
      error_ = Where() + "die Kopfzeile nennt \"" + Printable(name) +
               "\", erlaubt sind width, height, grass, rabbits, foxes und runs";
      return false;
    }
    if (seen[column]) {
      error_ = Where() + "die Kopfzeile nennt \"" + std::string(name) + "\" zweimal";
      return false;
    }
    seen[column] = true;
    columns_.push_back(column);
  }
  return true;
}

bool DesignReader::Setting(int k, std::string_view field, DesignPoint& point) {
  if (field.empty()) return true;  // the dialog's default, as Enter at the prompt
  const std::string_view name = kColumnNames[k];
  if (k == kRunsColumn) {
    const auto runs = ParseNumber(field);
    if (!runs || *runs < 1 || *runs > kMostRuns) {
      error_ = Where() + "runs braucht eine Zahl von 1 bis " + std::to_string(kMostRuns) +
               ", nicht \"" + Printable(field) + "\"";
      return false;
    }
    point.runs = *runs;
    return true;
  }
  std::string reason;
  // The second argument is true from grass on (k = 2), where a share such as 5% is allowed; width
  // and height take plain numbers. The parser reads lists, so anything but one item with equal
  // ends is refused after it.
  const auto list = ParseValueList(field, k >= 2, reason);
  if (!list || list->items.size() != 1 || list->items[0].first != list->items[0].last) {
    error_ = Where() + std::string(name) + " braucht einen Wert" +
             (k >= 2 ? " (eine Zahl oder einen Anteil wie 5%)" : " (eine Zahl)") + ", nicht \"" +
             Printable(field) + "\"";
    return false;
  }
  point.settings[k] = SettingValue{list->items[0].first, list->items[0].share};
  return true;
}

bool DesignReader::Point(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != columns_.size()) {
    error_ = Where() + std::to_string(fields.size()) + " Felder, die Kopfzeile hat " +
             std::to_string(columns_.size());
    return false;
  }
  // Checked before adding, so exactly kMostCombinations points are accepted; those left out as
  // infeasible count too.
  if (o_.design.size() == kMostCombinations) {
    error_ = Where() + "mehr als " + std::to_string(kMostCombinations) + " Punkte";
    return false;
  }
  DesignPoint point;
  // Stands unless the row has a runs field that is not empty.
  point.runs = o_.runs;
  point.line = line_;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!Setting(columns_[i], fields[i], point)) return false;
  }
  FieldSettings f;
  if (const std::optional<int> refused = WalkPrompts(point.settings, f)) {
    if (!o_.skipInfeasible) {
      error_ =
          Where() + LimitSentence(*refused, f) + ", nicht " + ValueText(*point.settings[*refused]);
      return false;
    }
    // The size before the push_back below is the index this point is about to get. The point stays
    // in the design, so the indexes of the others do not shift.
    o_.skipped.push_back(o_.design.size());
  }
  o_.design.push_back(point);
  return true;
}

std::string DesignReader::Read(std::string_view text) {
  bool header = true;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a line end runs to the end of the text; start then passes the size and
    // the loop ends.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_;
    // Lines ended by CR LF would otherwise carry the CR into their last field or column name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!(header ? Header(line) : Point(line))) return error_;
    header = false;
  }
  if (o_.design.empty()) {
    return "--design \"" + Printable(o_.designPath.value_or("")) +
           "\": keine Punkte (eine Kopfzeile, dann ein Punkt je Zeile)";
  }
  if (o_.skipped.size() == o_.design.size()) {
    return "--design \"" + Printable(o_.designPath.value_or("")) +
           "\": kein Punkt liegt in seinen Grenzen";
  }
  return "";
}

}  // namespace

// Clears the results of an earlier load first. After an error the points before the refused line
// remain in o.design, and SetCombinations has not run.
std::string LoadDesign(ExperimentOptions& o, std::string_view text) {
  o.design.clear();
  o.skipped.clear();
  o.kept.clear();
  std::string error = DesignReader(o).Read(text);
  if (!error.empty()) return error;
  SetCombinations(o, o.design.size());
  return "";
}

// Appends to text, which therefore has to come in empty: what it already holds counts towards the
// limit. After an error it keeps the part read so far.
std::string ReadDesignText(const std::string& path, std::string& text) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string shown = "die Datei \"" + ShownPath(path) + "\" (--design) ";
  if (fd < 0) return shown + "lässt sich nicht öffnen: " + std::strerror(errno);
  char buffer[1 << 16];
  std::string error;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = shown + "lässt sich nicht lesen: " + std::strerror(errno);
      break;
    }
    // Tested before the append, so text never grows past the limit and a file of exactly that size
    // passes.
    if (text.size() + static_cast<std::size_t>(n) > kMostDesignBytes) {
      error = shown + "ist größer als " + std::to_string(kMostDesignBytes >> 20) + " MiB";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::close(fd);
  return error;
}

}  // namespace grumbolt
