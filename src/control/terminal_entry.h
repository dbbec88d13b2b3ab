// The program on the real terminal: set up, the loop of runs, every way out.
#pragma once

#include <cstdint>
#include <optional>

namespace grumbolt {

// Runs the program on standard input and output (both terminals) and returns the
// exit status: 0 at the normal end (the closing line then also stands on the
// normal screen), 128 + the signal's number after SIGINT, SIGTERM, SIGHUP or
// SIGQUIT, 1 after a fatal error (reported in one line on standard error). The
// terminal is given back as it was found in every case.
int RunInTerminal(std::optional<std::uint64_t> seed);

}  // namespace grumbolt
