// SPDX-License-Identifier: MIT
// A design: the points of a sweep from a CSV file that any tool may have made (a
// Latin hypercube, a random or a quasi-random sample), one point a row, with a
// header naming its columns among width, height, grass, rabbits, foxes and runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "experiment/experiment_options.h"

namespace grumbolt {

// The most bytes a design file may hold: a million points and more.
inline constexpr std::size_t kMostDesignBytes = std::size_t{64} << 20;

// Reads the design's text into o (its path, for messages, in o.designPath): each
// point's settings in the units the options take, each checked against the limits
// the dialog computes for that point, a column left out or a field left empty
// defaulted as the dialog defaults it. The error in one sentence naming the line,
// or "". A point outside its limits is left out with o.skipInfeasible.
std::string LoadDesign(ExperimentOptions& o, std::string_view text);

// The whole text of the file at path ("-": standard input), or the reason why not.
std::string ReadDesignText(const std::string& path, std::string& text);

}  // namespace grumbolt
