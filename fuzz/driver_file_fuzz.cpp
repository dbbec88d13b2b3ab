// SPDX-License-Identifier: MIT
// Fuzzes the parser of the graphics driver files, which anyone can put into the
// program's directory.
//
// Checked: a text that is accepted gives an adapter name (printable, not empty, no
// blanks around it) and a geometry within the format's limits; the canonical text of
// that description gives the same description again; and the same text with CR LF
// line ends in place of LF gives the same answer, whether it is accepted or not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/driver_file.h"

namespace {

using grumbolt::DriverDescription;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "driver file: %s\n", what);
  std::abort();
}

bool Same(const std::optional<DriverDescription>& a, const std::optional<DriverDescription>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->adapter == b->adapter && a->geometry == b->geometry);
}

std::string Canonical(const DriverDescription& d) {
  return "GRUMBOLT GRAPHICS DRIVER 1\nadapter=" + d.adapter +
         "\nwidth=" + std::to_string(d.geometry.width) +
         "\nheight=" + std::to_string(d.geometry.height) +
         "\ncell-width=" + std::to_string(d.geometry.cellWidth) +
         "\ncell-height=" + std::to_string(d.geometry.cellHeight) + "\n";
}

bool Within(int value, int min, int max) {
  return value >= min && value <= max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<DriverDescription> parsed = grumbolt::ParseDriverFile(text);

  if (parsed) {
    const std::string& adapter = parsed->adapter;
    if (adapter.empty() || adapter.front() == ' ' || adapter.back() == ' ' ||
        adapter.front() == '\t' || adapter.back() == '\t') {
      Fail("an adapter name empty or with blanks around it");
    }
    for (char c : adapter) {
      if (c != '\t' && (static_cast<unsigned char>(c) < 32 || c == 127))
        Fail("a control byte in the name");
    }
    const grumbolt::DotGeometry& g = parsed->geometry;
    if (!Within(g.width, 1, 4096) || !Within(g.height, 1, 4096) || !Within(g.cellWidth, 0, 64) ||
        !Within(g.cellHeight, 0, 64)) {
      Fail("a geometry beyond the limits");
    }
    if (!Same(parsed, grumbolt::ParseDriverFile(Canonical(*parsed)))) {
      Fail("the canonical text of a description gave another one");
    }
  }

  if (text.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    if (crlf.size() <= grumbolt::kMaxDriverFileBytes &&
        !Same(parsed, grumbolt::ParseDriverFile(crlf))) {
      Fail("CR LF line ends changed the answer");
    }
  }
  return 0;
}
