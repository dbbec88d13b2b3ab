// SPDX-License-Identifier: MIT
// Reading and writing the terminal's file descriptors, with the retries a
// terminal needs (interrupted calls, partial writes).
#pragma once

#include <string>
#include <string_view>

namespace grumbolt {

// Writes every byte, retrying after EINTR and partial writes, until an ending signal
// is recorded: then it throws TerminalExit at once, and so when the terminal is gone
// (EIO, a hang-up). Throws FatalError when the terminal cannot be written otherwise.
void WriteAll(int fd, std::string_view bytes);
// The same for giving the terminal back, where nothing may throw: true if all went out.
bool TryWriteAll(int fd, std::string_view bytes) noexcept;

enum class ReadOutcome { kBytes, kNothing, kClosed };
// Appends what one read() gives to into: kClosed at end of file or a read error
// (the terminal went away), kNothing when nothing waits after all.
ReadOutcome ReadAvailable(int fd, std::string& into);

}  // namespace grumbolt
