// SPDX-License-Identifier: MIT
// The line after a refused command line, pointing to the help.
#pragma once

namespace grumbolt {

// No list of options here, so that it never falls behind the table.
inline constexpr char kUsageLine[] =
    "Aufruf: grumbolt [OPTION]... [--]   (die Optionen zeigt grumbolt --help)\n";

}  // namespace grumbolt
