// SPDX-License-Identifier: MIT
// Reading and checking the graphics driver files.
//
// A driver file describes one graphics adapter. It is data only: nothing in it is
// ever run, so a file placed in the program's directory cannot make the program do
// anything but refuse it. The format, version 1:
//
//   GRUMBOLT GRAPHICS DRIVER 1     first line, exactly: the format and its version
//   # a comment                    comment lines start with '#'; blank lines are allowed
//   adapter=BRAILLE                the adapter's name, the same as the file's name
//   width=160                      the screen's width in dots, 1 to 4096
//   height=100                     its height in dots, 1 to 4096
//   cell-width=2                   dots across one text cell, 0 to 64
//   cell-height=4                  dots down one text cell, 0 to 64 (0: the
//                                  terminal's font sets it)
//
// The file is ASCII text (printable characters and tabs) of at most 4096 bytes, in
// lines ended by LF, or CR LF; the last line needs no end. Each of the five keys
// comes exactly once, in any order, and no other key is allowed; blanks around a key
// or a value are ignored. Values are decimal digits only. The adapter named decides
// whether it can show the geometry given (the Braille adapter takes 160 x 100 dots
// in cells of 2 x 4 and nothing else; the sixel adapter 640 x 480, its largest
// screen, in cells of 0 x 0, since the terminal's font sizes its pixels).
#include "graphics/driver_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/data_files.h"
#include "graphics/graph_errors.h"

namespace grumbolt {

namespace {

constexpr std::string_view kHeader = "GRUMBOLT GRAPHICS DRIVER 1";

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool AllowedByte(char ch) {
  const auto b = static_cast<unsigned char>(ch);
  return b == '\t' || b == '\n' || b == '\r' || (b >= 32 && b < 127);
}

// A decimal number from min to max, digits only.
std::optional<int> Number(std::string_view digits, int min, int max) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

struct Key {
  std::string_view name;
  int min;
  int max;
  int DotGeometry::*field;  // null for the adapter's name
};

constexpr std::array<Key, 5> kKeys{{
    {"adapter", 0, 0, nullptr},
    {"width", 1, 4096, &DotGeometry::width},
    {"height", 1, 4096, &DotGeometry::height},
    {"cell-width", 0, 64, &DotGeometry::cellWidth},
    {"cell-height", 0, 64, &DotGeometry::cellHeight},
}};

// The file's lines, each without its end (LF, or CR LF).
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  std::optional<std::string_view> Next() {
    if (rest_.empty()) return std::nullopt;
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view rest_;
};

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<DriverDescription> ParseDriverFile(std::string_view text) {
  if (text.size() > kMaxDriverFileBytes) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!AllowedByte(text[i])) return std::nullopt;
    // A carriage return only as the first half of a CR LF line end: anywhere else
    // it would stand inside a line and its value.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return std::nullopt;
  }
  Lines lines(text);
  const std::optional<std::string_view> header = lines.Next();
  if (!header || *header != kHeader) return std::nullopt;

  DriverDescription description;
  std::array<bool, kKeys.size()> seen{};
  while (const std::optional<std::string_view> raw = lines.Next()) {
    const std::string_view line = Trimmed(*raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    std::size_t k = 0;
    while (k < kKeys.size() && kKeys[k].name != name) ++k;
    if (k == kKeys.size() || seen[k]) return std::nullopt;
    seen[k] = true;
    if (kKeys[k].field == nullptr) {
      if (value.empty()) return std::nullopt;
      description.adapter = std::string(value);
      continue;
    }
    const std::optional<int> number = Number(value, kKeys[k].min, kKeys[k].max);
    if (!number) return std::nullopt;
    description.geometry.*kKeys[k].field = *number;
  }
  for (bool present : seen) {
    if (!present) return std::nullopt;
  }
  return description;
}

std::string DriverFileName(const GraphicsAdapter& adapter) {
  return std::string(adapter.Name()) + ".BGI";
}

DriverCheck LoadDriverFile(const std::string& directory, const GraphicsAdapter& adapter) {
  const std::string path = PathInDirectory(directory, DriverFileName(adapter));

  // Non-blocking, so that a pipe or a device under the name cannot hold the program
  // up before it is refused as not a regular file.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
    return {missing ? kGrFileNotFound : kGrIoError, {}};
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return {kGrIoError, {}};
  if (!S_ISREG(status.st_mode)) return {kGrInvalidDriver, {}};
  if (status.st_size > static_cast<off_t>(kMaxDriverFileBytes)) return {kGrInvalidDriver, {}};

  // One byte more than allowed tells a file that grew since fstat.
  std::array<char, kMaxDriverFileBytes + 1> buffer{};
  std::size_t size = 0;
  while (size < buffer.size()) {
    const ssize_t got = ::read(file.Get(), buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {kGrIoError, {}};
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  const std::optional<DriverDescription> description =
      ParseDriverFile(std::string_view(buffer.data(), size));
  if (!description || description->adapter != adapter.Name() ||
      !adapter.Supports(description->geometry)) {
    return {kGrInvalidDriver, {}};
  }
  return {kGrOk, description->geometry};
}

}  // namespace grumbolt
