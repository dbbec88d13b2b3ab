// SPDX-License-Identifier: MIT
// Turns a framebuffer of text-mode colour numbers into one sixel image, ready to be
// written to a terminal that shows sixel graphics.
#pragma once

#include <string>

#include "screen/port.h"

namespace grumbolt {

// Appends the whole image to `out`, from its introducer to its string terminator:
//   ESC P 0;1 q            transparent background (pixels never drawn stay unchanged)
//   "1;1;W;H               square pixels, the image's size
//   #n;2;r;g;b ...         a register for each colour the image uses, its exact
//                          text-mode value in percent, so the terminal's own
//                          palette never shows through
//   bands of six rows      first the band's most frequent colour, as "#n" and its
//                          sixels or, where shorter, one repeat across the whole
//                          band; then each other colour present in the band, over
//                          it, after a "$"; "!count" for runs where that is
//                          shorter; "-" between bands, none after the last
//   ESC \                  string terminator
// Black is drawn as colour 0 like any other colour, so the image covers whatever
// the terminal showed below it. Register n holds text-mode colour n. A height that
// is not a multiple of six leaves the unused rows of the last band undrawn. The
// image starts at the cursor: the caller places it there first and keeps the image
// off the bottom row, or the terminal would scroll. Throws std::invalid_argument when
// the pixel count is not width × height or a dimension is negative.
void AppendSixelImage(std::string& out, const PaletteImage& frame);

std::string EncodeSixelImage(const PaletteImage& frame);

}  // namespace grumbolt
