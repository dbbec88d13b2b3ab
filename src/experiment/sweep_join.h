// SPDX-License-Identifier: MIT
// Joining the parts' files of a sweep: checked against their records, then merged
// into run order with one header on standard output, byte for byte the sweep run
// in one go.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace grumbolt {

// The exit status: 0; 1 when the files are not every run of one sweep once and
// whole, all rows or all summaries (each fault said on standard error, naming the
// files), or when standard output fails; 128 + n after an ending signal. With
// statsPath, the rows' statistics across repetitions go there too, byte for byte
// those of the whole sweep's --stats (rows files only).
int RunJoin(const std::vector<std::string>& files,
            const std::optional<std::string>& statsPath = std::nullopt);

}  // namespace grumbolt
