// SPDX-License-Identifier: MIT
// Arguments of the command line as messages show them, and options' spellings.
#include "base/argument_text.h"

namespace grumbolt {

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
  }
  return out;
}

std::string ShownPath(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    // A C1 control (U+0080 to U+009F) in UTF-8 is 0xC2 and a byte below 0xA0: some
    // terminals act on it, so it is masked like the C0 controls and DEL.
    const bool c1Control = byte == 0xC2 && i + 1 < path.size() &&
                           static_cast<unsigned char>(path[i + 1]) >= 0x80 &&
                           static_cast<unsigned char>(path[i + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || c1Control) {
      out.push_back('?');
      i += c1Control ? 1 : 0;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

std::optional<std::size_t> SpelledAs(std::string_view argument, std::string_view name,
                                     bool takesValue) {
  if (argument == name) return 0;
  if (takesValue && argument.size() > name.size() && argument.starts_with(name) &&
      argument[name.size()] == '=') {
    return name.size() + 1;
  }
  return std::nullopt;
}

}  // namespace grumbolt
