// SPDX-License-Identifier: MIT
// The table of error texts of the graphics interface.
#include "graphics/graph_errors.h"

namespace grumbolt {

// Maps a result code to one line of text through a single switch with no state, so the result
// depends on the arguments alone; each file name is read only for the codes whose text ends in an
// open bracket.
std::string GraphErrorText(std::int16_t code, std::string_view driverFile,
                           std::string_view fontFile) {
  // Supplies the closing bracket, so a text passed here must end in "("; an empty name leaves
  // "()".
  auto named = [](std::string_view text, std::string_view name) {
    std::string out(text);
    out += name;
    out += ')';
    return out;
  };
  switch (code) {
    case 0:
      return "No error";
    case -1:
      return "(BGI) graphics not installed";
    case -2:
      return "Graphics hardware not detected";
    case -3:
      return named("Device driver file not found (", driverFile);
    case -4:
      return named("Invalid device driver file (", driverFile);
    case -5:
      return "Not enough memory to load driver";
    case -6:
      return "Out of memory in scan fill";
    case -7:
      return "Out of memory in flood fill";
    case -8:
      return named("Font file not found (", fontFile);
    case -9:
      return "Not enough memory to load font";
    case -10:
      return "Invalid graphics mode for selected driver";
    case -11:
      return "Graphics error";
    case -12:
      return "Graphics I/O error";
    case -13:
      return named("Invalid font file (", fontFile);
    case -14:
      return "Invalid font number";
    case -18:
      return "Invalid version";
    default:
      // Positive codes and the gap from -15 to -17 also land here: -16 gives "Graphics error
      // (-16)".
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

}  // namespace grumbolt
